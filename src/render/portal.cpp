#include "render/portal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/saturate.h"
#include "core/statusexit.h"
#include "render/clip.h"
#include "render/render.h"
#include "video/video.h"

namespace {

constexpr double NEARZ = 10;

// The winding of an outline is judged on its first three corners' screen
// positions divided by this (truncating): the system's own coarse grid.
constexpr int WINDINGGRID = 8;

// Integer projection; the products are taken in 64 bits so a far corner
// cannot overflow them, and a position beyond 32 bits stops at the limit.
void project(PortalVertex *v, int n) {
  for (int i = 0; i < n; i++) {
    const int64_t x = static_cast<int64_t>(std::trunc(v[i].rx));
    const int64_t y = static_cast<int64_t>(std::trunc(v[i].ry));
    const int64_t z = static_cast<int64_t>(std::trunc(v[i].rz));
    v[i].sx = saturatedint(x * render.view.scalex / z + render.view.centrex);
    v[i].sy = saturatedint(render.view.scaley * y / z + render.view.centrey);
  }
}

}  // namespace

bool facing(int x0, int y0, int x1, int y1, int x2, int y2) {
  return int64_t(x0 - x1) * (y2 - y1) - int64_t(y0 - y1) * (x2 - x1) > 0;
}

void scanedge(const PortalVertex &a, const PortalVertex &b, int side, const DrawingWindow &window,
              PortalState &area) {
  // Capped positions: differences in 64 bits, columns stopped at the limits.
  int64_t dy = int64_t(b.sy) - a.sy;
  if (dy == 0) dy = 1;
  const double slope = double(int64_t(b.sx) - a.sx) / double(dy);
  double x = a.sx;
  const int last = std::min(b.sy, window.windowbottom);
  int first = a.sy;
  if (a.sy < window.windowtop) {
    x += slope * double(int64_t(window.windowtop) - a.sy);
    first = window.windowtop;
  }
  for (int row = first; row <= last; row++) {
    area.portalrows[row][side] = saturatedint(std::trunc(x));
    x += slope;
  }
}

bool portalwindow(const Poly *poly, DrawingWindow &window, PortalState &area) {
  if (!complete(poly)) return false;
  if (poly->count > MAXCORNERS)
    statusexit("(portalwindow) portal %s has %d corners; at most %d can be drawn", poly->name,
               poly->count, MAXCORNERS);
  PortalVertex *v = area.clipped;
  const int n = clipnear(poly, NEARZ, v);
  if (n < 3) return false;
  project(v, n);

  // Seen from behind the outline winds the other way; a reflection reverses
  // the winding again.
  const int g = WINDINGGRID;
  const bool reversed =
      facing(v[0].sx / g, v[0].sy / g, v[1].sx / g, v[1].sy / g, v[2].sx / g, v[2].sy / g);
  if (reversed != render.mirrorparity) return false;

  const OutlineEnds ends = outlineends(v, n);
  int32_t minx = v[0].sx, maxx = v[0].sx;
  for (int i = 1; i < n; i++) {
    minx = std::min(minx, v[i].sx);
    maxx = std::max(maxx, v[i].sx);
  }
  const int32_t topy = v[ends.top].sy, bottomy = v[ends.bottom].sy;
  if (minx >= static_cast<int32_t>(render.view.framewidth) || maxx < 0 || topy == bottomy ||
      window.windowtop >= bottomy || topy >= window.windowbottom)
    return false;

  walkoutline(v, n, ends, [&](const PortalVertex &upper, const PortalVertex &lower, int side) {
    scanedge(upper, lower, side, window, area);
  });

  const int first = std::max(topy, window.windowtop);
  const int last = std::min(bottomy, window.windowbottom);
  int outleft = 0, outright = 0;
  for (int row = first; row <= last; row++) {
    int32_t *cols = area.portalrows[row];
    const int32_t wl = window.rowwindow[row][0], wr = window.rowwindow[row][1];
    int32_t left = std::min(cols[0], cols[1]), right = std::max(cols[0], cols[1]);
    left = std::max(left, wl);
    right = std::min(right, wr);
    if (right < wl) {
      left = right = 1;
      outleft++;
    }
    if (left > wr) {
      left = right = 1;
      outright++;
    }
    cols[0] = left;
    cols[1] = right;
  }
  const int rows = last - first - 1;
  if (!(outleft < rows && outright < rows)) return false;
  std::memcpy(window.rowwindow[first], area.portalrows[first],
              sizeof(int32_t) * 2 * (last - first + 1));
  window.windowtop = first;
  window.windowbottom = last;
  return true;
}
