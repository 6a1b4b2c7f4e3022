#include "light/lightmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/saturate.h"
#include "core/settings.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "core/trig.h"
#include "light/tables.h"
#include "video/pcx.h"

bool takeslight(const Poly *poly) {
  return poly->type == POLY_WALL || poly->type == POLY_SEETHROUGH || poly->type == POLY_PORTAL;
}

void allocatemaps(Poly *poly, int32_t ambience) {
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
    delete[] *map;
    *map = nullptr;
  }
}

LightFrame lightframe(const Poly *poly, const Light &light) {
  LightFrame f;
  polyframe(poly, f.matrix);
  Point p;
  p.x = light.x, p.y = light.y, p.z = light.z;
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
  const double dx = double(f.lx) - px, dy = double(f.ly) - py, dz = f.lz;
  return saturatedint(std::trunc(std::sqrt(dx * dx + dy * dy + dz * dz)));
}

NodeLight nodelight(const Light &light, int32_t d) {
  const int64_t D = light.distance, I = light.intensity;
  return {static_cast<int32_t>(I - d * I / D), static_cast<int32_t>(light.r - light.r * d / D),
          static_cast<int32_t>(light.g - light.g * d / D),
          static_cast<int32_t>(light.b - light.b * d / D)};
}

bool shadowed(int32_t h, int32_t d) {
  const int64_t along = static_cast<int64_t>(std::trunc(std::sqrt(double(h))));
  return std::abs(along - d) > 99;
}

void clampmaps(Poly *poly) {
  const size_t n = size_t(poly->gridu) * size_t(poly->gridv);
  for (size_t k = 0; k < n; k++) {
    if (poly->lightmap[k] > 127) poly->lightmap[k] = 127;
    if (poly->lmr[k] > 63) poly->lmr[k] = 63;
    if (poly->lmg[k] > 63) poly->lmg[k] = 63;
    if (poly->lmb[k] > 63) poly->lmb[k] = 63;
  }
}

static bool hasframe(const Poly *poly) {
  return poly->points && poly->count > 0 && poly->points[0];
}

namespace {

// A value of the sine table in single precision, raised to the fifth power.
float sinefifth(int k, int diam) {
  const int index = static_cast<int>(int64_t(k) * 1024 / diam);
  const float s = static_cast<float>(trig.sintable[std::clamp(index, 0, 2047)]);
  return s * s * s * s * s;
}

// trunc toward zero of a float that may lie far outside the surface.
int32_t clampedtrunc(float v) {
  return static_cast<int32_t>(std::trunc(std::clamp(v, -1e9f, 1e9f)));
}

// Puts the clean surface back, or takes a fresh clean copy when the surface
// was rebuilt at another level since the last one.
void restoresurface(Poly *poly) {
  const size_t bytes = (size_t(poly->surfw) + 5) * (size_t(poly->surfh) + 5);
  if (poly->savedlevel != poly->surflevel || !poly->savedsurface) {
    delete[] poly->savedsurface;
    poly->savedsurface = new (std::nothrow) uint8_t[bytes];
    if (!poly->savedsurface)
      statusexit("(dynamiclight) Memory Problem : Not enough memory for surfaces!");
    std::memcpy(poly->savedsurface, poly->surface, bytes);
    poly->savedlevel = poly->surflevel;
  } else {
    std::memcpy(poly->surface, poly->savedsurface, bytes);
  }
}

uint8_t lightened(uint8_t p, int32_t m, int32_t intensity) {
  const uint8_t *rgb = pictures.programpalette + p * 3;
  const int32_t r = std::min<int32_t>(rgb[0] + m * settings.lightr / intensity, 63);
  const int32_t g = std::min<int32_t>(rgb[1] + m * settings.lightg / intensity, 63);
  const int32_t b = std::min<int32_t>(rgb[2] + m * settings.lightb / intensity, 63);
  return tables.rgbtable[std::max(r, 0) * 4096 + std::max(g, 0) * 64 + std::max(b, 0)];
}

void paintspot(Poly *poly, const Light &light) {
  const LightFrame f = lightframe(poly, light);
  if (!takeslight(poly) || !poly->lightmap || !infront(poly, light)) return;
  const float D = static_cast<float>(light.distance);
  const float I = static_cast<float>(light.intensity);
  float lu = static_cast<float>(f.lx) * static_cast<float>(poly->texsize) / 900.0f -
             static_cast<float>(poly->uadd);
  float lv = static_cast<float>(f.ly) * static_cast<float>(poly->texsize) / 900.0f -
             static_cast<float>(poly->vadd);
  const float w = D - std::fabs(static_cast<float>(f.lz));
  const float amp = w * I / D;
  int32_t diam = clampedtrunc(w * 2 * static_cast<float>(poly->texsize) / 900.0f);
  if (diam <= 0 || w <= 0 || w > D || !poly->surface) return;

  restoresurface(poly);
  const int32_t level = poly->surflevel > 0 ? poly->surflevel : 1;
  diam /= level;
  lu /= static_cast<float>(level);
  lv /= static_cast<float>(level);
  const int32_t r = diam / 2;
  if (diam <= 0) return;
  const int32_t x0 = clampedtrunc(lu - static_cast<float>(r));
  const int32_t x1 = clampedtrunc(lu + static_cast<float>(r));
  const int32_t y0 = clampedtrunc(lv - static_cast<float>(r));
  const int32_t y1 = clampedtrunc(lv + static_cast<float>(r));
  // Row 0 and column 0 are never touched.
  const int32_t xa = std::max(x0, 1), xb = std::min(x1, poly->surfw);
  const int32_t ya = std::max(y0, 1), yb = std::min(y1, poly->surfh);
  for (int32_t y = ya; y < yb; y++) {
    const int32_t rowamp = static_cast<int32_t>(std::trunc(sinefifth(y - y0, diam) * amp));
    uint8_t *row = poly->surface + size_t(y) * poly->surfw;
    for (int32_t x = xa; x < xb; x++) {
      const int32_t m = static_cast<int32_t>(
          std::trunc(sinefifth(x - x0, diam) * static_cast<float>(rowamp)));
      row[x] = lightened(row[x], m, light.intensity);
    }
  }
}

}  // namespace

void dynamiclight(int light, Sector *sector) {
  if (!sector || light < 0 || light >= model.lightcount) return;
  const Light &l = model.lights[light];
  if (l.intensity <= 0 || l.distance <= 0) return;
  for (Poly *poly = sector->polys; poly; poly = poly->next)
    if (hasframe(poly)) paintspot(poly, l);
}
