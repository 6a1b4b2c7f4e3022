// Clipping a camera-space poly against a near plane z = nearz, shared by the
// poly drawer (which also carries texture coordinates and light) and the portal
// window (which needs the position only).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/world.h"

// Walks the edges (p[i], p[i+1]), the last closing to p[0]; a corner is outside
// when rz <= nearz. In-in emits p[i+1], in-out the crossing, out-in the
// crossing then p[i+1]. Returns the number of vertices written.
template <typename Vertex>
int clipnear(const Poly *poly, double nearz, Vertex *out) {
  constexpr bool textured = requires(Vertex v) { v.u; };
  int n = 0;
  const int count = poly->count;
  for (int i = 0; i < count; i++) {
    const Point &a = *poly->points[i];
    const Point &b = *poly->points[(i + 1) % count];
    const bool ain = a.rz > nearz, bin = b.rz > nearz;
    if (ain != bin) {
      const double t = (nearz - a.rz) / (b.rz - a.rz);
      Vertex &c = out[n++];
      c.rx = a.rx + t * (b.rx - a.rx);
      c.ry = a.ry + t * (b.ry - a.ry);
      c.rz = nearz;
      if constexpr (textured) {
        c.u = a.u + t * (b.u - a.u);
        c.v = a.v + t * (b.v - a.v);
        c.light = static_cast<int8_t>(std::trunc(a.light + t * (b.light - a.light)));
      }
    }
    if (bin) {
      Vertex &c = out[n++];
      c.rx = b.rx, c.ry = b.ry, c.rz = b.rz;
      if constexpr (textured) {
        c.u = b.u, c.v = b.v;
        c.light = static_cast<int8_t>(b.light);
      }
    }
  }
  return n;
}
