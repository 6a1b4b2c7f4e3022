/*
 * Edits whole sectors of the current world: shifting them, copying and pasting them, and taking
 * them out. sectorkeys turns key presses into these actions, while sectordrag and pastesector
 * shift sectors through the same movesector. The clipboard holds its own copies of polys and knows
 * portal targets by name alone, so pastesector looks them up afresh in the world. Deleted sectors
 * are unlinked and parked in the graveyard; resetsectors frees both stores.
 */
#include "editor/sectors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/planes.h"
#include "editor/editor.h"
#include "editor/modes.h"
#include "editor/navigate.h"
#include "editor/worldcopy.h"
#include "platform/input.h"
#include "render/render.h"
#include "viewer/viewer.h"

namespace key = platform::key;

Clipboard clipboard;

namespace {

std::vector<Sector *> graveyard;  // deleted sectors, freed when the editor ends

struct SectorKeys {
  bool left = false, right = false, up = false, down = false, copy = false, paste = false,
       del = false;
};
// Key states as of the last sectorkeys call; wentdown compares against them so that a held key
// acts once.
SectorKeys held;

bool wentdown(bool &was, bool now) {
  const bool d = now && !was;
  was = now;
  return d;
}

bool either(int a, int b) { return platform::keydown(a) || platform::keydown(b); }

template <typename Visit>
void eachpolyof(Sector *s, Visit visit) {
  // The next link is read after visit returns, so visit must not free or unlink the poly it is
  // given.
  for (Poly *list : {s->polys, s->bounds})
    for (Poly *p = list; p; p = p->next) visit(p);
}

void relist() {
  TextWindow *list = editor.seclist;
  for (TextLine *l = list->lines; l;) {
    TextLine *next = l->next;
    delete l;
    l = next;
  }
  list->lines = list->linestail = nullptr;
  for (const Sector *s = model.curworld->sectors; s; s = s->next) addtextline(list, s->name);
  scrolllist(list, 0);
}

// Falls back to 1 rather than 0 when the grid is off, since sectordrag divides by the result.
int32_t gridstep() { return editor.grid && editor.grid->on ? editor.gridunits : 1; }

// Fills both vectors in step: targets[i] belongs to to[i], with an empty string for a poly that
// has no portal. pastesector relies on the matching indexes.
void keep(std::vector<Poly *> &to, std::vector<std::string> &targets, const Poly *head) {
  for (const Poly *p = head; p; p = p->next) {
    to.push_back(copypoly(p, nullptr));
    targets.push_back(p->portal ? p->portal->name : "");
  }
}

Sector *findbyexactname(const std::string &name) {
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    if (name == s->name) return s;
  return nullptr;
}

// Walls where portals led into the sector.
int wallup(Poly *head, const Sector *gone) {
  int n = 0;
  for (Poly *p = head; p; p = p->next) {
    if (p->portal != gone) continue;
    // Cleared whatever the poly's type, so nothing in the list still points at the sector; the
    // count covers just the two portal types that change.
    p->portal = nullptr;
    if (p->type == POLY_PORTAL) p->type = POLY_WALL, n++;
    if (p->type == POLY_SEETHROUGH_PORTAL) p->type = POLY_SEETHROUGH, n++;
  }
  return n;
}

}  // namespace

bool sectorofpolyin(const Sector *s, const Poly *poly);

void movesector(Sector *s, int32_t dx, int32_t dy, int32_t dz) {
  if (!s || (dx == 0 && dy == 0 && dz == 0)) return;
  // The lights standing in it go with it.
  std::vector<int32_t> lights;
  // Looked up before any corner moves, while insector still sees the sector where the lights
  // stand.
  for (int32_t i = 0; i < model.lightcount; i++)
    if (insector(positionof(model.lights[i]), model.curworld) == s) lights.push_back(i);
  // Polys can share corners. Without this record, a point used by three polys would shift by 30
  // instead of 10.
  std::vector<Point *> moved;
  eachpolyof(s, [&](Poly *p) {
    for (int32_t i = 0; i < p->count && p->points; i++) {
      Point *q = p->points[i];
      if (!q || std::find(moved.begin(), moved.end(), q) != moved.end()) continue;
      q->x += dx, q->y += dy, q->z += dz;
      moved.push_back(q);
    }
  });
  eachpolyof(s, [](Poly *p) {
    if (complete(p)) polytexture(p);
  });
  for (int32_t i : lights) {
    Light &l = model.lights[i];
    l.x += dx, l.y += dy, l.z += dz;
  }
  dirtyall();
}

void sectordrag(Window *v) {
  Sector *s = model.cursector;
  if (!s || !iswireview(v)) return;
  windows.capture = 1;
  bringtotop(v);
  const int32_t g = gridstep();
  int64_t ax = 0, ay = 0, az = 0;  // the mouse's motion in world units
  int32_t mx = 0, my = 0, mz = 0;  // what the sector moved
  while (mouseinput.leftbutton) {
    const int64_t h = int64_t(mouseinput.mickeyx) * v->scale;
    const int64_t d = int64_t(mouseinput.mickeyy) * v->scale;
    // Moving the mouse down lowers z in the top view but raises y in the front and side views.
    if (v->kind == KIND_TOP) ax += h, az -= d;
    if (v->kind == KIND_FRONT) ax += h, ay += d;
    if (v->kind == KIND_SIDE) az += h, ay += d;
    // Totals are rounded, not single motions, so slow drags add up. With a grid of 64 and 50 units
    // per turn, the totals 50 and 100 give 0 and then 64. Division truncates towards zero, so -50
    // gives 0 as well.
    auto steps = [g](int64_t a) { return int32_t(a / g * g); };
    const int32_t tx = steps(ax), ty = steps(ay), tz = steps(az);
    movesector(s, tx - mx, ty - my, tz - mz);
    mx = tx, my = ty, mz = tz;
    v->dirty = 1;
    fillwindow(v, 0);
    editorturn();
  }
  windows.capture = 0;
  notice("\"%s\" moved by %d, %d, %d", s->name, mx, my, mz);
  dirtyall();
}

std::string uniquesectorname(const char *name) {
  if (!findbyexactname(name)) return name;
  for (int n = 2;; n++) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %d", n);
    // The name is shortened, not the number, so candidates stay distinct: " 2" leaves NAMESIZE - 3
    // characters for the name, " 10" one fewer.
    const int room = NAMESIZE - 1 - int(std::strlen(suffix));
    char candidate[NAMESIZE];
    std::snprintf(candidate, sizeof candidate, "%.*s%s", room, name, suffix);
    if (!findbyexactname(candidate)) return candidate;
  }
}

void clearclipboard() {
  for (Poly *p : clipboard.polys) freepoly(p);
  for (Poly *p : clipboard.bounds) freepoly(p);
  clipboard = Clipboard{};
}

void copysector(const Sector *s) {
  if (!s) return;
  clearclipboard();
  clipboard.name = s->name;
  keep(clipboard.polys, clipboard.polytargets, s->polys);
  keep(clipboard.bounds, clipboard.boundtargets, s->bounds);
  notice("Copied \"%s\" (%zu polys): Ctrl+V pastes it", s->name,
         clipboard.polys.size() + clipboard.bounds.size());
}

Sector *pastesector() {
  if (clipboard.empty() || !model.curworld) return nullptr;
  const std::string name = uniquesectorname(clipboard.name.c_str());
  Sector *s = startserctor(name.c_str());
  addsector(model.curworld, s);
  int walled = 0;
  auto paste = [&](const std::vector<Poly *> &from, const std::vector<std::string> &targets) {
    for (size_t i = 0; i < from.size(); i++) {
      Sector *to = targets[i].empty() ? nullptr : findbyexactname(targets[i]);
      // Copied again rather than handed over, so the clipboard keeps its polys for another paste.
      Poly *p = copypoly(from[i], to);
      if (!to && isportal(p)) {
        p->type = p->type == POLY_PORTAL ? POLY_WALL : POLY_SEETHROUGH;
        walled++;
      }
      addpoly(s, p);
    }
  };
  paste(clipboard.bounds, clipboard.boundtargets);
  paste(clipboard.polys, clipboard.polytargets);
  // Takes the grid unit even with the grid switched off, where gridstep would give 1 and leave the
  // copy almost on top of the original.
  const int32_t g = editor.gridunits;
  movesector(s, g, 0, g);
  relist();
  makecurrent(s);
  if (walled)
    notice("Pasted \"%s\"; %d portals whose sector is gone became walls", s->name, walled);
  else notice("Pasted \"%s\"", s->name);
  return s;
}

void deletesector(Sector *s) {
  World *w = model.curworld;
  if (!s || !w) return;
  Sector *before = nullptr;
  for (Sector *t = w->sectors; t && t != s; t = t->next) before = t;
  // The loop ends with the sector ahead of s, or with the last one when s is not in the world. In
  // A, B, C, deleting B gives A, whose next is B; a stranger gives C, whose next is null, and
  // nothing is changed.
  if (before ? before->next != s : w->sectors != s) return;
  (before ? before->next : w->sectors) = s->next;
  if (w->sectorstail == s) w->sectorstail = before;
  // Cut off from the live sectors, so that freeing it from the graveyard cannot run on into them.
  s->next = nullptr;
  int walled = 0;
  for (Sector *t = w->sectors; t; t = t->next) walled += wallup(t->polys, s) + wallup(t->bounds, s);
  walled += wallup(editor.deleted, s);
  graveyard.push_back(s);
  if (sectorofpolyin(s, render.aimpoly)) render.aimpoly = nullptr;
  if (render.viewsector == s) render.viewsector = nullptr;
  // The first sector left takes over; with none left there is no current sector and makecurrent is
  // skipped.
  model.cursector = w->sectors;
  relist();
  if (model.cursector) makecurrent(model.cursector);
  notice("Deleted \"%s\"%s", s->name, walled ? "; the portals into it are walls now" : "");
  dirtyall();
}

bool sectorofpolyin(const Sector *s, const Poly *poly) {
  if (!poly) return false;
  for (const Poly *list : {s->polys, s->bounds})
    for (const Poly *p = list; p; p = p->next)
      if (p == poly) return true;
  return false;
}

void confirmdeletesector() {
  Sector *s = model.cursector;
  if (!s) return;
  int polys = 0;
  eachpolyof(s, [&polys](Poly *) { polys++; });
  // Wait for the keys that asked to be let go first.
  while (platform::keydown(key::del)) {
    notice("Delete sector \"%s\" (%d polys)? Y deletes it, any other key keeps it", s->name, polys);
    editorturn();
  }
  platform::clearkeybuffer();
  for (;;) {
    notice("Delete sector \"%s\" (%d polys)? Y deletes it, any other key keeps it", s->name, polys);
    if (platform::keydown(key::y)) {
      deletesector(s);
      break;
    }
    bool other = false;
    // Ctrl does not count as an answer, because it may still be down from the Ctrl+Delete that
    // asked.
    for (int k = 1; k < key::count && !other; k++)
      other = k != key::y && k != key::lcontrol && k != key::rcontrol && platform::keydown(k);
    if (other) {
      notice("\"%s\" kept", s->name);
      break;
    }
    editorturn();
  }
  // Escape, above all, must not reach the editor's own keys.
  for (;;) {
    bool any = false;
    for (int k = 1; k < key::count && !any; k++) any = platform::keydown(k);
    if (!any) break;
    editorturn();
  }
  platform::clearkeybuffer();
}

void sectorkeys(Window *s) {
  const bool ctrl = either(key::lcontrol, key::rcontrol);
  const bool shift = either(key::lshift, key::rshift);
  const bool alt = platform::keydown(key::alt);
  if (wentdown(held.copy, ctrl && platform::keydown(key::c))) copysector(model.cursector);
  if (wentdown(held.paste, ctrl && platform::keydown(key::v))) {
    if (!pastesector()) notice("Nothing to paste: Ctrl+C copies the current sector");
  }
  if (wentdown(held.del, ctrl && platform::keydown(key::del))) confirmdeletesector();
  // Forgetting the arrows here means one still down when the modifier is released counts as a new
  // press and moves the sector a step.
  if (ctrl || alt || shift || !model.cursector) {
    held.left = held.right = held.up = held.down = false;
    return;
  }
  const int32_t g = gridstep();
  const bool upright = s && (s->kind == KIND_FRONT || s->kind == KIND_SIDE);
  const bool side = s && s->kind == KIND_SIDE;
  int32_t dx = 0, dy = 0, dz = 0;
  int32_t &across = side ? dz : dx;
  if (wentdown(held.left, platform::keydown(key::left))) across -= g;
  if (wentdown(held.right, platform::keydown(key::right))) across += g;
  // y grows downwards on screen, z upwards: with a step of 64, Up gives dy -64 in the front or
  // side view and dz 64 elsewhere.
  if (wentdown(held.up, platform::keydown(key::up))) (upright ? dy : dz) += upright ? -g : g;
  if (wentdown(held.down, platform::keydown(key::down))) (upright ? dy : dz) += upright ? g : -g;
  if (dx || dy || dz) {
    movesector(model.cursector, dx, dy, dz);
    notice("\"%s\" moved by %d, %d, %d", model.cursector->name, dx, dy, dz);
  }
}

void resetsectors() {
  clearclipboard();
  for (Sector *s : graveyard) freesectors(s);
  graveyard.clear();
  held = SectorKeys{};
}
