// The editor's window system: movable windows with their own pixel buffers,
// buttons and text windows inside them, the drawing pass that redraws changed
// windows and composites them in stacking order, the per-frame mouse poll, and
// typing a text into a label or a text line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/world.h"
#include "platform/endings.h"

constexpr int WINDOWNAMESIZE = 40;
constexpr int TEXTLINESIZE = 256;
constexpr uint8_t MARKCOLOUR = 190;  // a text window's marked line: light blue, legible on black

enum WindowKind : int32_t {
  KIND_TEXTURED = 0,
  KIND_FRONT = 1,
  KIND_TOP = 2,
  KIND_SIDE = 3,
  KIND_PANEL = 4,
};

struct Button {
  int32_t x = 0, y = 0, width = 0, height = 0;  // relative to the window's body
  char name[NAMESIZE] = {};
  char label[NAMESIZE] = {};
  int32_t highlight = 0;
  int32_t on = 0;
  int32_t visible = 1;
  int32_t inside = 0, rightdown = 0, leftdown = 0;
  Button *next = nullptr;
};

struct TextLine {
  char text[TEXTLINESIZE] = {};
  TextLine *next = nullptr;
};

struct TextWindow {
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t line = 0;     // the line under the pointer at the last poll, counted from line 0
  int32_t marked = -1;  // the line drawn in MARKCOLOUR; -1 for none
  int32_t first = 0;    // the line shown at the top (a scrolled list)
  char name[NAMESIZE] = {};
  TextLine *lines = nullptr, *linestail = nullptr;
  int32_t visible = 1;
  int32_t inside = 0, rightdown = 0, leftdown = 0;
  TextWindow *next = nullptr;
};

struct Window {
  Point camera;
  int16_t pitch = 0, yaw = 0, roll = 0;
  int32_t x = 0, y = 0;  // top-left corner of the body; the title bar lies above
  int32_t width = 0, height = 0;
  int32_t kind = KIND_PANEL;
  int32_t showworld = 1;
  int32_t scale = 20;
  char name[WINDOWNAMESIZE] = {};
  uint8_t titled = 1;
  uint8_t dirty = 1;
  int32_t inbody = 0, intitle = 0;
  int32_t rightdown = 0, leftdown = 0;
  uint8_t *pixels = nullptr;
  Button *buttons = nullptr, *buttonstail = nullptr;
  TextWindow *textwindows = nullptr, *textwindowstail = nullptr;
  // Drawn into the body of a redrawn window before its buttons (a panel of
  // its own, such as the texture window); none for the views and panels.
  void (*content)(Window *window) = nullptr;
  uint8_t hidden = 0;  // 1: neither drawn nor found under the pointer
  Window *next = nullptr;
};

struct WindowSystem {
  Window *head = nullptr, *tail = nullptr;  // the head is the top-most window
  int32_t titleheight = 11;
  Window *selected = nullptr;
  Button *hovered = nullptr;
  int32_t capture = 0;
  std::array<uint8_t, 64> pointer{};  // 8 x 8, colour 0 transparent
  // The frame buffer's size while the drawing pass has switched to a window.
  uint32_t framewidth = 0, frameheight = 0;
  // The camera of the view redrawn last (the viewpoint until a view is): the
  // centre the wire drawing projects around and where the coordinate a wire
  // view does not show comes from.
  Point drawncamera;
  void (*overlay)() = nullptr;  // drawn over the windows every turn
};
extern WindowSystem windows;

// Frees every window and empties the state (the pointer image included).
void resetwindows();

Window *createwindow(const char *name, int32_t kind, int32_t x, int32_t y, int32_t width,
                     int32_t height);
Window *findwindow(const char *name);
Button *createbutton(const char *name, const char *windowname, int32_t x, int32_t y, int32_t width,
                     int32_t height);
TextWindow *createtextwindow(const char *name, const char *windowname, int32_t x, int32_t y,
                             int32_t width, int32_t height);
TextLine *addtextline(TextWindow *textwindow, const char *text);
TextLine *textnum(TextLine *first, int32_t n);
int32_t textlinecount(const TextWindow *textwindow);
// The first button of that name in window and button order; null when absent.
Button *findbutton(const char *name);
void setlabel(Button *button, const char *format, ...) __attribute__((format(printf, 2, 3)));
void fillwindow(Window *window, uint8_t colour);

void drawwindows(Window *window);
void drawallwindows();
void bringtotop(Window *window);
Window *windowat();
void pollwindows();
void togglebutton(Button *button);
void dirtyall();
void freewindows();

// Title bar handling for the selected window: dragging with the left button,
// the world outlines flipped once per press of the right button.
void titlebar(Window *window);

// Shows the frame, then sleeps out the rest of it: every frame the editor
// shows, in its loop and in the loops of its modes, lasts at least 1/maxfps
// seconds (configuration key "maxfps"; 0: no wait). Then looks for an ending
// from outside: a signal or a lost display ends the run from there (the
// editor's rescue takes the edits).
void showeditorframe();

// Whether an inner loop that waits for the user goes on: each of them stops
// once the window's close was asked, and the editor's loop then ends as at
// Escape.
inline bool staying() { return !platform::closeasked(); }

// One turn of the editor's loops: every window drawn, the overlay over them,
// the poll (drawturn), then the frame shown.
void drawturn();
void editorturn();

// What an entry does once n - 1 characters are typed: it ends, or it waits for
// Enter, Escape or the back quote and ignores further characters (so that
// they do not act as the editor's commands once the entry is over).
enum class AtLimit { ends, waits };

// Lets the user type a text of at most n - 1 characters into target (capacity
// bytes), shown live with a cursor; Enter, Escape and the back quote end it.
// Returns how many typed characters were ignored past the limit.
int textentry(int n, char *target, size_t capacity, AtLimit atlimit = AtLimit::ends);
