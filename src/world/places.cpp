/*
 * Records in the global places which source line each block, poly and light came from. Blocks are
 * appended and kept, while a stack of indices tracks those still open. Polys and lights are found
 * by difference: a mark taken before a statement holds the list tails and the light count, and
 * notestatement records whatever was appended after them. polyline searches these notes, sorting
 * them when new ones have come in.
 */
#include "world/places.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "core/construct.h"
#include "core/world.h"

Places places;

const char *placekindname(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::World: return "world";
    case PlaceKind::Sector: return "sector";
    case PlaceKind::Object: return "object";
    case PlaceKind::Poly: return "poly";
  }
  return "";
}

void resetplaces() { places = Places{}; }

void enterplace(PlaceKind kind, const std::string &name, int32_t line) {
  places.blocks.push_back(Place{kind, name, line});
  // An index stays right when blocks grows and moves its elements; a pointer would not.
  places.open.push_back(places.blocks.size() - 1);
}

void leaveplace(bool closed) {
  if (places.open.empty()) return;
  places.blocks[places.open.back()].closed = closed;
  places.open.pop_back();
}

const Place *innermostplace() {
  return places.open.empty() ? nullptr : &places.blocks[places.open.back()];
}

StatementMark markstatement(int32_t line) {
  StatementMark mark;
  mark.line = line;
  mark.lights = model.lightcount;
  if (construction.objectmode) {
    if (model.curobject) mark.polys = model.curobject->polystail;
  } else if (model.cursector) {
    mark.polys = model.cursector->polystail;
    mark.bounds = model.cursector->boundstail;
  }
  return mark;
}

static void noteafter(Poly *tail, Poly *head, int32_t line) {
  // A null tail means the list was empty at the mark, so everything from the head on is new.
  for (Poly *p = tail ? tail->next : head; p; p = p->next) places.polys.emplace_back(p, line);
}

void notestatement(const StatementMark &mark) {
  if (construction.objectmode) {
    if (model.curobject) noteafter(mark.polys, model.curobject->polys, mark.line);
  } else if (model.cursector) {
    noteafter(mark.polys, model.cursector->polys, mark.line);
    noteafter(mark.bounds, model.cursector->bounds, mark.line);
  }
  for (int32_t i = mark.lights; i < model.lightcount; i++) {
    if (places.lights.size() <= static_cast<size_t>(i)) places.lights.resize(i + 1, 0);
    places.lights[i] = mark.line;
  }
}

static bool bypoly(const std::pair<const Poly *, int32_t> &a,
                   const std::pair<const Poly *, int32_t> &b) {
  return std::less<const Poly *>{}(a.first, b.first);
}

int32_t polyline(const Poly *poly) {
  auto &noted = places.polys;
  // Stable, so that of two notes of one poly the later stays later.
  if (places.polyssorted != noted.size()) {
    std::stable_sort(noted.begin(), noted.end(), bypoly);
    places.polyssorted = noted.size();
  }
  // Lands just past the last note of poly; the 0 takes no part in the comparison. With the sorted
  // notes (A, 5), (A, 9), (B, 7), looking up A lands on B and steps back to 9.
  const auto after = std::upper_bound(noted.begin(), noted.end(), std::make_pair(poly, 0), bypoly);
  return after == noted.begin() || std::prev(after)->first != poly ? 0 : std::prev(after)->second;
}
