/*
 * Does the arithmetic behind light maps: allocating them, placing grid nodes in a poly's light
 * frame, and working out distance, falloff and shadow for a node. A lighting pass gets the light's
 * position from lightframe, compares it with nodex and nodey through lightdistance, adds what
 * nodelight returns, and ends with clampmaps.
 */
#include "light/lightmap.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/saturate.h"
#include "core/settings.h"
#include "core/sight.h"
#include "core/statusexit.h"

bool takeslight(const Poly *poly) {
  return poly->type == POLY_WALL || poly->type == POLY_SEETHROUGH || poly->type == POLY_PORTAL;
}

void allocatemaps(Poly *poly, int32_t ambience) {
  // Old maps go first, so a poly can be given new ones without leaking.
  freemaps(poly);
  const size_t n = size_t(poly->gridu) * size_t(poly->gridv);
  for (uint8_t **map : {&poly->lightmap, &poly->lmr, &poly->lmg, &poly->lmb}) {
    *map = new (std::nothrow) uint8_t[n];
    if (!*map) statusexit("(lightsector) Memory Problem : Not enough memory for light maps");
  }
  std::memset(poly->lightmap, static_cast<uint8_t>(ambience), n);
  std::memset(poly->lmr, 0, n);
  std::memset(poly->lmg, 0, n);
  std::memset(poly->lmb, 0, n);
}

void freemaps(Poly *poly) {
  for (uint8_t **map : {&poly->lightmap, &poly->lmr, &poly->lmg, &poly->lmb}) {
    delete[] * map;
    *map = nullptr;
  }
}

LightFrame lightframe(const Poly *poly, const Light &light) {
  LightFrame f;
  polyframe(poly, f.matrix);
  Point p = positionof(light);
  transformpoint(&p, f.matrix);
  // A light near one corner of the coordinate range can lie more than 2^31
  // units from a poly near the other: such a light is out of every range.
  f.lx = saturatedint(p.rx);
  f.ly = saturatedint(p.ry);
  f.lz = saturatedint(p.rz);
  return f;
}

bool infront(const Poly *poly, const Light &light) {
  return planeof(*poly).distance(light.x, light.y, light.z) >= 0;
}

// A texture coordinate of the grid back in world units. A texsize of 0 (the
// loader refuses it) puts every node at the frame's origin.
static int32_t nodeposition(int64_t index, int32_t extent, int32_t nodes, int32_t add,
                            int32_t texsize) {
  // The first node lies at add and the last at extent + add, so the grid needs at least two nodes.
  // With extent 256, 5 nodes, add 0 and texsize 450, index 2 gives t = 128 and position 256.
  const int64_t t = index * extent / (nodes - 1) + add;
  return texsize == 0 ? 0 : static_cast<int32_t>(t * 900 / texsize);
}

int32_t nodex(const Poly *poly, int j) {
  return nodeposition(j, poly->maxu, poly->gridu, poly->uadd, poly->texsize);
}

int32_t nodey(const Poly *poly, int i) {
  return nodeposition(i, poly->maxv, poly->gridv, poly->vadd, poly->texsize);
}

int32_t lightdistance(const LightFrame &f, int32_t px, int32_t py) {
  // Subtracting as doubles avoids integer overflow between far-apart coordinates.
  const double dx = double(f.lx) - px, dy = double(f.ly) - py, dz = f.lz;
  return saturatedint(std::trunc(std::sqrt(dx * dx + dy * dy + dz * dz)));
}

NodeLight nodelight(const Light &light, int32_t d) {
  // The range must not be zero; the light compiler skips such lights. Intensity 100 with range 400
  // gives 75 at distance 100.
  const int64_t D = light.distance, I = light.intensity;
  return {static_cast<int32_t>(I - d * I / D), static_cast<int32_t>(light.r - light.r * d / D),
          static_cast<int32_t>(light.g - light.g * d / D),
          static_cast<int32_t>(light.b - light.b * d / D)};
}

bool shadowed(int32_t h, int32_t d) {
  // The line counts as blocked when its length differs from d by 100 or more: h = 250000 is length
  // 500, so d = 590 is lit and d = 600 is shadowed.
  const int64_t along = static_cast<int64_t>(std::trunc(std::sqrt(double(h))));
  return std::abs(along - d) > 99;
}

void clampmaps(Poly *poly) {
  const size_t n = size_t(poly->gridu) * size_t(poly->gridv);
  // Clamping after each pass leaves the next light room to add up to 128 to an intensity before
  // the byte wraps.
  for (size_t k = 0; k < n; k++) {
    if (poly->lightmap[k] > 127) poly->lightmap[k] = 127;
    if (poly->lmr[k] > 63) poly->lmr[k] = 63;
    if (poly->lmg[k] > 63) poly->lmg[k] = 63;
    if (poly->lmb[k] > 63) poly->lmb[k] = 63;
  }
}
