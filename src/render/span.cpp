// The three span drawers. Each row is set up once from the edge tables; the
// exact perspective division is made once per 16 pixels and u, v, depth and
// light advance linearly in fixed point in between.
#include <cmath>
#include <cstdint>

#include "light/tables.h"
#include "render/draw.h"
#include "render/window.h"
#include "video/video.h"

namespace {

constexpr int BLOCK = 16;

// Single-precision value to a 32-bit integer, toward zero; saturating where
// the original value does not fit.
inline int32_t truncint(float x) {
  if (!(x < 2147483648.0f)) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(x);
}

inline int32_t blockstep(int32_t from, int32_t to) {
  return static_cast<int32_t>((int64_t(to) - from) >> 4);
}

inline int32_t advance(int32_t value, int32_t step) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(step));
}

// One row's values after the set-up common to the three drawers.
struct Span {
  int32_t x1, x2;        // pixels x1 .. x2 - 1
  float uz, vz, wz;      // at x1
  float duz, dvz, dwz;   // per pixel
  int32_t light, dlight; // 8.8
};

bool setupspan(int row, bool withlight, Span &s) {
  const int32_t wl = drawing.rowwindow[row][0], wr = drawing.rowwindow[row][1];
  if (wl >= wr) return false;
  const EdgeSet &l = drawstate.left, &r = drawstate.right;
  s.x1 = truncint(l.x[row]);
  s.x2 = truncint(r.x[row]);
  if (!(s.x2 >= wl && s.x1 < wr)) return false;
  int32_t n = static_cast<int32_t>(int64_t(s.x2) - s.x1);
  if (n == 0) n = 1;
  const float fn = static_cast<float>(n);
  s.dwz = (r.wz[row] - l.wz[row]) / fn;
  s.duz = (r.uz[row] - l.uz[row]) / fn;
  s.dvz = (r.vz[row] - l.vz[row]) / fn;
  s.uz = l.uz[row];
  s.vz = l.vz[row];
  s.wz = l.wz[row];
  if (withlight) {
    s.light = l.light[row] * 256;
    s.dlight = static_cast<int32_t>((int64_t(r.light[row]) - l.light[row]) * 256 / n);
  } else {
    s.light = s.dlight = 0;
  }
  if (s.x2 > wr) s.x2 = wr + 1;
  if (s.x1 <= wl) {
    const int32_t k = wl - s.x1;
    s.uz += s.duz * k;
    s.vz += s.dvz * k;
    s.wz += s.dwz * k;
    s.light = advance(s.light, s.dlight * k);
    s.x1 = wl;
  }
  if (s.wz == 0) s.wz = 9555350;
  return true;
}

// 16.16 texture coordinate of a u/z (or v/z) at a 1/z, the form spanshade and
// spanblend use.
inline int32_t dividedcoordinate(float cz, float wz) { return truncint(cz * 65536.0f / wz); }
// The form spansurface uses.
inline int32_t reciprocalcoordinate(float cz, float wz) { return tofixed(cz * (1.0f / wz)); }

// Walks the row block by block; pixel(offset, u, v, light) writes one pixel
// after the depth test passed.
template <bool Surface, typename Pixel>
void drawspan(int row, Span &s, float guard, Pixel pixel) {
  uint32_t *depthrow = tables.depthbuffer + view.rowoffset[row];
  float uz = s.uz, vz = s.vz, wz = s.wz;
  if (Surface && wz > -0.0000001f && wz < 0.0000001f) wz = 1;
  auto coordinate = [](float cz, float w) {
    return Surface ? reciprocalcoordinate(cz, w) : dividedcoordinate(cz, w);
  };
  int32_t ustart = coordinate(uz, wz), vstart = coordinate(vz, wz);
  int32_t light = s.light;
  const float duz16 = s.duz * BLOCK, dvz16 = s.dvz * BLOCK, dwz16 = s.dwz * BLOCK;
  const uint32_t ddepth = static_cast<uint32_t>(tofixed(s.dwz * 256));
  int32_t x = s.x1;
  while (x < s.x2) {
    const int32_t count = s.x2 - x < BLOCK ? s.x2 - x : BLOCK;
    uint32_t depth = static_cast<uint32_t>(tofixed(wz * 256));
    uz += duz16;
    vz += dvz16;
    wz += dwz16;
    if (wz > -guard && wz < guard) wz = 1;
    const int32_t uend = coordinate(uz, wz), vend = coordinate(vz, wz);
    const int32_t du = blockstep(ustart, uend), dv = blockstep(vstart, vend);
    int32_t u = ustart, v = vstart;
    for (int32_t k = 0; k < count; k++, x++) {
      if (depthrow[x] < depth) {
        depthrow[x] = depth;
        pixel(x, u, v, light);
      }
      u = advance(u, du);
      v = advance(v, dv);
      light = advance(light, s.dlight);
      depth += ddepth;
    }
    ustart = uend;
    vstart = vend;
  }
}

inline int32_t clampto(int32_t value, int32_t size) {
  if (value > size - 1) value = size - 1;
  if (value < 0) value = 0;
  return value;
}

}  // namespace

void spanshade(int first, int last) {
  const uint8_t *texture = drawstate.texture, *shade = drawstate.shadebylevel;
  Span s;
  for (int row = first; row <= last; row++) {
    if (!setupspan(row, true, s)) continue;
    uint8_t *out = video.frame + view.rowoffset[row];
    if (s.dlight == 0) {
      // One light level along the whole span (unlit worlds light every corner alike).
      const uint8_t *level = shade + ((s.light >> 8) & 127) * 256;
      drawspan<false>(row, s, 0.0001f, [=](int32_t x, int32_t u, int32_t v, int32_t) {
        out[x] = level[texture[((v >> 16) & 127) * 128 + ((u >> 16) & 127)]];
      });
      continue;
    }
    drawspan<false>(row, s, 0.0001f, [=](int32_t x, int32_t u, int32_t v, int32_t light) {
      const uint8_t texel = texture[((v >> 16) & 127) * 128 + ((u >> 16) & 127)];
      out[x] = shade[((light >> 8) & 127) * 256 + texel];
    });
  }
}

void spansurface(Poly *poly, int first, int last) {
  const uint8_t *surface = poly->surface;
  const int32_t w = poly->surfw, h = poly->surfh;
  Span s;
  for (int row = first; row <= last; row++) {
    if (!setupspan(row, false, s)) continue;
    uint8_t *out = video.frame + view.rowoffset[row];
    drawspan<true>(row, s, 0.00001f, [=](int32_t x, int32_t u, int32_t v, int32_t) {
      out[x] = surface[clampto(v >> 16, h) * w + clampto(u >> 16, w)];
    });
  }
}

void spanblend(Poly *poly, int first, int last) {
  const uint8_t *surface = poly->surface, *mix = tables.mixtable;
  const int32_t w = poly->surfw, h = poly->surfh;
  Span s;
  for (int row = first; row <= last; row++) {
    if (!setupspan(row, false, s)) continue;
    uint8_t *out = video.frame + view.rowoffset[row];
    drawspan<false>(row, s, 0.0001f, [=](int32_t x, int32_t u, int32_t v, int32_t) {
      out[x] = mix[surface[clampto(v >> 16, h) * w + clampto(u >> 16, w)] * 256 + out[x]];
    });
  }
}
