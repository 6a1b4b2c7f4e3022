// What the poly drawer and the portal window do alike: clipping a camera-space
// poly against a near plane z = nearz (the drawer also carries texture
// coordinates and light, the window the position only), and walking the
// projected outline from its top corner down to its bottom one.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/world.h"

// Clipping against one plane emits at most two vertices per edge, so this
// holds any poly of up to MAXCORNERS corners; larger ones are refused with a
// message before they are clipped.
constexpr int MAXCLIPVERTICES = 2 * MAXCORNERS + 2;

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

// The corners with the smallest and the largest sy (the first of equals).
struct OutlineEnds {
  int top = 0, bottom = 0;
};

template <typename Vertex>
OutlineEnds outlineends(const Vertex *v, int n) {
  OutlineEnds ends;
  for (int i = 1; i < n; i++) {
    if (v[i].sy < v[ends.top].sy) ends.top = i;
    if (v[i].sy > v[ends.bottom].sy) ends.bottom = i;
  }
  return ends;
}

// Calls edge(upper, lower, side) for each edge from the top corner down to the
// bottom one: first going backwards through the corners (side 0), then forwards
// (side 1).
template <typename Vertex, typename Edge>
void walkoutline(const Vertex *v, int n, OutlineEnds ends, Edge edge) {
  for (int i = ends.top; i != ends.bottom;) {
    const int j = i == 0 ? n - 1 : i - 1;
    edge(v[i], v[j], 0);
    i = j;
  }
  for (int i = ends.top; i != ends.bottom;) {
    const int j = i == n - 1 ? 0 : i + 1;
    edge(v[i], v[j], 1);
    i = j;
  }
}
