// Filling one camera-space poly into the frame buffer: near clip, projection,
// outline walking into edge tables, and the span drawers with the depth test.
#pragma once

#include <cstdint>

#include "core/saturate.h"
#include "core/world.h"
#include "raster/raster.h"
#include "render/clip.h"
#include "render/record.h"
#include "render/surface.h"
#include "render/window.h"
#include "video/video.h"

struct ClipVertex {
  double rx = 0, ry = 0, rz = 0;
  int32_t sx = 0, sy = 0;
  int8_t light = 0;
  double u = 0, v = 0;
};

// drawpoly's work area: the clip vertices, the outline's two sides by row and
// the poly's texture. The walk that draws a frame's polys keeps one for all
// of them.
struct DrawArea {
  OutlineRow rows[MAXROWS];
  ClipVertex clipped[MAXCLIPVERTICES];
  const uint8_t *texture = nullptr;  // the current poly's texture
};

struct DrawState {
  // The shade table turned over, level * 256 + colour: along a span the level
  // changes slowly and the colour quickly, so lookups stay in one 256-byte row.
  alignas(64) uint8_t shadebylevel[128 * 256];  // read by the bands: a cache line of its own
  const uint8_t *shadesource = nullptr;
};
extern DrawState drawstate;

// The camera-space poly, inside the window.
void drawpoly(Poly *poly, const DrawingWindow &window, DrawArea &area);
// Copies the shade table into shadebylevel when it is not the table last copied.
void turnshadetable();
// The outline edge from upper down to lower as side 0 or 1 of the rows it
// crosses inside the window's rows.
void edgesetup(const ClipVertex &upper, const ClipVertex &lower, int side, OutlineRow *rows,
               const DrawingWindow &window);

// The level (1, 2, 4 or 8) a poly's surface is built at, from its average depth.
int detaillevel(const Poly *poly);
