#include "world/places.h"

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
  for (Poly *p = tail ? tail->next : head; p; p = p->next) places.polys[p] = line;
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

int32_t polyline(const Poly *poly) {
  const auto found = places.polys.find(poly);
  return found == places.polys.end() ? 0 : found->second;
}
