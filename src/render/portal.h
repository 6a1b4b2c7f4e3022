// Portal outlines on the screen: the window a portal or mirror leaves open.
#pragma once

#include <cstdint>

#include "core/world.h"
#include "render/clip.h"
#include "render/window.h"
#include "video/video.h"

struct PortalVertex {
  double rx = 0, ry = 0, rz = 0;
  int32_t sx = 0, sy = 0;
};

// portalwindow's work area: the clip vertices and the outline's columns by
// row. The walk that opens a frame's portal windows keeps one for all of them
// and clears the rows its frame has.
struct PortalState {
  int32_t portalrows[MAXROWS][2];
  PortalVertex clipped[MAXCLIPVERTICES];
};

// Whether the corners (x0, y0), (x1, y1), (x2, y2) wind counter-clockwise on
// the screen (y down): the outline of a poly seen from behind.
bool facing(int x0, int y0, int x1, int y1, int x2, int y2);
// One outline edge into the work area's portalrows, within the window's rows.
void scanedge(const PortalVertex &upper, const PortalVertex &lower, int side,
              const DrawingWindow &window, PortalState &area);
// Whether the outline of the camera-space poly leaves a usable window inside
// the given one, which is then narrowed to it (rows and columns); false leaves
// the window as it was.
bool portalwindow(const Poly *poly, DrawingWindow &window, PortalState &area);
