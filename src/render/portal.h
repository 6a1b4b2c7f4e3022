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

struct PortalState {
  int32_t portalrows[MAXROWS][2] = {};
  PortalVertex clipped[MAXCLIPVERTICES];
};
extern PortalState portals;

int facing(int x0, int y0, int x1, int y1, int x2, int y2);
// One outline edge into portalrows, within the window's rows.
void scanedge(const PortalVertex &upper, const PortalVertex &lower, int side,
              const DrawingWindow &window);
// 1 when the outline of the camera-space poly leaves a usable window inside
// the given one, which is then narrowed to it (rows and columns); 0 leaves the
// window as it was.
int portalwindow(const Poly *poly, DrawingWindow &window);
