/*
 * Copies linked lists of sectors with their polys and points, frees such lists, and looks sectors
 * up by position. copysectors makes empty sectors first, pairs old with new in a SectorMap, and
 * only then fills in the polys, with copypolys passing each portal through the map.
 */
#include "editor/worldcopy.h"

#include <cstring>

SectorMap::SectorMap(const Sector *from, Sector *to) {
  // Pairs sectors by position and stops at the end of the shorter list. Null is never a key, so a
  // poly without a portal gets null back from the lookup.
  for (; from && to; from = from->next, to = to->next) places[from] = to;
}

Sector *SectorMap::operator()(Sector *s) const {
  const auto found = places.find(s);
  return found == places.end() ? s : found->second;
}

Poly *copypoly(const Poly *poly, Sector *portal) {
  Poly *copy = new Poly(*poly);
  const Poly fresh;
  // The light maps and points must not stay shared with the source, or freeing one poly would
  // leave the other with dangling arrays.
  copy->store = SurfaceStore{};
  copy->lightmap = copy->lmr = copy->lmg = copy->lmb = nullptr;
  copy->surflevel = fresh.surflevel;
  copy->relight = fresh.relight;
  copy->next = nullptr;
  copy->portal = portal;
  copy->points = nullptr;
  if (poly->points) {
    copy->points = new Point *[poly->count];
    // Null corners stay null, so indices match the source.
    for (int32_t i = 0; i < poly->count; i++)
      copy->points[i] = poly->points[i] ? new Point(*poly->points[i]) : nullptr;
  }
  return copy;
}

Poly *copypolys(const Poly *head, const SectorMap &map, Poly **tail) {
  Poly *first = nullptr, *last = nullptr;
  for (const Poly *p = head; p; p = p->next) {
    Poly *copy = copypoly(p, map(p->portal));
    (last ? last->next : first) = copy;
    last = copy;
  }
  *tail = last;
  return first;
}

void freepolys(Poly *head) {
  while (head) {
    // The link is read before freepoly destroys the node that holds it.
    Poly *next = head->next;
    freepoly(head);
    head = next;
  }
}

Sector *copysectors(const Sector *head) {
  Sector *first = nullptr, *last = nullptr;
  for (const Sector *s = head; s; s = s->next) {
    Sector *copy = new Sector;
    std::memcpy(copy->name, s->name, sizeof copy->name);
    (last ? last->next : first) = copy;
    last = copy;
  }
  // Every copy must exist by now, because a portal may lead to a sector later in the list.
  const SectorMap map(head, first);
  Sector *copy = first;
  for (const Sector *s = head; s; s = s->next, copy = copy->next) {
    copy->polys = copypolys(s->polys, map, &copy->polystail);
    copy->bounds = copypolys(s->bounds, map, &copy->boundstail);
  }
  return first;
}

void freesectors(Sector *head) {
  while (head) {
    Sector *next = head->next;
    freepolys(head->polys);
    freepolys(head->bounds);
    delete head;
    head = next;
  }
}

Sector *lastsector(Sector *head) {
  while (head && head->next) head = head->next;
  return head;
}

Sector *sectorat(Sector *head, int n) {
  // Too large an n runs off the end and gives null: place 2 in a list of two sectors, for example.
  if (n < 0) return nullptr;
  for (; head && n > 0; n--) head = head->next;
  return head;
}

int sectorplace(const Sector *head, const Sector *sector) {
  for (int i = 0; head; head = head->next, i++)
    if (head == sector) return i;
  return -1;
}

namespace {

bool samecorner(const Point *a, const Point *b) {
  if (!a || !b) return a == b;
  return a->x == b->x && a->y == b->y && a->z == b->z;
}

}  // namespace

bool samepolyapartfromportal(const Poly *a, const Poly *b) {
  // Equal counts and matching presence of the point arrays are settled here, so the loop below can
  // index both.
  if (std::strcmp(a->name, b->name) != 0 || a->texture != b->texture || a->type != b->type ||
      a->gridu != b->gridu || a->gridv != b->gridv || a->texsize != b->texsize ||
      a->count != b->count || !a->points != !b->points)
    return false;
  for (int32_t i = 0; a->points && i < a->count; i++)
    if (!samecorner(a->points[i], b->points[i])) return false;
  return true;
}
