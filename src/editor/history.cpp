/*
 * Keeps undo and redo as a row of whole snapshots of curworld, its lights and the deleted polys,
 * with unchanged sectors shared between neighbouring steps. commitchanges compares the live world
 * with the current step and appends a new one when they differ; undo and redo commit first, then
 * move the current index and restore that step. Restoring builds new sectors and polys, so
 * pointers into the world are noted as places beforehand and set again afterwards. Serial numbers
 * tell whether the current step is the one last saved.
 */
#include "editor/history.h"

#include <algorithm>
#include <cstring>

#include "editor/editor.h"
#include "editor/worldcopy.h"
#include "editor/worldpointers.h"

History history;

void resethistory() { history = History{}; }

namespace {

std::vector<Light> currentlights() {
  std::vector<Light> lights(model.lights, model.lights + model.lightcount);
  // The live pointer would dangle once a restore frees the sectors; the light's home is kept
  // apart, as a place, by currentlighthomes.
  for (Light &l : lights) l.sector = nullptr;
  return lights;
}

std::vector<PortalRef> currentlighthomes(const SectorPlaces &places) {
  std::vector<PortalRef> homes;
  for (int32_t i = 0; i < model.lightcount; i++)
    homes.push_back(places.refer(model.lights[i].sector));
  return homes;
}

bool samelights(const Snapshot &s, const SectorPlaces &places) {
  // The equal count also keeps the index into lighthomes in range, as a snapshot holds one home
  // for each light.
  if (int32_t(s.lights.size()) != model.lightcount) return false;
  for (int32_t i = 0; i < model.lightcount; i++) {
    const Light &a = s.lights[i], &b = model.lights[i];
    const PortalRef home = places.refer(b.sector);
    if (a.x != b.x || a.y != b.y || a.z != b.z || a.distance != b.distance ||
        a.intensity != b.intensity || a.r != b.r || a.g != b.g || a.b != b.b ||
        home.place != s.lighthomes[i].place || home.outside != s.lighthomes[i].outside)
      return false;
  }
  return true;
}

// Calls f on every poly of the worlds other than curworld.
template <typename F>
void eachoutsidepoly(F f) {
  for (World *w = model.worldlist; w; w = w->next) {
    if (w == model.curworld) continue;
    for (Sector *s = w->sectors; s; s = s->next)
      for (Poly *list : {s->polys, s->bounds})
        for (Poly *p = list; p; p = p->next) f(p);
  }
}

// The portals of the other worlds that lead into curworld's sectors.
std::vector<OutsidePortal> outsideportals(const SectorPlaces &places) {
  std::vector<OutsidePortal> kept;
  eachoutsidepoly([&](Poly *p) {
    const PortalRef target = places.refer(p->portal);
    // A negative place means that the portal does not lead into curworld, so no restore can affect
    // it.
    if (target.place < 0) return;
    OutsidePortal o;
    o.poly = p;
    std::memcpy(o.name, p->name, sizeof o.name);
    o.target = target;
    kept.push_back(o);
  });
  return kept;
}

bool sameoutside(const std::vector<OutsidePortal> &kept, const SectorPlaces &places) {
  const std::vector<OutsidePortal> now = outsideportals(places);
  if (now.size() != kept.size()) return false;
  for (size_t i = 0; i < now.size(); i++)
    if (now[i].poly != kept[i].poly || std::strcmp(now[i].name, kept[i].name) != 0 ||
        now[i].target.place != kept[i].target.place)
      return false;
  return true;
}

bool samesectors(const Snapshot &s, const SectorPlaces &places) {
  size_t i = 0;
  // The loop finds changed and added sectors; the count after it finds ones missing at the end.
  for (const Sector *live = model.curworld->sectors; live; live = live->next, i++)
    if (i >= s.sectors.size() || !samesector(live, *s.sectors[i], places)) return false;
  return i == s.sectors.size();
}

// The current sector and the deleted polys are not compared, so merely picking another sector
// makes no new step.
bool matches(const Snapshot &s) {
  const SectorPlaces places(model.curworld->sectors);
  return samesectors(s, places) && sameoutside(s.outside, places) && samelights(s, places);
}

// The sector at place i as the step before kept it, when it has not changed since.
std::shared_ptr<const KeptSector> unchanged(const Snapshot *before, size_t i, const Sector *live,
                                            const SectorPlaces &places) {
  // Only the sector at the same place is looked at. With the first sector removed, the second is
  // compared with the old first one and is normally copied anew.
  if (!before || i >= before->sectors.size()) return nullptr;
  const std::shared_ptr<const KeptSector> &kept = before->sectors[i];
  return samesector(live, *kept, places) ? kept : nullptr;
}

std::unique_ptr<Snapshot> takesnapshot(const Snapshot *before) {
  auto s = std::make_unique<Snapshot>();
  const World *w = model.curworld;
  const SectorPlaces places(w->sectors);
  size_t i = 0;
  for (const Sector *live = w->sectors; live; live = live->next, i++) {
    std::shared_ptr<const KeptSector> kept = unchanged(before, i, live, places);
    s->sectors.push_back(kept ? kept : keepsector(live, places));
  }
  s->outside = outsideportals(places);
  s->lights = currentlights();
  s->lighthomes = currentlighthomes(places);
  s->cursector = sectorplace(w->sectors, model.cursector);
  keeppolys(s->deleted, editor.deleted, places);
  // Numbers are not reused when steps are dropped, so a new step cannot pass for the saved one.
  s->serial = history.nextserial++;
  return s;
}

// Where a poly stands in a world: its sector's place, which list, its place there.
struct PolyPlace {
  int sector = -1;
  bool bounds = false;
  int index = -1;
};

int polyplace(const Poly *head, const Poly *poly) {
  for (int i = 0; head; head = head->next, i++)
    if (head == poly) return i;
  return -1;
}

// A null poly, or one in no sector's lists such as a deleted one, gives sector -1.
PolyPlace placeof(const Sector *sectors, const Poly *poly) {
  PolyPlace place;
  if (!poly) return place;
  int n = 0;
  for (const Sector *s = sectors; s; s = s->next, n++) {
    if (const int i = polyplace(s->polys, poly); i >= 0) return {n, false, i};
    if (const int i = polyplace(s->bounds, poly); i >= 0) return {n, true, i};
  }
  return place;
}

Poly *polyat(Sector *sectors, const PolyPlace &place) {
  const Sector *s = sectorat(sectors, place.sector);
  if (!s) return nullptr;
  Poly *p = place.bounds ? s->bounds : s->polys;
  // A list shorter than the index ends in null instead of running on.
  for (int i = 0; p && i < place.index; i++) p = p->next;
  return p;
}

// Sectors made from kept ones, linked in order; their portals into each
// other point at the new ones.
std::vector<Sector *> rebuildsectors(const Snapshot &s) {
  std::vector<Sector *> sectors;
  // All sectors are made before any poly is rebuilt, since a portal in the first sector may lead
  // to the last.
  for (const auto &kept : s.sectors) {
    Sector *sector = new Sector;
    std::memcpy(sector->name, kept->name, sizeof sector->name);
    if (!sectors.empty()) sectors.back()->next = sector;
    sectors.push_back(sector);
  }
  for (size_t i = 0; i < sectors.size(); i++) {
    sectors[i]->polys = rebuildpolys(s.sectors[i]->polys, sectors, &sectors[i]->polystail);
    sectors[i]->bounds = rebuildpolys(s.sectors[i]->bounds, sectors, &sectors[i]->boundstail);
  }
  return sectors;
}

// One line per sector in list order: the editor finds a line's sector by counting, so the two must
// stay in step.
void listsectors(Sector *sectors) {
  TextWindow *list = editor.seclist;
  if (!list) return;
  for (TextLine *l = list->lines; l;) {
    TextLine *next = l->next;
    delete l;
    l = next;
  }
  list->lines = list->linestail = nullptr;
  for (const Sector *s = sectors; s; s = s->next) addtextline(list, s->name);
}

// Where each pointer of the table stood in the world before a restore.
struct HeldPlace {
  int sector = -1;
  PolyPlace poly;
};

// The result runs parallel to worldpointers(), and repoint relies on that same order.
std::vector<HeldPlace> heldplaces(const Sector *sectors) {
  std::vector<HeldPlace> held;
  for (const WorldPointer &p : worldpointers()) {
    HeldPlace h;
    if (p.sector) h.sector = sectorplace(sectors, *p.sector);
    if (p.poly) h.poly = placeof(sectors, *p.poly);
    held.push_back(h);
  }
  return held;
}

void repoint(const std::vector<HeldPlace> &held, Sector *sectors) {
  const std::vector<WorldPointer> &table = worldpointers();
  for (size_t i = 0; i < table.size(); i++) {
    const WorldPointer &p = table[i];
    // Pointers that follow the step are left alone here; restore sets the current sector from the
    // snapshot itself.
    if (p.follow == Follow::step) continue;
    const bool place = p.follow == Follow::place;
    if (p.sector) *p.sector = place ? sectorat(sectors, held[i].sector) : nullptr;
    if (p.poly) *p.poly = place ? polyat(sectors, held[i].poly) : nullptr;
  }
}

// The other worlds' portals into curworld take the names and targets the step
// kept (the editor never adds or removes another world's polys, so every step
// keeps the same ones).
void repointoutside(const std::vector<Sector *> &sectors, const Snapshot &s) {
  for (const OutsidePortal &o : s.outside) {
    std::memcpy(o.poly->name, o.name, sizeof o.name);
    const bool inside = o.target.place >= 0 && size_t(o.target.place) < sectors.size();
    o.poly->portal = inside ? sectors[size_t(o.target.place)] : o.target.outside;
  }
}

// The world rebuilt from a step; the old sectors and deleted polys are freed
// after every pointer into them (the table's, and the other worlds' portals)
// has been moved to the rebuilt ones.
void restore(const Snapshot &s) {
  World *w = model.curworld;
  Sector *const old = w->sectors;
  // Must come before w->sectors is replaced, while the pointers can still be found in the old
  // lists.
  const std::vector<HeldPlace> held = heldplaces(old);

  const std::vector<Sector *> sectors = rebuildsectors(s);
  w->sectors = sectors.empty() ? nullptr : sectors.front();
  w->sectorstail = sectors.empty() ? nullptr : sectors.back();
  repoint(held, w->sectors);
  repointoutside(sectors, s);
  freepolys(editor.deleted);
  editor.deleted = rebuildpolys(s.deleted, sectors, &editor.deletedtail);
  std::copy(s.lights.begin(), s.lights.end(), model.lights);
  model.lightcount = int32_t(s.lights.size());
  // The copied lights carry null sectors, so each is linked here to its rebuilt home, or to the
  // outside sector when its place is not in curworld.
  for (size_t i = 0; i < s.lights.size(); i++) {
    const PortalRef &home = s.lighthomes[i];
    const bool inside = home.place >= 0 && size_t(home.place) < sectors.size();
    model.lights[i].sector = inside ? sectors[size_t(home.place)] : home.outside;
  }
  model.cursector = sectorat(w->sectors, s.cursector);
  freesectors(old);
  listsectors(w->sectors);
  dirtyall();
}

}  // namespace

// The first call only records the starting state and counts it as saved. Later calls do nothing
// while the world still matches the current step.
void commitchanges() {
  if (!model.curworld) return;
  const bool first = history.steps.empty();
  if (!first && matches(*history.steps[history.current])) return;
  // A new edit cuts off the steps that could be redone: with five steps and current at 2, three
  // remain and the new one takes index 3.
  if (!first) history.steps.resize(history.current + 1);
  history.steps.push_back(takesnapshot(first ? nullptr : history.steps.back().get()));
  // One more than UNDOSTEPS is kept, because undoing that many times needs the state before the
  // first of them as well.
  if (history.steps.size() > UNDOSTEPS + 1) history.steps.pop_front();
  history.current = history.steps.size() - 1;
  if (first) history.savedserial = history.steps.back()->serial;
}

bool undo() {
  // Edits not yet recorded become a step of their own first, so this undo takes them back and redo
  // can return them.
  commitchanges();
  if (history.steps.empty() || history.current == 0) return false;
  restore(*history.steps[--history.current]);
  return true;
}

bool redo() {
  // If the world was edited since the last commit, this drops the later steps and the redo is
  // refused.
  commitchanges();
  if (history.current + 1 >= history.steps.size()) return false;
  restore(*history.steps[++history.current]);
  return true;
}

bool unsaved() {
  if (!model.curworld || history.steps.empty()) return false;
  const Snapshot &now = *history.steps[history.current];
  // Undoing back to the saved step counts as saved again; the comparison catches edits made since
  // the last commit.
  return now.serial != history.savedserial || !matches(now);
}

void marksaved() {
  // Commits first, so that the serial marked belongs to the world as it stands now.
  commitchanges();
  if (!history.steps.empty()) history.savedserial = history.steps[history.current]->serial;
}
