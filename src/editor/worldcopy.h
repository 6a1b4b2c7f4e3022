// Whole copies of the sectors of a world, detached from it, for a walk
// through the world being built. A copy's portals into the copied sectors
// point at the copies, so a copy stands on its own; portals into sectors
// outside it keep their target.
#pragma once

#include <unordered_map>

#include "core/world.h"

// Where the sectors of one list stand in another list of the same length.
class SectorMap {
 public:
  SectorMap(const Sector *from, Sector *to);
  // The sector at s's place in the other list; s itself when it is not in the first.
  Sector *operator()(Sector *s) const;

 private:
  std::unordered_map<const Sector *, Sector *> places;
};

// A poly with its own corners and the given portal, its caches (surfaces,
// light maps) left out, in no list.
Poly *copypoly(const Poly *poly, Sector *portal);
// The polys of a list copied in order, their portals given by the map.
Poly *copypolys(const Poly *head, const SectorMap &map, Poly **tail);
void freepolys(Poly *head);

// The sectors of a list with all their polys, copied in order.
Sector *copysectors(const Sector *head);
void freesectors(Sector *head);
Sector *lastsector(Sector *head);
// The sector at place n of a list (from 0), and the place of a sector in it
// (-1 when it is not there).
Sector *sectorat(Sector *head, int n);
int sectorplace(const Sector *head, const Sector *sector);

// Whether two polys are the same to the writer, their portals aside: name,
// texture, type, light grid and corners.
bool samepolyapartfromportal(const Poly *a, const Poly *b);
