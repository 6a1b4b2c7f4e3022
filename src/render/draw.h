// Filling one camera-space poly into the frame buffer: near clip, projection,
// outline walking into edge tables, and the span drawers with the depth test.
#pragma once

#include <cstdint>

#include "core/world.h"
#include "video/video.h"

// The loader takes at most this many corners per poly. Clipping against one
// plane emits at most two vertices per edge, so the clip storage below holds
// any poly up to this size; larger ones are refused with a message.
constexpr int MAXDRAWCORNERS = 40;
constexpr int MAXCLIPVERTICES = 2 * MAXDRAWCORNERS + 2;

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
};
extern DrawState drawstate;

int32_t roundint(float x);
int32_t tofixed(float x);

void drawpoly(Poly *poly);
void edgesetup(const ClipVertex &upper, const ClipVertex &lower, EdgeSet &set);
void spanshade(int first, int last);
void spansurface(Poly *poly, int first, int last);
void spanblend(Poly *poly, int first, int last);
void buildsurface(Poly *poly, int level);

// The level (1, 2, 4 or 8) a poly's surface is built at, from its average depth.
int detaillevel(const Poly *poly);
