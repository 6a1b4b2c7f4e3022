/*
 * Copies a sector's polys into a form free of the live sector list, compares live sectors with
 * such copies, and builds new polys from them. A copied poly has a null portal of its own; the
 * real one stands at the same index in portals. Places mean the same sector only while the sectors
 * given to rebuildpolys keep the order of the list that SectorPlaces walked.
 */
#include "editor/keptsectors.h"

#include <cstring>

#include "editor/worldcopy.h"

SectorPlaces::SectorPlaces(const Sector *head) {
  for (int i = 0; head; head = head->next, i++) places[head] = i;
}

// A null target is never in the map, so it comes back as {-1, nullptr}, which means no portal.
PortalRef SectorPlaces::refer(Sector *target) const {
  const auto found = places.find(target);
  if (found == places.end()) return {-1, target};
  return {found->second, nullptr};
}

KeptPolys::~KeptPolys() { freepolys(head); }

// kept must start empty: the first copy overwrites head, while portals is only appended to.
void keeppolys(KeptPolys &kept, const Poly *head, const SectorPlaces &places) {
  Poly *last = nullptr;
  for (const Poly *p = head; p; p = p->next) {
    Poly *copy = copypoly(p, nullptr);
    (last ? last->next : kept.head) = copy;
    last = copy;
    kept.portals.push_back(places.refer(p->portal));
  }
}

std::shared_ptr<const KeptSector> keepsector(const Sector *sector, const SectorPlaces &places) {
  auto kept = std::make_shared<KeptSector>();
  std::memcpy(kept->name, sector->name, sizeof kept->name);
  keeppolys(kept->polys, sector->polys, places);
  keeppolys(kept->bounds, sector->bounds, places);
  return kept;
}

bool samepolys(const Poly *live, const KeptPolys &kept, const SectorPlaces &places) {
  size_t i = 0;
  const Poly *k = kept.head;
  for (; live && k; live = live->next, k = k->next, i++) {
    const PortalRef ref = places.refer(live->portal);
    const PortalRef &was = kept.portals[i];
    if (ref.place != was.place || ref.outside != was.outside || !samepolyapartfromportal(live, k))
      return false;
  }
  return !live && !k;
}

bool samesector(const Sector *live, const KeptSector &kept, const SectorPlaces &places) {
  return std::strcmp(live->name, kept.name) == 0 && samepolys(live->polys, kept.polys, places) &&
         samepolys(live->bounds, kept.bounds, places);
}

Poly *rebuildpolys(const KeptPolys &kept, const std::vector<Sector *> &sectors, Poly **tail) {
  Poly *first = nullptr, *last = nullptr;
  size_t i = 0;
  for (const Poly *k = kept.head; k; k = k->next, i++) {
    const PortalRef &ref = kept.portals[i];
    // A place past the end of sectors falls back to outside, which is null there, so the poly gets
    // no portal.
    const bool inside = ref.place >= 0 && size_t(ref.place) < sectors.size();
    Poly *copy = copypoly(k, inside ? sectors[ref.place] : ref.outside);
    (last ? last->next : first) = copy;
    last = copy;
  }
  *tail = last;
  return first;
}
