// The editor's views: the textured view drawn by the portal renderer, the
// wire views from above, the front and the side, the mapping between world
// positions and view pixels, and moving a view's camera.
#pragma once

#include <cstdint>

#include "core/world.h"
#include "editor/windows.h"

struct ViewPixel {
  int32_t x = 0, y = 0;
};

// Pixel inside the buffer of the view being redrawn (its centre is the view
// constants' centre, its camera the one of the view redrawn last).
ViewPixel worldtoview(const Window *view, int32_t x, int32_t y, int32_t z);
// World position under a frame-buffer pixel of the view; the coordinate a
// wire view does not show comes from the camera of the view redrawn last.
Point viewtoworld(const Window *view, int32_t px, int32_t py);

// The sector's polys (or its sector-boundary polys) as outlines with vertex
// marks, all lights, and for the textured view its direction line.
void drawworldinview(const Window *view, const Sector *sector, uint8_t colour, bool bounds);
void drawviewcontent(Window *view);
void showcoords(const Window *window);
void mouselook(Window *textured);
void panview(Window *wire);
