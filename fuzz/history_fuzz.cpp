// The editor's undo history over a world (any number of world blocks): a run of
// edits as the editor makes them, each kept as a step, then every step undone
// and every step redone. Undoing all must give the world as loaded byte for
// byte (as the writer writes it), and redoing all the edited one; every state
// on the way must be the one kept, and after every undo and redo no portal of
// any world, no light and no pointer of the editor's table may lead into a
// freed sector. Picking a sector must not change the world as written.
//
// Input: an optional first line "edits:" followed by one byte per edit (at
// most 32), then the world file. Without the line every kind of edit is made
// once. An edit's low three bits choose it, the rest is its argument:
// 0 pick a sector (and aim at its first poly), 1 retexture a poly, 2 delete a
// poly, 3 put the last deleted back, 4 rename the current sector (to another
// sector's name, to nothing, or to a new name), 5 a new sector or a box,
// 6 make a poly a portal to a sector of any world, 7 add or remove a light.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/construct.h"
#include "core/world.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/modes.h"
#include "editor/worldcopy.h"
#include "editor/worldpointers.h"
#include "render/render.h"
#include "world.h"
#include "world/writer.h"

namespace {

constexpr size_t MAXEDITS = 32;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

template <typename F>
void eachsector(F f) {
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *s = w->sectors; s; s = s->next) f(s);
}

int sectorcount(const Sector *s) {
  int n = 0;
  for (; s; s = s->next) n++;
  return n;
}

Sector *anysector(int n) {
  std::vector<Sector *> all;
  eachsector([&](Sector *s) { all.push_back(s); });
  return all.empty() ? nullptr : all[size_t(n) % all.size()];
}

// The n-th poly of the current sector, both lists counted (polys first).
Poly *polyofcurrent(int n) {
  Sector *s = model.cursector;
  if (!s) return nullptr;
  std::vector<Poly *> polys;
  for (Poly *list : {s->polys, s->bounds})
    for (Poly *p = list; p; p = p->next) polys.push_back(p);
  return polys.empty() ? nullptr : polys[size_t(n) % polys.size()];
}

void edit(uint8_t byte) {
  const int op = byte & 7, arg = byte >> 3;
  World *w = model.curworld;
  switch (op) {
    case 0:
      if (w->sectors) {
        Sector *s = w->sectors;
        for (int i = arg % sectorcount(w->sectors); i > 0; i--) s = s->next;
        model.cursector = s;
        render.viewsector = s;
        render.aimpoly = s->polys;
      }
      break;
    case 1:
      if (Poly *p = polyofcurrent(arg)) p->texture = arg % TEXTURECOUNT;
      break;
    case 2: deletepoly(polyofcurrent(arg)); break;
    case 3: undeletepoly(); break;
    case 4:
      if (model.cursector) {
        std::string name = "renamed " + std::to_string(arg);
        if (arg % 3 == 0) name = anysector(arg)->name;
        if (arg % 3 == 1) name.clear();
        renamesectorto(model.cursector, name.c_str());
      }
      break;
    case 5:
      if (arg % 2 == 0) {
        addsector(w, startserctor("new sector"));
      } else if (model.cursector) {
        const int32_t c = 100 * arg;
        makebox("box name", -c, -c, -c, c, c, c, 1, arg % TEXTURECOUNT);
      }
      break;
    case 6:
      if (Poly *p = polyofcurrent(arg); p && anysector(arg)) {
        Sector *target = anysector(arg / 2);
        setname(p->name, target->name, "poly");
        p->portal = target;
        p->type = POLY_PORTAL;
      }
      break;
    case 7:
      if (arg % 2 == 0 && model.lightcount < MAXLIGHTS) {
        Light &l = model.lights[model.lightcount++];
        l = Light{};
        l.x = 100 * arg, l.y = -100 * arg, l.z = 50 * arg;
        l.distance = 1500, l.intensity = 23;
        l.sector = model.cursector;
      } else if (model.lightcount > 0) {
        removelight(arg % model.lightcount);
      }
      break;
  }
}

// The world as the writer writes it; false when the writer refuses it.
bool written(std::string &text) {
  const std::string path = fuzzsupport::scratchfile("written.txt");
  try {
    Point camera;
    writeworld(path.c_str(), camera);
  } catch (const StatusExit &) {
    return false;
  }
  text = fuzzsupport::readfile(path);
  return true;
}

// No pointer into a freed sector or poly: every portal (the deleted polys'
// too) and every light leads into a sector of some world, and the table's
// pointers into curworld.
void checkpointers(const char *when) {
  std::vector<const Sector *> live;
  eachsector([&](Sector *s) { live.push_back(s); });
  std::sort(live.begin(), live.end());
  auto alive = [&](const Sector *s) {
    return !s || std::binary_search(live.begin(), live.end(), s);
  };
  auto portals = [&](const Poly *list) {
    for (const Poly *p = list; p; p = p->next)
      if (!alive(p->portal))
        fail(std::string(when) + ": the portal \"" + p->name + "\" leads into a freed sector");
  };
  eachsector([&](Sector *s) {
    portals(s->polys);
    portals(s->bounds);
  });
  portals(editor.deleted);
  for (int32_t i = 0; i < model.lightcount; i++)
    if (!alive(model.lights[i].sector)) fail(std::string(when) + ": a light's sector was freed");
  const Sector *sectors = model.curworld->sectors;
  for (const WorldPointer &p : worldpointers()) {
    if (p.sector && *p.sector && sectorplace(sectors, *p.sector) < 0)
      fail(std::string(when) + ": " + p.name + " leads out of the edited world");
    if (p.poly && *p.poly && p.follow != Follow::step) {
      bool found = false;
      for (const Sector *s = sectors; s && !found; s = s->next)
        for (const Poly *list : {s->polys, s->bounds})
          for (const Poly *q = list; q; q = q->next) found = found || q == *p.poly;
      if (!found) fail(std::string(when) + ": " + p.name + " leads to a poly not in the world");
    }
  }
}

void run(const std::vector<uint8_t> &edits) {
  std::vector<std::string> states(1);
  if (!written(states[0])) return;
  commitchanges();
  for (uint8_t e : edits) {
    std::string before;
    const bool pick = (e & 7) == 0;
    if (pick && !written(before)) return;
    edit(e);
    std::string after;
    if (pick && (!written(after) || after != before))
      fail("picking a sector changed the world as written");
    const size_t steps = history.steps.size(), at = history.current;
    commitchanges();
    if (history.steps.size() == steps && history.current == at) continue;
    std::string now;
    if (!written(now)) return;  // a world past the writer's limits
    states.push_back(now);
  }
  if (states.size() > UNDOSTEPS) return;
  for (size_t i = states.size() - 1; i > 0; i--) {
    if (!undo()) fail("an undo step is missing");
    checkpointers("after an undo");
    std::string now;
    if (!written(now) || now != states[i - 1]) fail("an undo did not give the state before back");
  }
  if (undo()) fail("more steps to undo than edits made");
  for (size_t i = 1; i < states.size(); i++) {
    if (!redo()) fail("a redo step is missing");
    checkpointers("after a redo");
    std::string now;
    if (!written(now) || now != states[i]) fail("a redo did not give the state after back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string in(reinterpret_cast<const char *>(data), size);
  std::vector<uint8_t> edits;
  if (in.rfind("edits:", 0) == 0) {
    const size_t end = in.find('\n');
    const size_t stop = end == std::string::npos ? in.size() : end;
    for (size_t i = 6; i < stop && edits.size() < MAXEDITS; i++) edits.push_back(uint8_t(in[i]));
    in.erase(0, end == std::string::npos ? in.size() : end + 1);
  } else {
    for (uint8_t op = 0; op < 8; op++) edits.push_back(uint8_t(8 | op));
  }
  const std::string path =
      fuzzsupport::writefile("world.txt", reinterpret_cast<const uint8_t *>(in.data()), in.size());
  reseteditor();
  if (fuzzsupport::loadandlink(path) && model.curworld) {
    try {
      run(edits);
    } catch (const StatusExit &) {
      // A limit of the world (a name, the light table) ends the edits.
    }
  }
  reseteditor();
  resetconstruction();
  render.aimpoly = nullptr;
  render.viewsector = nullptr;
  freeworld();
  return 0;
}
