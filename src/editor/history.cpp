/*
 * Keeps undo steps as snapshots of the current world's sectors, the lights and the deleted polys.
 * commitchanges compares the live state with the current step and adds a step when they differ;
 * undo and redo commit first, then rebuild the world from a neighbouring step. Steps share the
 * sectors that did not change. A rebuild replaces every sector and poly of the world, so snapshots
 * hold places in lists instead of pointers.
 */
#include "editor/history.h"

#include <algorithm>
#include <cstring>

#include "core/construct.h"
#include "editor/editor.h"
#include "editor/worldcopy.h"
#include "render/render.h"

History history;

void resethistory() { history = History{}; }

namespace {

std::vector<Light> currentlights() {
  return std::vector<Light>(model.lights, model.lights + model.lightcount);
}

bool samelights(const std::vector<Light> &lights) {
  if (int32_t(lights.size()) != model.lightcount) return false;
  for (int32_t i = 0; i < model.lightcount; i++) {
    const Light &a = lights[i], &b = model.lights[i];
    if (a.x != b.x || a.y != b.y || a.z != b.z || a.distance != b.distance ||
        a.intensity != b.intensity || a.r != b.r || a.g != b.g || a.b != b.b)
      return false;
  }
  return true;
}

bool samesectors(const Snapshot &s, const SectorPlaces &places) {
  // The index is checked before the kept sector is read, and the last comparison catches a live
  // world with fewer sectors: 2 live against 3 kept ends with i at 2.
  size_t i = 0;
  for (const Sector *live = model.curworld->sectors; live; live = live->next, i++)
    if (i >= s.sectors.size() || !samesector(live, *s.sectors[i], places)) return false;
  return i == s.sectors.size();
}

bool matches(const Snapshot &s) {
  // The current sector and the deleted list are not compared, so picking another sector alone
  // makes no step.
  return samesectors(s, SectorPlaces(model.curworld->sectors)) && samelights(s.lights);
}

// The sector at place i as the step before kept it, when it has not changed since.
std::shared_ptr<const KeptSector> unchanged(const Snapshot *before, size_t i, const Sector *live,
                                            const SectorPlaces &places) {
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
  s->lights = currentlights();
  s->cursector = sectorplace(w->sectors, model.cursector);
  keeppolys(s->deleted, editor.deleted, places);
  // Each step gets a new serial, so a dropped step cannot be confused with a later one at the same
  // index when savedserial is compared.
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
  for (int i = 0; p && i < place.index; i++) p = p->next;
  return p;
}

// Sectors made from kept ones, linked in order; their portals into each
// other point at the new ones.
std::vector<Sector *> rebuildsectors(const Snapshot &s) {
  // All sectors are made before any poly, because a portal may lead to a sector later in the list.
  std::vector<Sector *> sectors;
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

void listsectors(Sector *sectors) {
  TextWindow *list = editor.seclist;
  if (!list) return;
  for (TextLine *l = list->lines; l;) {
    TextLine *next = l->next;
    delete l;
    l = next;
  }
  list->lines = list->linestail = nullptr;
  // Lines are remade in sector order, as the editor finds a sector by its line number.
  for (const Sector *s = sectors; s; s = s->next) addtextline(list, s->name);
}

// The world rebuilt from a step; the old sectors and deleted polys are freed
// after every pointer into them has been moved to the rebuilt ones.
void restore(const Snapshot &s) {
  World *w = model.curworld;
  Sector *const old = w->sectors;
  // Places are measured in the old lists while they still exist. The aim is restored by place, so
  // it may land on a different poly, or on null if the list is now shorter.
  const PolyPlace aim = placeof(old, render.aimpoly);
  const int viewsector = sectorplace(old, render.viewsector);

  const std::vector<Sector *> sectors = rebuildsectors(s);
  w->sectors = sectors.empty() ? nullptr : sectors.front();
  w->sectorstail = sectors.empty() ? nullptr : sectors.back();
  freepolys(editor.deleted);
  editor.deleted = rebuildpolys(s.deleted, sectors, &editor.deletedtail);
  std::copy(s.lights.begin(), s.lights.end(), model.lights);
  model.lightcount = int32_t(s.lights.size());
  model.cursector = sectorat(w->sectors, s.cursector);
  render.aimpoly = polyat(w->sectors, aim);
  render.viewsector = sectorat(w->sectors, viewsector);
  // Nothing fills a poly between turns; these must not outlive the polys.
  construction.curpoly = construction.texref = nullptr;
  freesectors(old);
  listsectors(w->sectors);
  dirtyall();
}

}  // namespace

void commitchanges() {
  if (!model.curworld) return;
  const bool first = history.steps.empty();
  if (!first && matches(*history.steps[history.current])) return;
  // A change made after undo drops the steps ahead: with steps 0 to 4 and current at 2, steps 3
  // and 4 go and the new one becomes 3.
  if (!first) history.steps.resize(history.current + 1);
  history.steps.push_back(takesnapshot(first ? nullptr : history.steps.back().get()));
  // The extra one is the present state, which leaves UNDOSTEPS to go back to.
  if (history.steps.size() > UNDOSTEPS + 1) history.steps.pop_front();
  history.current = history.steps.size() - 1;
  if (first) history.savedserial = history.steps.back()->serial;
}

bool undo() {
  // An edit not yet committed becomes a step first, so undo takes back just that edit and redo can
  // return it.
  commitchanges();
  if (history.steps.empty() || history.current == 0) return false;
  restore(*history.steps[--history.current]);
  return true;
}

bool redo() {
  // If the world changed since the last undo, this drops the steps ahead and nothing is left to
  // redo.
  commitchanges();
  if (history.current + 1 >= history.steps.size()) return false;
  restore(*history.steps[++history.current]);
  return true;
}

bool unsaved() {
  if (!model.curworld || history.steps.empty()) return false;
  const Snapshot &now = *history.steps[history.current];
  // Undoing back to the saved step counts as saved again.
  return now.serial != history.savedserial || !matches(now);
}

void marksaved() {
  // Pending edits need their own step first, or the serial noted would belong to an older state.
  commitchanges();
  if (!history.steps.empty()) history.savedserial = history.steps[history.current]->serial;
}
