// Light maps: the static lights added into the node grids of the lit polys.
#pragma once

#include <cstdint>

#include "core/planes.h"
#include "core/world.h"

// Only plain, see-through-drawn and portal polys carry light maps.
bool takeslight(const Poly *poly);

// Allocates the four maps of gridu x gridv bytes, intensity filled with the
// ambience and the colours with 0.
void allocatemaps(Poly *poly, int32_t ambience);
void freemaps(Poly *poly);

// The poly's light frame (the texture-space frame): the matrix, the poly's
// points transformed into it (rx, ry, rz) and the light's position in it.
struct LightFrame {
  Matrix matrix{};
  int32_t lx = 0, ly = 0, lz = 0;
};
LightFrame lightframe(const Poly *poly, const Light &light);
// Whether the light lies in front of the poly's world plane (or in it).
bool infront(const Poly *poly, const Light &light);

// Node (j, i) of a poly's grid in its light frame, in world units.
int32_t nodex(const Poly *poly, int j);
int32_t nodey(const Poly *poly, int i);
// trunc(sqrt((lx - px)^2 + (ly - py)^2 + lz^2)).
int32_t lightdistance(const LightFrame &f, int32_t px, int32_t py);
// What a node at distance d from a light gets: intensity and colour falling
// linearly from the full value at the light to nothing at its range.
struct NodeLight {
  int32_t intensity, r, g, b;
};
NodeLight nodelight(const Light &light, int32_t d);
// Whether the shadow line's squared distance h leaves a node at distance d
// in shadow.
bool shadowed(int32_t h, int32_t d);
// After a poly's pass: intensities above 127 become 127, colours above 63 become 63.
void clampmaps(Poly *poly);
