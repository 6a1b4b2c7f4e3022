/*
 * Allocates, counts and frees the surface bytes of polys. newsurfacebytes adds to
 * surfacememory.bytes, but freesurfacebytes leaves that total alone, so freeing a counted buffer
 * needs a matching forgetsurfacebytes, as in freesurfaces.
 */
#include "core/surfacestore.h"

#include <atomic>
#include <new>

#include "core/statusexit.h"
#include "core/world.h"

SurfaceMemory surfacememory;

void resetsurfacememory() { surfacememory = SurfaceMemory{}; }

int levelindex(int level) {
  switch (level) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return 3;
  }
}

// At level 4 a poly with maxu 100 and maxv 60 takes (25 + 5) x (15 + 5) = 600 bytes.
size_t surfacesize(const Poly *poly, int level) {
  return (size_t(poly->maxu / level) + 5) * (size_t(poly->maxv / level) + 5);
}

uint8_t *newsurfacebytes(size_t bytes, const char *who) {
  uint8_t *p = new (std::nothrow) uint8_t[bytes]();
  if (!p) statusexit("(%s) Memory Problem : Not enough memory for surfaces!", who);
  surfacememory.bytes += static_cast<int64_t>(bytes);
  return p;
}

namespace {
std::atomic<int64_t> freedsurfaces{0};
}  // namespace

void freesurfacebytes(uint8_t *surface) {
  if (!surface) return;
  delete[] surface;
  freedsurfaces.fetch_add(1, std::memory_order_relaxed);
}

int64_t surfacesfreed() { return freedsurfaces.load(std::memory_order_relaxed); }

void countsurfacebytes(size_t bytes) { surfacememory.bytes += static_cast<int64_t>(bytes); }

void forgetsurfacebytes(size_t bytes) { surfacememory.bytes -= static_cast<int64_t>(bytes); }

bool instore(const SurfaceStore &store, const uint8_t *p) {
  if (!p) return false;
  for (const uint8_t *c : store.spotted)
    if (p == c) return true;
  for (const uint8_t *c : store.clean)
    if (p == c) return true;
  return false;
}

void freesurfaces(Poly *poly) {
  SurfaceStore &s = poly->store;
  // surface may be one of the buffers freed below, so it is freed here only when the store does
  // not hold it; otherwise it would be freed twice. One from outside was not counted, so no bytes
  // are forgotten for it.
  if (!instore(s, s.surface)) freesurfacebytes(s.surface);
  for (int i = 0; i < SURFACELEVELS; i++) {
    freesurfacebytes(s.clean[i]);
    forgetsurfacebytes(s.bytes[i]);
  }
  for (int k = 0; k < SPOTCOPIES; k++) {
    freesurfacebytes(s.spotted[k]);
    forgetsurfacebytes(s.spottedbytes[k]);
  }
  s = SurfaceStore{};
}
