// The moving light's spot: painted every frame into the lit surfaces of the
// sector the light is in, on the spot copy the surface store keeps of each
// (render/surface.h puts the clean texels back first).
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/world.h"

// Paints the spot of light i into the surfaces of the sector's lit polys,
// first putting back each surface's clean copy (taken afresh when the surface
// was rebuilt at another level). No sector, or a light of intensity 0 or
// range 0 or less: nothing happens.
void dynamiclight(int light, Sector *sector);

// Paints a spot into the poly's surface (its spot copy) and remembers it there.
void paintmark(Poly *poly, const SpotMark &spot);

// The square the spot covers on the surface: row 0 and column 0 are never touched.
struct SpotSquare {
  int32_t xa, xb, ya, yb;
};
inline SpotSquare spotsquare(const Poly *poly, const SpotMark &spot) {
  return {std::max(spot.x0, 1), std::min(spot.x1, poly->surfw), std::max(spot.y0, 1),
          std::min(spot.y1, poly->surfh)};
}
