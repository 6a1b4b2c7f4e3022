#include "render/draw.h"
#include "render/surface.h"

#include <cmath>
#include <cstdint>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/settings.h"
#include "core/statusexit.h"
#include "light/tables.h"
#include "render/clip.h"
#include "render/render.h"
#include "render/window.h"
#include "video/pcx.h"
#include "video/video.h"

DrawState drawstate;

// Both bounds are inclusive: a 320 by 200 view gives rows 0 to 199, each with columns 0 to 319.
void openfullwindow(DrawingWindow &window) {
  window.windowtop = 0;
  const ViewShape &shape = render.view;
  window.windowbottom = static_cast<int32_t>(shape.frameheight) - 1;
  for (uint32_t r = 0; r < shape.frameheight && r < MAXROWS; r++) {
    window.rowwindow[r][0] = 0;
    window.rowwindow[r][1] = static_cast<int32_t>(shape.framewidth) - 1;
  }
}

// The source runs colour by colour, the copy level by level: colour 5 at level 3 moves from 5 *
// 128 + 3 = 643 to 3 * 256 + 5 = 773. Only the table's address is compared, so new contents at the
// same address are copied only after shadesource has been reset.
void turnshadetable() {
  const uint8_t *shade = tables.shadetable;
  if (drawstate.shadesource == shade) return;
  drawstate.shadesource = shade;
  if (!shade) return;
  for (int c = 0; c < 256; c++)
    for (int l = 0; l < 128; l++) drawstate.shadebylevel[l * 256 + c] = shade[c * 128 + l];
}

namespace {

// Clipping leaves no vertex with rz below this, so the divisions by rz in project and edgesetup
// cannot meet zero.
constexpr double NEARZ = 50;

// Average depths beyond which a lit surface is built at half, a quarter and an
// eighth of the texture's resolution (the system's own distances).
constexpr int32_t HALFDETAILDEPTH = 3000;
constexpr int32_t QUARTERDETAILDEPTH = 6000;
constexpr int32_t EIGHTHDETAILDEPTH = 9000;

void project(ClipVertex *v, int n, bool lit, int level) {
  const ViewShape &shape = render.view;
  const float cx = static_cast<float>(shape.centrex), cy = static_cast<float>(shape.centrey);
  const float sx = static_cast<float>(shape.scalex), sy = static_cast<float>(shape.scaley);
  for (int i = 0; i < n; i++) {
    const float rx = static_cast<float>(v[i].rx), ry = static_cast<float>(v[i].ry),
                rz = static_cast<float>(v[i].rz);
    v[i].sx = roundint(cx + rx * sx / rz);
    v[i].sy = roundint(cy + ry * sy / rz);
    // A lit poly is drawn from a surface built at 1/level of the texture's size, so its
    // coordinates shrink alike: u = 64 at level 4 becomes 16. Unlit polys read the texture itself
    // and keep theirs.
    if (lit) {
      v[i].u /= level;
      v[i].v /= level;
    }
  }
}

}  // namespace

int detaillevel(const Poly *poly) {
  // The sum is kept in 64 bits: corners far out add up past the 32-bit range.
  int64_t acc = 0;
  for (int i = 0; i < poly->count; i++)
    acc = static_cast<int64_t>(std::trunc(poly->points[i]->rz + static_cast<double>(acc)));
  // The corner count must not be zero here.
  const int64_t avg = acc / poly->count;
  int level = 1;
  // The limits are exclusive and a later test overrides an earlier one: 6500 sets 2 and then 4,
  // while exactly 6000 stays at 2.
  if (avg > HALFDETAILDEPTH) level = 2;
  if (avg > QUARTERDETAILDEPTH) level = 4;
  if (avg > EIGHTHDETAILDEPTH) level = 8;
  return level;
}

// Screen positions are capped at the 32-bit limits, so their differences and
// the rows skipped above the window are taken in 64 bits.
void edgesetup(const ClipVertex &a, const ClipVertex &b, int side, OutlineRow *rows,
               const DrawingWindow &window) {
  const int last = std::min(b.sy, window.windowbottom);
  const int first = std::max(a.sy, window.windowtop);
  if (first > last) return;
  int64_t dy = int64_t(b.sy) - a.sy;
  if (dy == 0) dy = 1;
  const float fdy = static_cast<float>(dy);
  const float wa = 1.0f / static_cast<float>(a.rz), wb = 1.0f / static_cast<float>(b.rz);
  const float ua = static_cast<float>(a.u) * wa, va = static_cast<float>(a.v) * wa;
  const float ub = static_cast<float>(b.u) * wb, vb = static_cast<float>(b.v) * wb;
  const float dx = static_cast<float>(int64_t(b.sx) - a.sx) / fdy;
  const float dw = (wb - wa) / fdy, du = (ub - ua) / fdy, dv = (vb - va) / fdy;
  // The light moves by at most its own range over the edge's rows.
  const int32_t dl = static_cast<int32_t>((int64_t(b.light) - a.light) * 65536 / dy);

  float x = static_cast<float>(a.sx), w = wa, u = ua, v = va;
  int32_t light = int32_t(a.light) * 65536;
  if (a.sy < window.windowtop) {
    const int64_t skip = int64_t(window.windowtop) - a.sy;
    const float fskip = static_cast<float>(skip);
    x += dx * fskip;
    w += dw * fskip;
    u += du * fskip;
    v += dv * fskip;
    light = static_cast<int32_t>(light + dl * skip);
  }
#if defined(__SSE2__)
  // x, u/z, v/z and 1/z stepped side by side: each lane adds as the scalar
  // step would, and a row's four values go out in one store.
  __m128 at = _mm_setr_ps(x, u, v, w);
  const __m128 step = _mm_setr_ps(dx, du, dv, dw);
  for (int row = first; row <= last; row++) {
    EdgeSide &e = rows[row].side[side];
    _mm_storeu_ps(&e.x, at);
    e.light = light >> 16;
    at = _mm_add_ps(at, step);
    light += dl;
  }
#else
  for (int row = first; row <= last; row++) {
    EdgeSide &e = rows[row].side[side];
    e.x = x;
    e.uz = u;
    e.vz = v;
    e.wz = w;
    e.light = light >> 16;
    x += dx;
    w += dw;
    u += du;
    v += dv;
    light += dl;
  }
#endif
}

void drawpoly(Poly *poly, const DrawingWindow &window, DrawArea &area) {
  if (!complete(poly)) return;
  if (poly->count > MAXCORNERS)
    statusexit("(drawpoly) poly %s has %d corners; at most %d can be drawn", poly->name,
               poly->count, MAXCORNERS);
  if (poly->texture < 0 || poly->texture >= TEXTURECOUNT)
    statusexit("(drawpoly) poly %s uses texture %d; the texture sheet holds 0 to %d", poly->name,
               poly->texture, TEXTURECOUNT - 1);
  area.texture = pictures.texturesheet + poly->texture * TEXTURESIZE;

  if (settings.editor) {
    const uint8_t light = poly == render.aimpoly ? 32 : 63;
    for (int i = 0; i < poly->count; i++) poly->points[i]->light = light;
  }
  const int level = detaillevel(poly);
  const bool lit = poly->lightmap != nullptr;

  ClipVertex *v = area.clipped;
  const int n = clipnear(poly, NEARZ, v);
  if (n < 3) return;
  project(v, n, lit, level);

  const OutlineEnds ends = outlineends(v, n);
  const int topy = v[ends.top].sy, bottomy = v[ends.bottom].sy;
  if (topy == bottomy || window.windowtop >= bottomy || topy >= window.windowbottom) return;

  walkoutline(v, n, ends, [&](const ClipVertex &upper, const ClipVertex &lower, int side) {
    edgesetup(upper, lower, side, area.rows, window);
  });

  const int first = std::max(topy, window.windowtop);
  const int last = std::min(bottomy, window.windowbottom);
  // A mirror is never drawn itself (its reflection is a pass of its own).
  if (ismirror(poly)) return;
  PolyRecording rows(area, first, last, window);
  if (!rows.visible()) return;

  if (!lit) {
    turnshadetable();
    rows.draw(FillKind::Shade, area.texture, 0, 0);
    return;
  }
  buildsurface(poly, level);
  const bool blend = poly->type == POLY_SEETHROUGH_PORTAL || poly->type == POLY_SEETHROUGH;
  rows.draw(blend ? FillKind::Blend : FillKind::Surface, poly->store.surface, poly->surfw,
            poly->surfh);
}
