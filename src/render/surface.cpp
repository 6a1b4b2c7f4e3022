// Lit surfaces: a poly's texture combined once with its light grid at a
// reduced resolution, and kept until the level or the lighting changes.
#include "render/surface.h"

#include <cstdint>
#include <new>

#include "core/settings.h"
#include "core/statusexit.h"
#include "light/tables.h"
#include "raster/raster.h"
#include "render/draw.h"
#include "video/pcx.h"

namespace {

void allocatesurface(Poly *poly, int level) {
  retiresurface(poly->surface);  // a frame list being written may still point at it
  poly->surface = nullptr;
  poly->surfw = poly->maxu / level;
  poly->surfh = poly->maxv / level;
  const int64_t bytes = (int64_t(poly->surfw) + 5) * (int64_t(poly->surfh) + 5);
  if (poly->surfw < 0 || poly->surfh < 0 || bytes > INT32_MAX)
    statusexit("(buildsurface) poly %s has a surface of %dx%d texels, too large", poly->name,
               poly->surfw, poly->surfh);
  poly->surface = new (std::nothrow) uint8_t[bytes]();
  if (!poly->surface) statusexit("(buildsurface) Memory Problem : Not enough memory for surfaces!");
  poly->surflevel = level;
}

// One light channel across a grid cell: a left and a right value stepping
// down the rows, and a value stepping across each row.
struct Channel {
  float left, right, dleft, dright, value, step;

  void start(const uint8_t *map, int gridu, int i, int j, int dv) {
    const uint8_t c1 = map[i * gridu + j], c2 = map[i * gridu + j + 1];
    const uint8_t c3 = map[(i + 1) * gridu + j], c4 = map[(i + 1) * gridu + j + 1];
    left = c1;
    right = c2;
    dleft = static_cast<float>(static_cast<int8_t>(c3 - c1)) / dv;
    dright = static_cast<float>(static_cast<int8_t>(c4 - c2)) / dv;
  }
  void startrow(int du) {
    value = left;
    step = static_cast<float>(roundint(right - left) / du);
  }
  void nextcolumn() { value += step; }
  void nextrow() {
    left += dleft;
    right += dright;
  }
};

uint8_t saturate(float channel, uint8_t base) {
  const uint8_t sum = static_cast<uint8_t>(roundint(channel) + base);
  return sum > 63 ? 63 : sum;
}

uint8_t shadelevel(float intensity) {
  const int32_t level = roundint(intensity) & 255;
  return static_cast<uint8_t>(level > 127 ? 127 : level);
}

}  // namespace

void buildsurface(Poly *poly, int level) {
  if (!poly->lightmap) return;
  if (!poly->surface) {
    allocatesurface(poly, level);
  } else {
    if (poly->surflevel == level && !poly->relight) return;
    allocatesurface(poly, level);
  }

  const uint8_t *texture = pictures.texturesheet + poly->texture * TEXTURESIZE;
  const uint8_t *shade = tables.shadetable, *palette = pictures.programpalette;
  const bool coloured = settings.docoloredlight && poly->lmr && poly->lmg && poly->lmb;
  const int gu = poly->gridu, gv = poly->gridv;
  const int32_t w = poly->surfw, h = poly->surfh;
  uint8_t *surface = poly->surface;

  for (int i = 0; i + 1 < gv; i++) {
    const int ra = i * h / (gv - 1), rb = (i + 1) * h / (gv - 1);
    const int dv = rb - ra == 0 ? 1 : rb - ra;
    for (int j = 0; j + 1 < gu; j++) {
      const int ca = j * w / (gu - 1), cb = (j + 1) * w / (gu - 1);
      const int du = cb - ca == 0 ? 1 : cb - ca;
      Channel in{}, red{}, green{}, blue{};
      in.start(poly->lightmap, gu, i, j, dv);
      if (coloured) {
        red.start(poly->lmr, gu, i, j, dv);
        green.start(poly->lmg, gu, i, j, dv);
        blue.start(poly->lmb, gu, i, j, dv);
      }
      for (int v = ra; v <= rb; v++) {
        in.startrow(du);
        if (coloured) red.startrow(du), green.startrow(du), blue.startrow(du);
        uint8_t *out = surface + v * w;
        const uint8_t *texrow = texture + ((v * level) & 127) * 128;
        for (int u = ca; u <= cb; u++) {
          const uint8_t t = texrow[(u * level) & 127];
          uint8_t p = shade[t * 128 + shadelevel(in.value)];
          if (coloured) {
            const uint8_t *rgb = palette + p * 3;
            const uint8_t r = saturate(red.value, rgb[0]);
            const uint8_t g = saturate(green.value, rgb[1]);
            const uint8_t b = saturate(blue.value, rgb[2]);
            p = tables.rgbtable[r * 4096 + g * 64 + b];
            red.nextcolumn(), green.nextcolumn(), blue.nextcolumn();
          }
          out[u] = p;
          in.nextcolumn();
        }
        in.nextrow();
        if (coloured) red.nextrow(), green.nextrow(), blue.nextrow();
      }
    }
  }
  poly->relight = 0;
}
