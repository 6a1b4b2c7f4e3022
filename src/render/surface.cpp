// Lit surfaces: a poly's texture combined once with its light grid at a
// reduced resolution. The surface of every level a poly is drawn at is kept
// until the lighting changes, or until the memory budget wants it back.
#include "render/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "light/tables.h"
#include "raster/raster.h"
#include "render/draw.h"
#include "render/spot.h"
#include "video/pcx.h"

namespace {

// A buffer the store gives back: a frame list being written may still point at it.
void retirebytes(uint8_t *&buffer, size_t &bytes) {
  retiresurface(buffer);
  forgetsurfacebytes(bytes);
  buffer = nullptr;
  bytes = 0;
}

void retireclean(Poly *poly, int index) {
  SurfaceStore &s = poly->store;
  if (s.cleanseen >= 0 && levelindex(s.cleanseen) == index) s.cleanseen = -1;
  retirebytes(s.clean[index], s.bytes[index]);
}

void retirespotcopy(Poly *poly, int k) {
  SurfaceStore &s = poly->store;
  retirebytes(s.spotted[k], s.spottedbytes[k]);
  s.spottedlevel[k] = 0;
  s.painted[k] = SpotMark{};
}

void retirespotted(Poly *poly) {
  for (int k = 0; k < SPOTCOPIES; k++) retirespotcopy(poly, k);
  poly->store.spot = SpotMark{};
}

bool spotcopy(const SurfaceStore &s, const uint8_t *p) {
  if (!p) return false;
  for (const uint8_t *c : s.spotted)
    if (p == c) return true;
  return false;
}

// A surface handed in from outside the store is the caller's own; once the
// poly no longer draws it, it goes.
void retireforeign(Poly *poly) {
  SurfaceStore &s = poly->store;
  if (s.surface && !instore(s, s.surface)) retiresurface(s.surface);
  s.surface = nullptr;
}

void retireall(Poly *poly) {
  retireforeign(poly);
  for (int i = 0; i < SURFACELEVELS; i++) retireclean(poly, i);
  retirespotted(poly);
  poly->store.freed = false;
}

// Copies the square the last spot painted back from the clean surface.
void unpaint(const Poly *poly, uint8_t *spotted, const uint8_t *clean, const SpotMark &spot) {
  if (spot.diam <= 0) return;
  const SpotSquare c = spotsquare(poly, spot);
  if (c.xa >= c.xb) return;
  for (int32_t y = c.ya; y < c.yb; y++) {
    const size_t at = size_t(y) * poly->surfw + size_t(c.xa);
    std::memcpy(spotted + at, clean + at, size_t(c.xb - c.xa));
  }
}

void setlevel(Poly *poly, int level) {
  poly->surfw = poly->maxu / level;
  poly->surfh = poly->maxv / level;
  const int64_t bytes = (int64_t(poly->surfw) + 5) * (int64_t(poly->surfh) + 5);
  if (poly->surfw < 0 || poly->surfh < 0 || bytes > INT32_MAX)
    statusexit("(buildsurface) poly %s has a surface of %dx%d texels, too large", poly->name,
               poly->surfw, poly->surfh);
  poly->surflevel = level;
}

void fillsurface(const Poly *poly, int level, uint8_t *surface);

// The clean surface of the poly's level, built unless the store keeps it.
uint8_t *cleansurface(Poly *poly) {
  SurfaceStore &s = poly->store;
  const int level = poly->surflevel, index = levelindex(level);
  const size_t bytes = surfacesize(poly, level);
  if (s.clean[index] && s.bytes[index] == bytes) return s.clean[index];
  if (s.clean[index]) retireclean(poly, index);
  s.clean[index] = newsurfacebytes(bytes, "buildsurface");
  s.bytes[index] = bytes;
  fillsurface(poly, level, s.clean[index]);
  return s.clean[index];
}

// A surface freed for memory made again: the clean one, and the spot painted
// into a copy of it when it had one.
void remakesurface(Poly *poly) {
  SurfaceStore &s = poly->store;
  s.surface = cleansurface(poly);
  s.freed = false;
  if (s.spot.diam <= 0) return;
  const SpotMark spot = s.spot;
  spotclean(poly);
  paintmark(poly, spot);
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

namespace {

void fillsurface(const Poly *poly, int level, uint8_t *surface) {
  const uint8_t *texture = pictures.texturesheet + poly->texture * TEXTURESIZE;
  const uint8_t *shade = tables.shadetable, *palette = pictures.programpalette;
  const bool coloured = settings.docoloredlight && poly->lmr && poly->lmg && poly->lmb;
  const int gu = poly->gridu, gv = poly->gridv;
  const int32_t w = poly->maxu / level, h = poly->maxv / level;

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
}

}  // namespace

void buildsurface(Poly *poly, int level) {
  if (!poly->lightmap) return;
  SurfaceStore &s = poly->store;
  const bool current = (s.surface || s.freed) && poly->surflevel == level;
  if (current && !poly->relight) {
    if (s.freed) remakesurface(poly);
  } else {
    if (poly->relight) retireall(poly);
    retireforeign(poly);
    setlevel(poly, level);
    s.freed = false;
    s.surface = cleansurface(poly);
    poly->relight = 0;
  }
  s.drawn[levelindex(level)] = surfacememory.clock;
}

namespace {

// Surfaces drawn within this many frames are never freed, so a view that needs
// more than the budget costs memory rather than a rebuild every frame.
constexpr uint32_t RECENTFRAMES = 8;

struct Held {
  uint32_t drawn;
  Poly *poly;
  int index;
};

// The clean surfaces the world's polys hold, least recently drawn first.
std::vector<Held> heldsurfaces() {
  std::vector<Held> held;
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *sector = w->sectors; sector; sector = sector->next)
      for (Poly *poly = sector->polys; poly; poly = poly->next)
        for (int i = 0; i < SURFACELEVELS; i++)
          if (poly->store.clean[i]) held.push_back({poly->store.drawn[i], poly, i});
  std::sort(held.begin(), held.end(),
            [](const Held &a, const Held &b) { return a.drawn < b.drawn; });
  return held;
}

// Frees one clean surface. The one the poly is drawn from goes with its spot
// copy, and is made again from the light maps (and the spot it had) when
// next drawn.
void freeheld(Poly *poly, int index) {
  SurfaceStore &s = poly->store;
  const bool drawing = index == levelindex(poly->surflevel) &&
                       (s.surface == s.clean[index] || spotcopy(s, s.surface));
  if (drawing) {
    const SpotMark spot = spotcopy(s, s.surface) ? s.spot : SpotMark{};
    retirespotted(poly);
    s.spot = spot;
    s.freed = true;
    s.surface = nullptr;
  } else {
    for (int k = 0; k < SPOTCOPIES; k++)
      if (s.spotted[k] && levelindex(s.spottedlevel[k]) == index) retirespotcopy(poly, k);
  }
  retireclean(poly, index);
}

}  // namespace

void agesurfaces() {
  surfacememory.clock++;
  const int64_t budget = int64_t(settings.surfacebudget) * 1024 * 1024;
  if (budget <= 0 || surfacememory.bytes <= budget) return;
  if (surfacememory.clock < surfacememory.nextsweep) return;
  const int64_t target = budget / 4 * 3;
  for (const Held &h : heldsurfaces()) {
    if (surfacememory.bytes <= target || h.drawn + RECENTFRAMES > surfacememory.clock) break;
    freeheld(h.poly, h.index);
  }
  // Still over the budget by what was drawn lately: the next sweep waits
  // until those surfaces may have aged.
  if (surfacememory.bytes > budget) surfacememory.nextsweep = surfacememory.clock + RECENTFRAMES;
}

void spotclean(Poly *poly) {
  SurfaceStore &s = poly->store;
  const int index = levelindex(poly->surflevel);
  const size_t bytes = (size_t(poly->surfw) + 5) * (size_t(poly->surfh) + 5);
  // The surface has been made again since the spot last saw it, so it is clean:
  // it becomes the clean copy (a surface handed in from outside joins the store).
  if (s.cleanseen != poly->surflevel) {
    if (s.surface != s.clean[index]) {
      if (s.clean[index]) retirebytes(s.clean[index], s.bytes[index]);
      s.clean[index] = s.surface;
      s.bytes[index] = bytes;
      countsurfacebytes(bytes);
    }
    s.cleanseen = poly->surflevel;
  }
  const uint8_t *clean = s.clean[index];
  // Not the copy painted last: a frame still being filled may be drawing it.
  const int k = (s.spotcopy + 1) % SPOTCOPIES;
  if (s.spotted[k] && s.spottedlevel[k] == poly->surflevel && s.spottedbytes[k] == bytes) {
    unpaint(poly, s.spotted[k], clean, s.painted[k]);
  } else {
    if (s.spotted[k]) retirebytes(s.spotted[k], s.spottedbytes[k]);
    s.spotted[k] = newsurfacebytes(bytes, "dynamiclight");
    s.spottedbytes[k] = bytes;
    s.spottedlevel[k] = poly->surflevel;
    std::memcpy(s.spotted[k], clean, bytes);
  }
  s.painted[k] = SpotMark{};
  s.spot = SpotMark{};
  s.spotcopy = k;
  s.surface = s.spotted[k];
}
