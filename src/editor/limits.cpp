/*
 * Counts corners through a set of positions, so a full box of six four-cornered polys counts 8,
 * not 24; null points are skipped.
 */
#include "editor/limits.h"

#include <set>
#include <tuple>

int32_t cornerpositions(const Sector *sector) {
  std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
  for (const Poly *list : {sector->bounds, sector->polys})
    for (const Poly *p = list; p; p = p->next)
      for (int i = 0; i < p->count; i++)
        if (const Point *q = p->points[i]) seen.emplace(q->x, q->y, q->z);
  return int32_t(seen.size());
}

bool writable(const Sector *sector) { return cornerpositions(sector) <= MAXWRITEVERTICES; }
