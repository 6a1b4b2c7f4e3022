#include "editor/editor.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/framepace.h"
#include "core/statusexit.h"
#include "editor/checks.h"
#include "editor/help.h"
#include "editor/keys.h"
#include "editor/limits.h"
#include "editor/modes.h"
#include "editor/navigate.h"
#include "editor/pick.h"
#include "editor/sectors.h"
#include "editor/session.h"
#include "editor/texturewindow.h"
#include "editor/views.h"
#include "editor/worldfile.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "render/render.h"
#include "video/pcx.h"
#include "video/video.h"
#include "viewer/viewer.h"
#include "world/writer.h"

EditModes editmodes{lightmode, circlemode, wallmode, boxmode, selectmode};
Editor editor;

namespace {

void freedeleted() {
  for (Poly *p = editor.deleted; p;) {
    Poly *next = p->next;
    freepoly(p);
    p = next;
  }
  editor.deleted = editor.deletedtail = nullptr;
}

void makewindows() {
  editor.textured = createwindow("Textured view", KIND_TEXTURED, 0, 15, 200, 125);
  editor.top = createwindow("XZ view (above view)", KIND_TOP, 430, 15, 200, 200);
  editor.front = createwindow("YX view ( side/height )", KIND_FRONT, 210, 15, 200, 200);
  editor.sectors = createwindow("Sectors", KIND_PANEL, 400, 290, 200, 100);
  editor.buttons = createwindow("BUTTONS", KIND_PANEL, 0, 240, 300, 150);
}

void makebuttons() {
  const char *const b = "BUTTONS";
  editor.point = createbutton("POINT", b, 5, 0, 80, 20);
  editor.poly = createbutton("POLY", b, 5, 20, 80, 20);
  editor.move = createbutton("MOVE", b, 5, 40, 80, 20);
  editor.select = createbutton("SELECT", b, 5, 60, 80, 20);
  editor.light = createbutton("LIGHT", b, 5, 80, 80, 20);
  editor.grid = createbutton("GRID", b, 95, 0, 80, 20);
  editor.sectorbound = createbutton("SECTORBOUND", b, 95, 20, 80, 20);
  editor.newsector = createbutton("NEW SECTOR", b, 95, 40, 80, 20);
  editor.invert = createbutton("INVERT", b, 95, 60, 80, 20);
  editor.box = createbutton("BOX", b, 195, 0, 80, 20);
  editor.wall = createbutton("WALL", b, 195, 20, 80, 20);
  editor.floor = createbutton("FLOOR", b, 195, 40, 80, 20);
  editor.texture = createbutton("1", b, 195, 60, 40, 20);
  editor.vx = createbutton("vx", b, 5, 130, 180, 20);
  editor.vy = createbutton("vy", b, 105, 130, 80, 20);
  editor.vz = createbutton("vz", b, 205, 130, 80, 20);
  editor.seclist = createtextwindow("seclist", "Sectors", 0, 0, 100, 100);
  // Labels that fit their buttons (eight pixels a character after a margin
  // of two): the names stay as they are.
  setlabel(editor.sectorbound, "SECTBOUND");
  setlabel(editor.newsector, "NEW SECT.");
}

bool buttonpressed(const Button *b) { return b->inside && b->leftdown; }

void setmode(Button *b) {
  // Switching off before switching on lets b be the mode already in force. There must be a current
  // mode, so starteditor sets the first one directly.
  editor.mode->on = 0;
  editor.mode = b;
  b->on = 1;
}

void setshapesvisible(int32_t visible) {
  editor.box->visible = editor.floor->visible = editor.wall->visible = visible;
}

bool isshape(const Button *b) { return b == editor.box || b == editor.wall || b == editor.floor; }

// Unlinks poly from the list when the list holds it.
bool unlink(Poly *&head, Poly *&tail, Poly *poly) {
  Poly *before = nullptr;
  for (Poly *p = head; p; before = p, p = p->next) {
    if (p != poly) continue;
    (before ? before->next : head) = p->next;
    if (tail == p) tail = before;
    // The link is cut so that the poly can be appended to another list without bringing its old
    // followers along.
    p->next = nullptr;
    return true;
  }
  return false;
}

void appenddeleted(Poly *poly) {
  if (!editor.deleted) editor.deleted = poly;
  else editor.deletedtail->next = poly;
  editor.deletedtail = poly;
}

bool unlinkfromsector(Sector *s, Poly *poly) {
  return unlink(s->polys, s->polystail, poly) || unlink(s->bounds, s->boundstail, poly);
}

int32_t listlength(const Poly *p) {
  int32_t n = 0;
  for (; p; p = p->next) n++;
  return n;
}

// A key of the editor acts once per press; held for REPEATDELAYUS it acts in
// every frame, as long as it stays down.
bool acts(int key, KeyRepeat &r) {
  // A release is noticed only by a call, so acts has to run in each frame. A press at 1,000,000
  // acts at once, then not until 1,500,000, and from there at each call.
  if (!platform::keydown(key)) {
    r.down = false;
    return false;
  }
  const long long now = platform::microseconds();
  if (!r.down) {
    r.down = true;
    r.since = now;
    return true;
  }
  return now - r.since >= REPEATDELAYUS;
}

// The sector-list line under the pointer, when it holds a name.
TextLine *pickedline() {
  TextWindow *list = editor.seclist;
  if (list->line < 0 || list->line >= textlinecount(list)) return nullptr;
  return textnum(list->lines, list->line);
}

// The sector of a line of the sector list: the lines are the sectors of
// curworld in list order, so a line stands for its own sector even when
// several share a name.
Sector *sectorofline(int32_t line) {
  Sector *s = model.curworld ? model.curworld->sectors : nullptr;
  for (int32_t i = 0; s && i < line; i++) s = s->next;
  return s;
}

bool leadsto(const Poly *p, const Sector *s) {
  return p->portal == s && (p->type == POLY_PORTAL || p->type == POLY_SEETHROUGH_PORTAL);
}

// A portal is linked by its name when the world is read again: the portals
// into a renamed sector, the deleted ones waiting for Insert included, take
// its new name.
void renameportalsto(const Sector *s) {
  auto rename = [s](Poly *list) {
    for (Poly *p = list; p; p = p->next)
      if (leadsto(p, s)) setname(p->name, s->name, "poly");
  };
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *t = w->sectors; t; t = t->next) rename(t->polys);
  rename(editor.deleted);
}

// Another sector of any world with that name: the portals written would lead
// to the first sector of the name when the file is read again.
const Sector *namedalready(const Sector *s, const char *name) {
  for (const World *w = model.worldlist; w; w = w->next)
    for (const Sector *t = w->sectors; t; t = t->next)
      if (t != s && std::strcmp(t->name, name) == 0) return t;
  return nullptr;
}

}  // namespace

bool renamesectorto(Sector *s, const char *name) {
  // A name the world file could not hold again, or that would make the
  // portals written lead elsewhere, is not taken.
  if (name[0] == '\0') {
    notice("Not renamed: a sector needs a name");
    return false;
  }
  if (std::strchr(name, '"')) {
    notice("Not renamed: a name cannot hold a double quote");
    return false;
  }
  if (std::strlen(name) >= NAMESIZE) {
    notice("Not renamed: a name holds %d characters at most", NAMESIZE - 1);
    return false;
  }
  if (namedalready(s, name)) {
    notice("Not renamed: another sector is named \"%s\"", name);
    return false;
  }
  model.cursector = s;
  setname(s->name, name, "sector");
  renameportalsto(s);
  return true;
}

namespace {

void renamesector() {
  TextLine *line = pickedline();
  Sector *s = line ? sectorofline(editor.seclist->line) : nullptr;
  if (!s) return;
  char old[TEXTLINESIZE];
  std::memcpy(old, line->text, sizeof old);
  const int ignored = textentry(NAMESIZE, line->text, sizeof line->text, AtLimit::waits);
  if (!renamesectorto(s, line->text)) std::memcpy(line->text, old, sizeof old);
  else if (ignored > 0) notice("A name holds %d characters: the rest was left out", NAMESIZE - 1);
  dirtyall();
}

// Of equal names the first is picked, but of curworld's sectors only (not
// another world's sector of that name): the editor edits curworld, and its
// history keeps curworld's sectors.
void picksector() {
  TextLine *line = pickedline();
  if (!line) return;
  Sector *s = model.curworld->sectors;
  while (s && std::strcmp(s->name, line->text) != 0) s = s->next;
  model.cursector = s ? s : sectorofline(editor.seclist->line);
  dirtyall();
}

void entertexturenumber() {
  textentry(3, editor.texture->label, sizeof editor.texture->label);
  const int number = std::atoi(editor.texture->label);
  // A number the texture sheet does not hold would end the run at the next
  // redraw, edits unsaved: it is not taken, and the label shows what holds.
  if (number >= 0 && number < TEXTURECOUNT) {
    editor.texturenumber = number;
  } else {
    notice("Texture %d refused: the sheet holds textures 0 to %d", number, TEXTURECOUNT - 1);
    setlabel(editor.texture, "%d", editor.texturenumber);
  }
}

void newsector() {
  if (!model.curworld) return;
  Sector *s = startserctor("new sector");
  // Sector and text line both go at the end of their lists, which keeps line i standing for sector
  // i.
  addsector(model.curworld, s);
  addtextline(editor.seclist, s->name);
  editor.newsector->on = 0;
  dirtyall();
}

// NEW SECTOR acts when the press that turned it on is released over it; a
// release elsewhere only turns it off again.
void newsectorbutton() {
  if (!editor.newsector->on) return;
  if (windows.hovered == editor.newsector) newsector();
  else editor.newsector->on = 0;
}

int32_t sectorindex(const Sector *s) {
  int32_t i = 0;
  for (const Sector *t = model.curworld ? model.curworld->sectors : nullptr; t; t = t->next, i++)
    if (t == s) return i;
  return -1;
}

void markcursector() {
  const int32_t line = sectorindex(model.cursector);
  if (editor.seclist->marked == line) return;
  editor.seclist->marked = line;
  showlistline(editor.seclist, line);
  editor.sectors->dirty = 1;
}

void editmode(Window *s) {
  const Button *mode = editor.mode, *shape = editor.shape;
  auto call = [s](EditMode m) {
    if (m) m(s);
  };
  if (mode == editor.light) call(editmodes.light);
  if (mode == editor.point) pointmode(s);
  if (mode == editor.move) {
    // A click in the top view that does not move it picks the sector there.
    const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
    const bool press = mouseinput.leftbutton && px >= s->x && px <= s->x + s->width && py >= s->y &&
                       py <= s->y + s->height;
    const Point before = s->camera;
    panview(s);
    const Point &after = s->camera;
    const bool still = before.x == after.x && before.y == after.y && before.z == after.z;
    if (press && still && s->kind == KIND_TOP)
      if (Sector *picked = sectorattopview(s, px, py)) makecurrent(picked);
  }
  if (mode == editor.poly && shape == editor.floor) call(editmodes.circle);
  if (mode == editor.poly && shape == editor.wall) call(editmodes.wall);
  if (mode == editor.poly && shape == editor.box) call(editmodes.box);
  if (mode == editor.select && shape == editor.box) call(editmodes.select);
}

// The textured view: mouse look; a left click that neither turns nor moves
// the camera picks the poly under the pointer, in any sector, and makes its
// sector current.
void texturedview(Window *t) {
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  const bool press = mouseinput.leftbutton && !mouseinput.rightbutton && px >= t->x &&
                     px <= t->x + t->width && py >= t->y && py <= t->y + t->height;
  const Point was = t->camera;
  const int16_t pitch = t->pitch, yaw = t->yaw;
  mouselook(t);
  const bool still = was.x == t->camera.x && was.y == t->camera.y && was.z == t->camera.z &&
                     pitch == t->pitch && yaw == t->yaw;
  if (!still) aimpicked = false;
  if (!press || !still) return;
  Poly *p = pickintextured(t, px, py);
  if (!p) return;
  render.aimpoly = p;
  aimpicked = true;
  if (Sector *s = sectorofpoly(p)) makecurrent(s);
  notice("Picked \"%s\" in \"%s\"", p->name, model.cursector ? model.cursector->name : "");
  dirtyall();
}

void selectedwindow(Window *s) {
  titlebar(s);
  if (s->kind == KIND_TEXTURED) texturedview(s);
  if (s->kind >= KIND_FRONT && s->kind <= KIND_SIDE) {
    // Alt and the left button drag the current sector, in every mode.
    const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
    const bool inside = px >= s->x && px <= s->x + s->width && py >= s->y && py <= s->y + s->height;
    // Ctrl does the same, for desktops that take Alt and a drag for moving windows.
    namespace key = platform::key;
    const bool modifier = platform::keydown(key::alt) || platform::keydown(key::lcontrol) ||
                          platform::keydown(key::rcontrol);
    if (modifier && inside && mouseinput.leftbutton) sectordrag(s);
    else editmode(s);
    if (s->leftdown && s != windows.head) bringtotop(s);
  }
}

// Below the windows: the notice while it lasts, and the status line.
// A notice of two lines shows its second one in place of the status line.
void showstatus() {
  std::string second = statusline();
  if (const char *typed = saveasprompt()) {
    drawtext(0, 400, 251,
             (std::string("Save as (Enter saves, Escape keeps the name): ") + typed).c_str());
  } else if (editor.noticeframes > 0) {
    editor.noticeframes--;
    std::string first = editor.notice;
    if (const size_t cut = first.find('\n'); cut != std::string::npos) {
      second = first.substr(cut + 1);
      first.resize(cut);
    }
    drawtext(0, 400, 251, first.c_str());
  } else if (editor.mode) {
    drawtext(0, 400, 251, modehint().c_str());  // the mode's next step
  }
  drawtext(0, 410, 251, second.c_str());
  const int x = int(8 * second.size() + 16);
  const char *more = navigationstatus();
  drawtext(x, 410, 251, more);
  // The current texture as a swatch after the read-outs.
  drawswatch(int32_t(x + 8 * std::strlen(more) + 8), 410);
  drawwarning(422);  // below the status line, while its notice lasts
  if (helpshown()) drawhelp();
}

// A screenshot that cannot be written is said on the notice line.
void screenshot() {
  try {
    editor.shotcounter = savescreenshot(editor.shotcounter) + 1;
  } catch (const StatusExit &failed) {
    std::string said = failed.message;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    notice("%s", said.c_str());
  }
}

}  // namespace

void reseteditor() {
  platform::onlostdisplay(nullptr);
  resetwindows();
  freedeleted();
  resetsession();
  resetnavigation();
  aimpicked = false;
  resetsectors();
  resettexturewindow();
  resethelp();
  resetchecks();
  editor = Editor{};
}

void starteditor() {
  if (frameview.framewidth < EDITORWIDTH || frameview.frameheight < EDITORHEIGHT)
    statusexit("The editor needs a frame of at least %u x %u (width and height in ostrel.cfg); "
               "this one is %u x %u",
               EDITORWIDTH, EDITORHEIGHT, frameview.framewidth, frameview.frameheight);
  reseteditor();
  loadpcx("mouse.pcx", windows.pointer.data(), windows.pointer.size());
  windows.titleheight = 11;
  if (!model.curworld) addworld(startsectorout("world"));
  makewindows();
  makebuttons();
  for (const Sector *s = model.curworld->sectors; s; s = s->next)
    addtextline(editor.seclist, s->name);
  windows.overlay = showstatus;
  setshapesvisible(1);
  editor.mode = editor.move;
  editor.shape = editor.box;
  editor.move->on = editor.box->on = editor.grid->on = 1;
  editor.gridsize = 10;
  editor.texturenumber = 1;
  platform::installkeyboard();
  platform::onlostdisplay(rescueforlostdisplay);
  tellofautosave();
  leaving.closesfirst = closetexturewindow;
  startpacing();
}

void editorframe() {
  // The window's close button ends the editor as Escape does.
  if (leaveasked()) leaveeditor();
  sessionkeys();
  clearframebuffer();
  readmouse();

  Window *const s = windows.selected;
  if (windows.hovered) windows.hovered->highlight = 1;
  modebuttons();
  navigate(s);
  sectorkeys(s);
  texturekeys(s);
  saveaskeys();
  helpkeys();
  checkkeys();
  // Ctrl+Delete is the sector's own delete.
  const bool ctrl =
      platform::keydown(platform::key::lcontrol) || platform::keydown(platform::key::rcontrol);
  const bool del = acts(editorkeys::DEL, editor.del) && !ctrl;
  if (del && render.aimpoly) {
    deletepoly(render.aimpoly);
    dirtyall();
  }
  if (platform::keydown(editorkeys::T) && render.aimpoly) {
    render.aimpoly->texture = editor.texturenumber;
    dirtyall();
  }
  if (acts(editorkeys::INSERT, editor.insert)) {
    undeletepoly();
    dirtyall();
  }
  if (s) selectedwindow(s);

  if (editor.seclist->rightdown) renamesector();
  if (editor.seclist->leftdown) picksector();
  if (platform::keydown(editorkeys::P) && render.aimpoly) makeportal();
  if (editor.texture->rightdown) entertexturenumber();
  newsectorbutton();
  if (platform::keydown(editorkeys::W)) {
    screenshot();
    platform::delayms(200);
  }
  markcursector();
  editorturn();
}

void runeditor() {
  starteditor();
  runwithrescue(editorframe);
}

void modebuttons() {
  if (buttonpressed(editor.move)) {
    setmode(editor.move);
    setshapesvisible(0);
    dirtyall();
  } else if (Button *b = buttonpressed(editor.poly)     ? editor.poly
                         : buttonpressed(editor.point)  ? editor.point
                         : buttonpressed(editor.select) ? editor.select
                                                        : nullptr) {
    setmode(b);
    setshapesvisible(1);
    dirtyall();
  } else if (buttonpressed(editor.light)) {
    setmode(editor.light);
    dirtyall();
  } else if (windows.hovered && windows.hovered->leftdown) {
    togglebutton(windows.hovered);
  }
  if (windows.hovered && isshape(windows.hovered) && windows.hovered->on) {
    editor.shape->on = 0;
    editor.shape = windows.hovered;
  }
  editor.box->on = editor.floor->on = editor.wall->on = 0;
  editor.shape->on = 1;
}

void notice(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // Text beyond 79 characters is cut. A new notice replaces the old one and starts again at 100
  // frames.
  std::vsnprintf(editor.notice, sizeof editor.notice, format, args);
  va_end(args);
  editor.noticeframes = 100;
}

std::string statusline() {
  // In MOVE with BOX, GRID on and no current sector, the line reads MOVE BOX GRID  no sector  tex
  // 1  deleted 0.
  std::string line = std::string(editor.mode->name) + " " + editor.shape->name;
  for (const Button *b : {editor.grid, editor.sectorbound, editor.invert})
    if (b->on) line += std::string(" ") + b->name;
  line += model.cursector ? "  \"" + std::string(model.cursector->name) + "\"" : "  no sector";
  line += "  tex " + std::to_string(editor.texturenumber);
  line += "  deleted " + std::to_string(listlength(editor.deleted));
  return line;
}

void deletepoly(Poly *poly) {
  Sector *s = model.cursector;
  if (!s || !poly) return;
  // A poly outside the current sector is not found and stays where it is.
  if (unlinkfromsector(s, poly)) appenddeleted(poly);
}

void discardpoly(Poly *poly) {
  if (model.cursector && poly && unlinkfromsector(model.cursector, poly)) freepoly(poly);
}

// A poly put back must leave the sector writable; otherwise it stays waiting.
void undeletepoly() {
  Sector *s = model.cursector;
  if (!editor.deleted) {
    notice("Nothing to put back");
    return;
  }
  if (!s) {
    notice("Not put back: no current sector (pick one in the sector list)");
    return;
  }
  Poly *last = editor.deletedtail;
  unlink(editor.deleted, editor.deletedtail, last);
  addpoly(s, last);
  if (writable(s)) return;
  unlinkfromsector(s, last);
  appenddeleted(last);
  notice("Not put back: sector \"%s\" would pass %d corners", s->name, MAXWRITEVERTICES);
}

void makeportal() {
  Poly *p = render.aimpoly;
  while (!editor.seclist->leftdown && !platform::keydown(editorkeys::D) && staying()) {
    notice("pick the sector behind the portal (D cancels)");
    editorturn();
  }
  TextLine *line = editor.seclist->leftdown ? pickedline() : nullptr;
  if (!line) {
    notice("No portal made");
    return;
  }
  Sector *target = findsector(line->text);
  setname(p->name, line->text, "poly");
  p->portal = target;
  p->type = POLY_PORTAL;
  notice("A portal to \"%s\"", target->name);
  dirtyall();
}
