/*
 * Windows form a singly linked list, topmost at the head, and each owns a pixel buffer that keeps
 * its picture between turns. A turn goes from the tail to the head, redraws the windows marked
 * dirty into their own pixels and copies every visible one into the frame. The poll follows: it
 * wipes the flags of the last turn, reads the mouse, draws the pointer and records what lies under
 * it for the editor's code to act on. Drawing must come before polling, because the poll also
 * wipes the dirty marks.
 */
#include "editor/windows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/framepace.h"
#include "core/outside.h"
#include "core/statusexit.h"
#include "editor/draw.h"
#include "editor/legible.h"
#include "editor/views.h"
#include "light/tables.h"
#include "platform/input.h"
#include "video/video.h"
#include "viewer/viewer.h"

WindowSystem windows;

namespace {

// Ends the run rather than cutting a name, since a shortened one would no longer be found by its
// full text.
template <size_t N>
void copyname(char (&field)[N], const char *name, const char *what) {
  if (std::strlen(name) >= N)
    statusexit("The %s name \"%s\" is longer than %zu characters", what, name, N - 1);
  std::snprintf(field, N, "%s", name);
}

// The item's next must already be null: it is not set here, and the walks over the list stop only
// at null.
template <typename T>
void append(T *&head, T *&tail, T *item) {
  if (!head) head = item;
  else tail->next = item;
  tail = item;
}

// Both edges count as inside: a box from 5 to 15 takes 11 pixels, the last being the one its
// outline is drawn on.
bool within(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

// Top of the area that belongs to the window under the pointer: a titled body at y 100 with a
// title height of 11 starts at 89.
int32_t titletop(const Window *w) { return w->titled ? w->y - windows.titleheight : w->y; }

// The table holds 128 entries per colour and entry 32 is taken, so colour 2 reads index 288.
// Windows below the topmost are shown through it.
uint8_t shaded(uint8_t colour) { return tables.shadetable[colour * 128 + 32]; }

// Positions are used without the window's own x and y, because redraw has made the window's pixels
// the drawing target.
void drawbuttons(const Window *w) {
  for (const Button *b = w->buttons; b; b = b->next) {
    if (!b->visible) continue;
    const int16_t x1 = int16_t(b->x), y1 = int16_t(b->y);
    const int16_t x2 = int16_t(b->x + b->width), y2 = int16_t(b->y + b->height);
    if (b->on) fillrect(x1, y1, x2, y2, 64);
    drawrect(x1, y1, x2, y2, 250);
    // On the fill of a button that is on, the label takes a colour that
    // stands out from it.
    drawtext(b->x + 2, b->y + b->height / 2, b->on ? legiblebothways(251, 64) : 251, b->label);
    // The highlight is the same label drawn again in another colour. The poll resets it, so it has
    // to be set anew after each poll to stay on.
    if (b->highlight == 1) drawtext(b->x + 2, b->y + b->height / 2, 128, b->label);
  }
}

void drawtextwindows(const Window *w) {
  for (const TextWindow *t = w->textwindows; t; t = t->next) {
    if (!t->visible) continue;
    drawrect(int16_t(t->x), int16_t(t->y), int16_t(t->x + t->width), int16_t(t->y + t->height),
             250);
    // A scrolled list starts at its line first; lines below the buffer are
    // not drawn at all.
    int32_t i = 0;
    for (const TextLine *l = t->lines; l; l = l->next, i++) {
      if (i < t->first) continue;
      const int32_t y = t->y + 10 * (i - t->first);
      if (y >= int32_t(frameview.frameheight)) break;
      drawtext(t->x + 2, y, i == t->marked ? MARKCOLOUR : 251, l->text);
    }
  }
}

// The body into the window's own pixels: for the drawing primitives and the
// text the frame buffer is switched to them for the time of the redraw (the
// textured view's renderer is handed the window as its own target).
void redraw(Window *w) {
  fillwindow(w, 0);
  uint8_t *const savedframe = video.frame;
  const uint32_t savedwidth = frameview.framewidth, savedheight = frameview.frameheight;
  // Code called during the redraw finds the real frame's size here, as frameview describes the
  // window until the end.
  windows.framewidth = savedwidth;
  windows.frameheight = savedheight;
  video.frame = w->pixels;
  setviewsize(w->width, w->height);
  // Relies on the four view kinds being numbered without a gap, with the panel kind outside their
  // range.
  if (w->kind >= KIND_TEXTURED && w->kind <= KIND_SIDE) drawviewcontent(w);
  if (w->content) w->content(w);
  drawbuttons(w);
  drawtextwindows(w);
  // Size and buffer must both be back before returning, because drawone composites into the real
  // frame right afterwards.
  setviewsize(int(savedwidth), int(savedheight));
  video.frame = savedframe;
}

void composite(const Window *w, bool top) {
  for (int32_t i = 0; i < w->height; i++) {
    // Clipping is done per pixel, so a window may hang over any side of the frame: at x -5 the
    // first five columns are skipped and column 5 lands on 0. The 64-bit sum cannot overflow.
    const int64_t sy = int64_t(w->y) + i;
    if (sy < 0 || sy >= frameview.frameheight) continue;
    const uint8_t *src = w->pixels + size_t(i) * w->width;
    uint8_t *dst = video.frame + frameview.rowoffset[sy];
    for (int32_t j = 0; j < w->width; j++) {
      const int64_t sx = int64_t(w->x) + j;
      if (sx < 0 || sx >= frameview.framewidth) continue;
      dst[sx] = top ? src[j] : shaded(src[j]);
    }
  }
}

// Drawn into the frame after the body has been copied, so a move or a change of the topmost window
// needs no redraw of the pixels.
void drawframe(const Window *w, bool top) {
  const uint8_t frame = top ? 250 : shaded(250);
  const uint8_t title = top ? 128 : shaded(128);
  const int16_t x1 = int16_t(w->x), y1 = int16_t(w->y);
  const int16_t x2 = int16_t(w->x + w->width), y2 = int16_t(w->y + w->height);
  drawrect(x1, y1, x2, y2, frame);
  if (!w->titled) return;
  const int16_t t = int16_t(w->y - windows.titleheight);
  fillrect(x1, t, x2, y1, title);
  drawrect(x1, t, x2, y1, frame);
  // The text colour starts from the one after the frame's, 251 on 128 for the topmost window, and
  // is adjusted against the title's fill.
  drawtext(w->x, w->y - windows.titleheight + 2, legiblecolour(uint8_t(frame + 1), title), w->name);
}

void drawone(Window *w) {
  if (w->hidden) return;
  // A window that is not dirty is still composited, from the pixels of its last redraw.
  if (w->dirty) redraw(w);
  const bool top = w == windows.head;
  composite(w, top);
  drawframe(w, top);
  w->dirty = 0;
}

void drawpointer() {
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  for (int j = 0; j < 8; j++)
    for (int i = 0; i < 8; i++) {
      const uint8_t p = windows.pointer[j * 8 + i];
      const int64_t x = int64_t(px) + i, y = int64_t(py) + j;
      if (p == 0 || x <= 0 || y <= 0) continue;
      if (x >= frameview.framewidth || y >= frameview.frameheight) continue;
      video.frame[frameview.rowoffset[y] + x] = p;
    }
}

void clearflags() {
  windows.selected = nullptr;
  windows.hovered = nullptr;
  for (Window *w = windows.head; w; w = w->next) {
    // A dirty mark set between the drawing and the poll is lost here; marks meant for the next
    // turn must be set after the poll.
    w->dirty = 0;
    w->inbody = w->intitle = w->rightdown = w->leftdown = 0;
    for (Button *b = w->buttons; b; b = b->next)
      b->inside = b->rightdown = b->leftdown = b->highlight = 0;
    for (TextWindow *t = w->textwindows; t; t = t->next) t->inside = t->rightdown = t->leftdown = 0;
  }
}

// Called only for the window under the pointer; the contents of all others keep the zeros from
// clearflags.
void pollcontents(Window *w) {
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  const int32_t left = mouseinput.leftbutton, right = mouseinput.rightbutton;
  for (Button *b = w->buttons; b; b = b->next) {
    b->inside =
        within(px, py, w->x + b->x, w->y + b->y, w->x + b->x + b->width, w->y + b->y + b->height);
    // The mouse buttons are stored even when the pointer is elsewhere in the window, so a click on
    // this button needs inside as well.
    b->rightdown = right;
    b->leftdown = left;
    if (b->visible && b->inside) {
      // Where visible buttons overlap, the last one in the list wins, which is also the one drawn
      // on top.
      windows.hovered = b;
      w->dirty = 1;
    }
  }
  for (TextWindow *t = w->textwindows; t; t = t->next) {
    t->inside =
        within(px, py, w->x + t->x, w->y + t->y, w->x + t->x + t->width, w->y + t->y + t->height);
    t->rightdown = right;
    t->leftdown = left;
    t->line = (py - w->y - t->y) / 10 + t->first;
    if (t->visible && t->inside) w->dirty = 1;
  }
}

}  // namespace

void showeditorframe() {
  showframe();
  paceframe();
  endingasked();
}

// The overlay comes before the poll so that the pointer, drawn by the poll, lies over it.
void drawturn() {
  drawallwindows();
  if (windows.overlay) windows.overlay();
  pollwindows();
}

void editorturn() {
  drawturn();
  showeditorframe();
}

// The windows are freed first, since the assignment overwrites the only pointers to them.
void resetwindows() {
  freewindows();
  windows = WindowSystem{};
}

// The new window joins at the tail, beneath all existing ones, until bringtotop moves it.
Window *createwindow(const char *name, int32_t kind, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
  Window *w = new (std::nothrow) Window;
  if (!w) statusexit("Memory Problem : Not enough memory for a window!");
  w->camera = model.viewpoint;
  windows.drawncamera = model.viewpoint;
  w->kind = kind;
  w->x = x;
  w->y = y;
  w->width = width < 0 ? 0 : width;
  w->height = height < 0 ? 0 : height;
  // The product is taken in size_t to avoid 32-bit overflow, and the extra byte keeps the buffer
  // from being empty for a window without area.
  w->pixels = new (std::nothrow) uint8_t[size_t(w->width) * w->height + 1];
  if (!w->pixels) {
    delete w;
    statusexit("Memory Problem : Not enough memory for a window!");
  }
  if (std::strlen(name) >= WINDOWNAMESIZE) {
    delete[] w->pixels;
    delete w;
    statusexit("The window name \"%s\" is longer than %d characters", name, WINDOWNAMESIZE - 1);
  }
  std::snprintf(w->name, sizeof w->name, "%s", name);
  append(windows.head, windows.tail, w);
  return w;
}

// Does not return null: an unknown name ends the run, so callers use the result unchecked.
Window *findwindow(const char *name) {
  if (!windows.head) statusexit("Wincount was NULL when searching for %s", name);
  for (Window *w = windows.head; w; w = w->next)
    if (std::strcmp(w->name, name) == 0) return w;
  statusexit("Could not find the specified window for %s", name);
}

Button *createbutton(const char *name, const char *windowname, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
  Window *w = findwindow(windowname);
  if (std::strlen(name) >= NAMESIZE)
    statusexit("The button name \"%s\" is longer than %d characters", name, NAMESIZE - 1);
  Button *b = new (std::nothrow) Button;
  if (!b) statusexit("Memory Problem : Not enough memory for a button!");
  b->x = x, b->y = y, b->width = width, b->height = height;
  copyname(b->name, name, "button");
  // The label starts as the name but may change through setlabel, while the name stays the key for
  // findbutton.
  copyname(b->label, name, "button");
  append(w->buttons, w->buttonstail, b);
  return b;
}

TextWindow *createtextwindow(const char *name, const char *windowname, int32_t x, int32_t y,
                             int32_t width, int32_t height) {
  Window *w = findwindow(windowname);
  if (std::strlen(name) >= NAMESIZE)
    statusexit("The text window name \"%s\" is longer than %d characters", name, NAMESIZE - 1);
  TextWindow *t = new (std::nothrow) TextWindow;
  if (!t) statusexit("Memory Problem : Not enough memory for a text window!");
  t->x = x, t->y = y, t->width = width, t->height = height;
  copyname(t->name, name, "text window");
  append(w->textwindows, w->textwindowstail, t);
  return t;
}

// The window is not marked dirty, so the caller must do that for the new line to appear.
TextLine *addtextline(TextWindow *textwindow, const char *text) {
  TextLine *l = new (std::nothrow) TextLine;
  if (!l) statusexit("Memory Problem : Not enough memory for a text message : %s!", text);
  // A longer text is cut to the line's 255 characters.
  std::snprintf(l->text, sizeof l->text, "%s", text);
  append(textwindow->lines, textwindow->linestail, l);
  return l;
}

// Counts from 0: in a list of three, 2 gives the last line, while 3 or a negative number ends the
// run.
TextLine *textnum(TextLine *first, int32_t n) {
  if (!first) statusexit("(textnum) textlist empty");
  TextLine *l = first;
  for (int32_t i = 0; i < n && l; i++) l = l->next;
  if (n < 0 || !l) statusexit("(textnum) could not find corresponding number!!!");
  return l;
}

int32_t textlinecount(const TextWindow *textwindow) {
  int32_t n = 0;
  for (const TextLine *l = textwindow->lines; l; l = l->next) n++;
  return n;
}

// bringtotop changes the window order, so a name used in two windows may give a different button
// later.
Button *findbutton(const char *name) {
  if (!windows.head) statusexit("No windows open while searching for a button!!!");
  for (Window *w = windows.head; w; w = w->next)
    for (Button *b = w->buttons; b; b = b->next)
      if (std::strcmp(b->name, name) == 0) return b;
  return nullptr;
}

// A text too long for the label is cut, unlike a name at creation. The window is not marked dirty
// here.
void setlabel(Button *button, const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(button->label, sizeof button->label, format, args);
  va_end(args);
}

void fillwindow(Window *window, uint8_t colour) {
  std::memset(window->pixels, colour, size_t(window->width) * window->height);
}

// Given a window further down the list, it draws that one and those beneath it only.
void drawwindows(Window *window) {
  // The tail first and the given window last, as the recursion over the
  // rest of the list would.
  std::vector<Window *> order;
  for (Window *w = window; w; w = w->next) order.push_back(w);
  for (auto it = order.rbegin(); it != order.rend(); ++it) drawone(*it);
}

void drawallwindows() {
  if (windows.head) drawwindows(windows.head);
}

void bringtotop(Window *window) {
  if (window == windows.head) return;
  Window *before = windows.head;
  while (before && before->next != window) before = before->next;
  if (!before) statusexit("Window not found in bringtotop function : %s !!!", window->name);
  before->next = window->next;
  // Without this, the tail would still name the window now at the head, and the next append would
  // cut off the rest of the list.
  if (windows.tail == window) windows.tail = before;
  window->next = windows.head;
  windows.head = window;
}

Window *windowat() {
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  for (Window *w = windows.head; w; w = w->next)
    if (!w->hidden && within(px, py, w->x, titletop(w), w->x + w->width, w->y + w->height))
      return w;
  return nullptr;
}

void pollwindows() {
  // During a text entry only the mouse state is refreshed: the selected window stays selected
  // wherever the pointer goes, and no pointer is drawn.
  if (windows.capture) {
    readmouse();
    if (windows.selected) {
      windows.selected->rightdown = mouseinput.rightbutton;
      windows.selected->leftdown = mouseinput.leftbutton;
    }
    return;
  }
  if (!windows.head) statusexit("No windows open!!!");
  clearflags();
  readmouse();
  // Comes before the search for a window, so the pointer is also visible over empty background.
  drawpointer();
  Window *w = windowat();
  if (!w) return;
  showcoords(w);
  windows.selected = w;
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  // The row at the body's y counts for both body and title bar, so both flags can be set at once.
  w->inbody = within(px, py, w->x, w->y, w->x + w->width, w->y + w->height);
  w->intitle = within(px, py, w->x, w->y - windows.titleheight, w->x + w->width, w->y);
  w->rightdown = mouseinput.rightbutton;
  w->leftdown = mouseinput.leftbutton;
  if (w->rightdown || w->leftdown) w->dirty = 1;
  pollcontents(w);
}

void togglebutton(Button *button) {
  button->on = button->on ? 0 : 1;
  // Waits for the release so that one press toggles once. Each poll zeroes leftdown and sets it
  // again only while the pointer is over the button's window, so leaving that window also ends the
  // wait.
  while (button->leftdown && staying()) {
    endingasked();
    platform::nextinput();
    pollwindows();
  }
}

void dirtyall() {
  for (Window *w = windows.head; w; w = w->next) w->dirty = 1;
}

// Each next pointer is read before its node is deleted. The pointer image, title height and
// capture survive; resetwindows clears those too.
void freewindows() {
  Window *w = windows.head;
  while (w) {
    Window *next = w->next;
    for (Button *b = w->buttons; b;) {
      Button *n = b->next;
      delete b;
      b = n;
    }
    for (TextWindow *t = w->textwindows; t;) {
      TextWindow *n = t->next;
      for (TextLine *l = t->lines; l;) {
        TextLine *ln = l->next;
        delete l;
        l = ln;
      }
      delete t;
      t = n;
    }
    delete[] w->pixels;
    delete w;
    w = next;
  }
  windows.head = windows.tail = nullptr;
  windows.selected = nullptr;
  windows.hovered = nullptr;
}

void titlebar(Window *window) {
  if (window->intitle && window->leftdown) {
    bringtotop(window);
    // Keeps the grabbed spot under the pointer: a window at 100 grabbed at 130 has offset 30, and
    // a mouse at 150 puts it at 120. The poll inside editorturn supplies the new mouse position.
    const int32_t offx = mouseinput.mousex - window->x;
    const int32_t offy = mouseinput.mousey - window->y;
    while (mouseinput.leftbutton && staying()) {
      // The frame is wiped every turn, or the window would leave its old picture where no other
      // window covers it.
      clearframebuffer();
      window->x = mouseinput.mousex - offx;
      window->y = mouseinput.mousey - offy;
      editorturn();
    }
  }
  if (window->intitle && window->rightdown) {
    bringtotop(window);
    window->showworld = window->showworld ? 0 : 1;
    // The outlines are part of the window's pixels, so the flip shows only after a redraw.
    window->dirty = 1;
    while (mouseinput.rightbutton && staying()) {
      clearframebuffer();
      editorturn();
    }
  }
}

int textentry(int n, char *target, size_t capacity, AtLimit atlimit) {
  // The typed text and its cursor must fit the target.
  if (capacity < 2) return 0;
  // Leaves room for the cursor and the terminating zero: capacity 40 brings n down to 39, so 38
  // characters, the cursor and the zero fill it exactly. A negative n becomes huge as size_t and
  // is brought down too.
  if (size_t(n) > capacity - 1) n = int(capacity - 1);
  // Capture keeps the polls inside editorturn from changing the selected window, which is redrawn
  // below to show the text.
  windows.capture = 1;
  platform::removekeyboard();
  platform::clearkeyboardstatusbyte();
  // Keys pressed before the entry (the editor's own commands) are not typed.
  platform::clearkeybuffer();

  std::string typed;
  bool cursor = true;
  int frames = 0, ignored = 0;
  while ((atlimit == AtLimit::waits || int(typed.size()) < n - 1) && staying()) {
    if (platform::keywaiting()) {
      const int c = platform::readkey() & 0xff;
      // Enter, Escape or the back quote; none of them becomes part of the text.
      if (c == 13 || c == 27 || c == 96) break;
      if (c == 8) {
        if (!typed.empty()) typed.pop_back();
      } else if (c != 0 && int(typed.size()) < n - 1) {
        // The limit is tested again here because a waiting entry stays in the loop when full;
        // backspace then makes room for more.
        typed.push_back(char(c));
      } else if (c != 0) {
        ignored++;
      }
    }
    // The cursor alternates with a space every five frames, so the shown text keeps its length
    // while it blinks.
    std::snprintf(target, capacity, "%s%c", typed.c_str(), cursor ? '_' : ' ');
    if (windows.selected) windows.selected->dirty = 1;
    if (++frames % 5 == 0) cursor = !cursor;
    editorturn();
  }
  // Written once more without the cursor or its space, so the target ends up with just the typed
  // characters.
  std::snprintf(target, capacity, "%s", typed.c_str());
  // The key that ended the entry is still held: the editor's own keys (Escape
  // above all, which would end the editor) must not see it.
  while (platform::keydown(platform::key::escape) && staying()) editorturn();
  platform::installkeyboard();
  windows.capture = 0;
  return ignored;
}
