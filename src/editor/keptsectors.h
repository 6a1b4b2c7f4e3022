// The sectors as an undo step keeps them: each sector's polys copied, with
// their portals held as places in the world's sector list. So a kept sector
// depends on no other sector kept with it, and steps share every sector that
// did not change between them.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/world.h"

// A portal as the place of its sector in the world's list, or a sector
// outside that list (another world's), or none.
struct PortalRef {
  int place = -1;
  Sector *outside = nullptr;
};

// The place of every sector of a list.
class SectorPlaces {
 public:
  explicit SectorPlaces(const Sector *head);
  PortalRef refer(Sector *target) const;

 private:
  std::unordered_map<const Sector *, int> places;
};

// Copies of a list of polys, in order; their portals are in portals.
struct KeptPolys {
  Poly *head = nullptr;
  std::vector<PortalRef> portals;

  KeptPolys() = default;
  KeptPolys(const KeptPolys &) = delete;
  KeptPolys &operator=(const KeptPolys &) = delete;
  ~KeptPolys();
};

struct KeptSector {
  char name[NAMESIZE] = {};
  KeptPolys polys, bounds;
};

void keeppolys(KeptPolys &kept, const Poly *head, const SectorPlaces &places);
std::shared_ptr<const KeptSector> keepsector(const Sector *sector, const SectorPlaces &places);

// Whether live polys are the kept ones to the writer: the same polys in the
// same order, with portals to the same places.
bool samepolys(const Poly *live, const KeptPolys &kept, const SectorPlaces &places);
bool samesector(const Sector *live, const KeptSector &kept, const SectorPlaces &places);

// New polys from kept ones, their portals pointing into sectors (by place).
Poly *rebuildpolys(const KeptPolys &kept, const std::vector<Sector *> &sectors, Poly **tail);
