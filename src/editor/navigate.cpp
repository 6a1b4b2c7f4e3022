/*
 * Moves the wire views' cameras and scales, steps the grid, scrolls the sector list and chooses
 * the current sector. navigate is the way in for a turn: it reads the wheel, middle button and
 * keys and calls the rest, of which middlepan and findroom run loops of their own until the button
 * or the search ends. The code serves each kind of wire view by reaching the camera through
 * across, down and downsign. Changes show because a view is marked dirty or dirtyall is called,
 * and navkeys keeps the keys' last state between turns.
 */
#include "editor/navigate.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/draw.h"
#include "editor/editor.h"
#include "editor/views.h"
#include "light/tables.h"
#include "platform/input.h"
#include "video/video.h"
#include "viewer/viewer.h"

namespace key = platform::key;

namespace {

// A wire view shows two axes of the world: across (pixel x grows with it) and
// down (pixel y grows with it times downsign).
int32_t &across(Point &p, int32_t kind) { return kind == KIND_SIDE ? p.z : p.x; }
int32_t &down(Point &p, int32_t kind) { return kind == KIND_TOP ? p.z : p.y; }
int32_t downsign(int32_t kind) { return kind == KIND_TOP ? -1 : 1; }

// The place of the view's scale in ZOOMSCALES (the first at or above it).
int zoomplace(int32_t scale) {
  for (int i = 0; i < ZOOMSTEPS; i++)
    if (ZOOMSCALES[i] >= scale) return i;
  return ZOOMSTEPS - 1;
}

// Starts inside out (minimum above maximum), so the first corner added sets all four sides and
// empty() tells that none was. The sides are 64-bit so that widths between 32-bit coordinates
// don't overflow.
struct Bounds {
  int64_t amin = INT64_MAX, amax = INT64_MIN, dmin = INT64_MAX, dmax = INT64_MIN;
  bool empty() const { return amin > amax; }
  void add(int64_t a, int64_t d) {
    if (a < amin) amin = a;
    if (a > amax) amax = a;
    if (d < dmin) dmin = d;
    if (d > dmax) dmax = d;
  }
};

void addpolys(Bounds &b, const Poly *p, int32_t kind) {
  for (; p; p = p->next)
    for (int32_t i = 0; i < p->count && p->points; i++)
      if (Point *q = p->points[i]) b.add(across(*q, kind), down(*q, kind));
}

Bounds sectorbounds(const Sector *s, int32_t kind) {
  Bounds b;
  addpolys(b, s->polys, kind);
  addpolys(b, s->bounds, kind);
  return b;
}

// The box must not be empty: its starting values would overflow the subtraction. Only the two axes
// the view shows change.
void centreon(Window *v, const Bounds &b) {
  across(v->camera, v->kind) = int32_t(b.amin + (b.amax - b.amin) / 2);
  down(v->camera, v->kind) = int32_t(b.dmin + (b.dmax - b.dmin) / 2);
  v->dirty = 1;
}

// The keys read here act once per press.
struct NavigationKeys {
  bool zoomin = false, zoomout = false, whole = false, centre = false;
  bool finer = false, coarser = false;
  bool pageup = false, pagedown = false, find = false, camera = false;
};
NavigationKeys navkeys;

// was takes the new state on each call, so a key must be asked about once every turn; a turn
// missed could let a release go unseen.
bool wentdown(bool &was, bool now) {
  const bool down = now && !was;
  was = now;
  return down;
}

bool keydown(int a, int b) { return platform::keydown(a) || platform::keydown(b); }

bool inbody(const Window *w, int32_t px, int32_t py) {
  return px >= w->x && px <= w->x + w->width && py >= w->y && py <= w->y + w->height;
}

// The wire views the navigation keys act on: the one under the pointer, or
// when the pointer is over none, the top and the front view.
template <typename Act>
void forviews(Window *s, Act act) {
  if (s && iswireview(s)) {
    act(s);
    return;
  }
  for (Window *w : {editor.top, editor.front})
    if (w) act(w);
}

// The middle button held in a wire view drags the world with the mouse, as
// the MOVE mode's left button does, in whichever mode is on.
void middlepan(Window *v) {
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  windows.capture = 1;
  bringtotop(v);
  while (mouseinput.middlebutton) {
    v->dirty = 1;
    const int32_t s = v->scale;
    // The camera goes against the mouse so that the world goes with it: 3 mickeys to the right at
    // scale 20 take 60 units off the camera.
    across(v->camera, v->kind) -= mouseinput.mickeyx * s;
    down(v->camera, v->kind) -= downsign(v->kind) * mouseinput.mickeyy * s;
    fillwindow(v, 0);
    drawturn();
    platform::positionmouse(px, py);
    showeditorframe();
  }
  windows.capture = 0;
  dirtyall();
}

}  // namespace

bool iswireview(const Window *w) { return w && w->kind >= KIND_FRONT && w->kind <= KIND_SIDE; }

void zoomview(Window *v, int steps, int32_t px, int32_t py) {
  if (!iswireview(v) || steps == 0) return;
  int place = zoomplace(v->scale) - steps;
  if (place < 0) place = 0;
  if (place >= ZOOMSTEPS) place = ZOOMSTEPS - 1;
  const int32_t before = v->scale, after = ZOOMSCALES[place];
  if (after == before) return;
  const int64_t dx = px - v->x - v->width / 2, dy = py - v->y - v->height / 2;
  const int32_t sign = downsign(v->kind);
  int32_t &a = across(v->camera, v->kind);
  int32_t &d = down(v->camera, v->kind);
  // A pixel dx from the centre shows camera + dx * scale, and that sum must stay equal: from scale
  // 20 to 10 with dx 100 the camera gains 2000 - 1000 = 1000 units.
  a = int32_t(a + dx * before - dx * after);
  d = int32_t(d + sign * dy * before - sign * dy * after);
  v->scale = after;
  v->dirty = 1;
}

void showwholeworld(Window *v) {
  if (!iswireview(v) || !model.curworld) return;
  Bounds b;
  for (const Sector *s = model.curworld->sectors; s; s = s->next) {
    const Bounds one = sectorbounds(s, v->kind);
    if (one.empty()) continue;
    b.add(one.amin, one.dmin);
    b.add(one.amax, one.dmax);
  }
  if (b.empty()) return;
  int place = ZOOMSTEPS - 1;
  for (int i = 0; i < ZOOMSTEPS; i++) {
    const int64_t s = ZOOMSCALES[i];
    // Eight pixels are left free in each direction. A world 10000 units wide in a view 320 wide
    // may take 312 pixels: scale 20 gives 500, 40 gives 250, so 40 is taken.
    if ((b.amax - b.amin) / s <= v->width - 8 && (b.dmax - b.dmin) / s <= v->height - 8) {
      place = i;
      break;
    }
  }
  v->scale = ZOOMSCALES[place];
  centreon(v, b);
}

void centreonsector(Window *v, const Sector *s) {
  if (!iswireview(v) || !s) return;
  const Bounds b = sectorbounds(s, v->kind);
  if (!b.empty()) centreon(v, b);
}

void stepgrid(int steps) {
  // A size between two entries counts as the larger, and one above the table as the last: 200 is
  // place 3, so a step of -1 gives 100.
  int place = 0;
  while (place + 1 < GRIDSTEPS && GRIDSIZES[place] < editor.gridunits) place++;
  place += steps;
  if (place < 0) place = 0;
  if (place >= GRIDSTEPS) place = GRIDSTEPS - 1;
  editor.gridunits = GRIDSIZES[place];
}

// The first multiple of g at or above v.
static int64_t firstmultiple(int64_t v, int64_t g) {
  // Division rounds towards 0, so a negative v already lands at or above itself (-250 by 200 gives
  // -200), while a positive one may need a step more (250 gives 200, then 400).
  const int64_t q = v / g * g;
  return q < v ? q + g : q;
}

void drawgriddots(const Window *v) {
  if (!iswireview(v) || !editor.grid || !editor.grid->on || v->scale <= 0) return;
  const int64_t g = editor.gridunits, s = v->scale;
  if (g < GRIDDOTSPACING * s) return;
  const int64_t w = frameview.framewidth, h = frameview.frameheight;
  const int64_t cx = frameview.centrex, cy = frameview.centrey;
  Point cam = windows.drawncamera;
  const int64_t ca = across(cam, v->kind), cd = down(cam, v->kind);
  const int32_t sign = downsign(v->kind);
  const uint8_t colour = tables.shadetable[250 * 128 + 32];
  // The world values seen at the pixels 0 and w - 1 (h - 1), a step wider.
  const int64_t a0 = firstmultiple(ca + (0 - cx) * s - s, g), a1 = ca + (w - cx) * s + s;
  // In the top view the largest z is at the top row, so the two ends of the rows' range change
  // places to keep dlow below dhigh.
  const int64_t dlow = sign > 0 ? cd + (0 - cy) * s - s : cd - (h - cy) * s - s;
  const int64_t dhigh = sign > 0 ? cd + (h - cy) * s + s : cd - (0 - cy) * s + s;
  for (int64_t d = firstmultiple(dlow, g); d <= dhigh; d += g) {
    const int64_t py = cy + (sign > 0 ? d - cd : cd - d) / s;
    if (py < 0 || py >= h) continue;
    for (int64_t a = a0; a <= a1; a += g) {
      const int64_t px = cx + (a - ca) / s;
      if (px < 0 || px >= w) continue;
      video.frame[frameview.rowoffset[py] + px] = colour;
    }
  }
}

int32_t visiblelines(const TextWindow *t) { return t->height / 10; }

void scrolllist(TextWindow *t, int32_t lines) {
  // Negative when the list is shorter than the window, so the clamp to 0 must come after the clamp
  // to last: five lines in a window of ten give -5, then 0.
  const int32_t last = textlinecount(t) - visiblelines(t);
  int64_t first = int64_t(t->first) + lines;
  if (first > last) first = last;
  if (first < 0) first = 0;
  if (first == t->first) return;
  t->first = int32_t(first);
  dirtyall();
}

void showlistline(TextWindow *t, int32_t line) {
  if (line < 0) return;
  if (line < t->first) scrolllist(t, line - t->first);
  else if (line >= t->first + visiblelines(t))
    scrolllist(t, line - (t->first + visiblelines(t)) + 1);
}

void makecurrent(Sector *s) {
  if (!s) return;
  model.cursector = s;
  int32_t i = 0;
  for (const Sector *t = model.curworld ? model.curworld->sectors : nullptr; t; t = t->next, i++)
    if (t == s) break;
  editor.seclist->marked = i;
  showlistline(editor.seclist, i);
  dirtyall();
}

namespace {

bool inbox(const Bounds &b, int64_t a, int64_t d) {
  return a >= b.amin && a <= b.amax && d >= b.dmin && d <= b.dmax;
}

// In front of (or on) every boundary poly that stands upright.
bool insideupright(const Sector *s, const Point &p) {
  for (const Poly *b = s->bounds; b; b = b->next) {
    if (std::fabs(b->b) > 0.5) continue;  // a floor or a ceiling
    // A point picked from above has no height to test, so the y term is left out, which is why
    // only nearly upright polys count here. Up to one unit behind the plane is still let through.
    if (b->a * p.x + b->c * p.z - b->d < -1) return false;
  }
  return true;
}

}  // namespace

Sector *sectorattopview(const Window *top, int32_t px, int32_t py) {
  if (!top || top->kind != KIND_TOP || !model.curworld) return nullptr;
  const Point p = viewtoworld(top, px, py);
  Sector *best = nullptr;
  bool bestinside = false;
  int64_t bestarea = 0;
  for (Sector *s = model.curworld->sectors; s; s = s->next) {
    const Bounds b = sectorbounds(s, KIND_TOP);
    if (b.empty() || !inbox(b, p.x, p.z)) continue;
    const bool inside = insideupright(s, p);
    const int64_t area = (b.amax - b.amin) * (b.dmax - b.dmin);
    // Being inside outranks size: a smaller box replaces the best only when both are inside or
    // both are not. On equal areas the earlier sector stays.
    if (!best || (inside && !bestinside) || (inside == bestinside && area < bestarea)) {
      best = s;
      bestinside = inside;
      bestarea = area;
    }
  }
  return best;
}

Sector *findbyname(const char *text) {
  if (!model.curworld || !*text) return nullptr;
  auto lower = [](std::string t) {
    for (char &c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string want = lower(text);
  Sector *holds = nullptr;
  for (Sector *s = model.curworld->sectors; s; s = s->next) {
    const std::string name = lower(s->name);
    // A match at the start ends the search at once, while a match further in only waits: "hall"
    // finds "Hall 2" even when "Big hall" comes before it.
    if (name.compare(0, want.size(), want) == 0) return s;
    if (!holds && name.find(want) != std::string::npos) holds = s;
  }
  return holds;
}

// Runs its own turns until Enter or Escape. The keyboard and the capture are put back after the
// loop, so a new way out must break from it and not return.
void findroom() {
  Sector *const before = model.cursector;
  windows.capture = 1;
  platform::removekeyboard();
  platform::clearkeyboardstatusbyte();
  platform::clearkeybuffer();  // the key that started the search
  std::string typed;
  bool kept = false;
  for (;;) {
    bool changed = false;
    int c = -1;
    if (platform::keywaiting()) c = platform::readkey() & 0xff;
    if (c == 13) {
      kept = true;
      break;
    }
    if (c == 27) break;
    if (c == 8 && !typed.empty()) typed.pop_back(), changed = true;
    if (c >= 32 && c < 127 && typed.size() < size_t(NAMESIZE - 1))
      typed.push_back(char(c)), changed = true;
    // The search runs only when the text changed. A text that finds nothing leaves the last sector
    // found current; an emptied one goes back to the sector from before.
    Sector *found = changed ? findbyname(typed.c_str()) : nullptr;
    if (found) makecurrent(found);
    if (changed && typed.empty()) makecurrent(before);
    const bool none = !typed.empty() && !findbyname(typed.c_str());
    notice("find: %s_%s  (Enter keeps, Escape goes back)", typed.c_str(),
           none ? " (no sector)" : "");
    clearframebuffer();  // the notice and the windows drawn afresh, as every turn
    editorturn();
  }
  if (!kept) makecurrent(before);
  else
    for (Window *w : {editor.top, editor.front}) centreonsector(w, model.cursector);
  notice(kept && model.cursector ? "\"%s\" is current" : "find ended",
         model.cursector ? model.cursector->name : "");
  while (platform::keydown(key::escape) || platform::keydown(key::enter)) editorturn();
  platform::installkeyboard();
  windows.capture = 0;
  dirtyall();
}

void navigate(Window *s) {
  const int wheel = mouseinput.wheel;
  mouseinput.wheel = 0;
  const bool over = s && iswireview(s) && inbody(s, mouseinput.mousex, mouseinput.mousey);
  if (wheel && over) zoomview(s, wheel, mouseinput.mousex, mouseinput.mousey);
  // The wheel over the sector list scrolls it three lines a click.
  if (wheel && s && s == editor.sectors) scrolllist(editor.seclist, -3 * wheel);
  // The Page keys scroll the list a page; with Ctrl to its start or end.
  const bool ctrl = keydown(key::lcontrol, key::rcontrol);
  // With Ctrl the distance only has to reach past the ends; scrolllist adds it in 64 bits and
  // clamps.
  const int32_t page = ctrl ? INT32_MAX / 2 : visiblelines(editor.seclist);
  if (wentdown(navkeys.pageup, platform::keydown(key::pgup))) scrolllist(editor.seclist, -page);
  if (wentdown(navkeys.pagedown, platform::keydown(key::pgdn))) scrolllist(editor.seclist, page);
  // wentdown stands before the world test so that the key's state is kept even without a world.
  if (wentdown(navkeys.camera, platform::keydown(key::c) && !ctrl) && model.curworld) {
    if (Sector *in = insector(editor.textured->camera, model.curworld)) {
      makecurrent(in);
      notice("\"%s\" is current: the textured view's camera stands in it", in->name);
    } else {
      notice("The textured view's camera stands in no sector");
    }
  }
  auto atcentre = [](int steps) {
    return [steps](Window *w) { zoomview(w, steps, w->x + w->width / 2, w->y + w->height / 2); };
  };
  if (wentdown(navkeys.zoomin, keydown(key::equals, key::pluspad))) forviews(s, atcentre(1));
  if (wentdown(navkeys.zoomout, keydown(key::minus, key::minuspad))) forviews(s, atcentre(-1));
  if (wentdown(navkeys.whole, platform::keydown(key::home)))
    for (Window *w : {editor.top, editor.front}) showwholeworld(w);
  if (wentdown(navkeys.centre, platform::keydown(key::end)))
    for (Window *w : {editor.top, editor.front}) centreonsector(w, model.cursector);
  if (wentdown(navkeys.finer, platform::keydown(key::openbrace))) {
    stepgrid(-1);
    dirtyall();
  }
  if (wentdown(navkeys.coarser, platform::keydown(key::closebrace))) {
    stepgrid(1);
    dirtyall();
  }
  if (over && mouseinput.middlebutton) middlepan(s);
  if (wentdown(navkeys.find, platform::keydown(key::slash))) findroom();
  // The read-out and the other views follow a view that moved.
  for (Window *w : {editor.top, editor.front})
    if (w && w->dirty) {
      dirtyall();
      break;
    }
}

void resetnavigation() { navkeys = NavigationKeys{}; }

const char *navigationstatus() {
  // One buffer for all calls: the text lasts until the next call. A view that isn't there shows
  // scale 0.
  static char text[64];
  std::snprintf(text, sizeof text, "grid %d  scale %d %d", editor.gridunits,
                editor.top ? editor.top->scale : 0, editor.front ? editor.front->scale : 0);
  return text;
}
