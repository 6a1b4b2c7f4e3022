// Filling one camera-space poly into the frame buffer: near clip, projection,
// outline walking into edge tables, and the span drawers with the depth test.
#pragma once

#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "core/world.h"
#include "render/clip.h"
#include "render/window.h"
#include "video/video.h"

struct ClipVertex {
  double rx = 0, ry = 0, rz = 0;
  int32_t sx = 0, sy = 0;
  int8_t light = 0;
  double u = 0, v = 0;
};

// One side of the outline, by row.
struct EdgeSet {
  float x[MAXROWS];
  float uz[MAXROWS];
  float vz[MAXROWS];
  float wz[MAXROWS];  // 1/z
  int32_t light[MAXROWS];
};

struct DrawState {
  EdgeSet left, right;
  ClipVertex clipped[MAXCLIPVERTICES];
  const uint8_t *texture = nullptr;  // the current poly's texture
  // The shade table turned over, level * 256 + colour: along a span the level
  // changes slowly and the colour quickly, so lookups stay in one 256-byte row.
  alignas(64) uint8_t shadebylevel[128 * 256];  // read by the bands: a cache line of its own
  const uint8_t *shadesource = nullptr;
};
extern DrawState drawstate;

// Nearest integer, ties to even; values beyond 32 bits saturate.
inline int32_t roundint(float x) {
  if (!(x < 2147483648.0f)) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
#if defined(__SSE__)
  return _mm_cvtss_si32(_mm_set_ss(x));  // the default rounding mode: nearest, ties to even
#else
  return static_cast<int32_t>(std::lrintf(x));
#endif
}

// 16.16 fixed point, rounded as roundint.
inline int32_t tofixed(float x) { return roundint(x * 65536.0f); }

// The camera-space poly, inside the window.
void drawpoly(Poly *poly, const DrawingWindow &window);
// Copies the shade table into shadebylevel when it is not the table last copied.
void turnshadetable();
void edgesetup(const ClipVertex &upper, const ClipVertex &lower, EdgeSet &set,
               const DrawingWindow &window);
void spanshade(int first, int last, const DrawingWindow &window);
void spansurface(const Poly *poly, int first, int last, const DrawingWindow &window);
void spanblend(const Poly *poly, int first, int last, const DrawingWindow &window);
void buildsurface(Poly *poly, int level);
// A new frame for the surfaces: when they hold more than the budget
// ("surfacebudget"), those least recently drawn are freed.
void agesurfaces();

// The level (1, 2, 4 or 8) a poly's surface is built at, from its average depth.
int detaillevel(const Poly *poly);
