// The portal renderer: what is drawn, in which window and in which order.
#pragma once

#include <cstdint>

#include "core/planes.h"
#include "core/world.h"
#include "render/window.h"

struct RenderState {
  Sector *viewsector = nullptr;  // the sector holding the viewpoint, found each frame
  Poly *aimpoly = nullptr;       // the poly the line of sight hits
  int32_t passcount = 0;
  bool mirrorparity = false;     // flips the orientation test inside a mirror
  bool readouts = true;          // the sector name and marker-square size on screen
};

constexpr int MAXPASSES = 15;  // sector passes per frame
extern RenderState render;

// Clears the renderer's state and the reflection state.
void resetrender();

Matrix viewmatrix(const Point &position, int pitch, int yaw, int roll);
Matrix objectmatrix(const PutObject *object);
void placepoly(Poly *poly, const PutObject *object, const Matrix &rotation);
void viewpoly(Poly *poly, const Matrix &view);

// One frame into the frame buffer (the caller cleared it and the depth buffer).
// Inside a frame list the caller opened (beginframe), the view is added to that
// list and drawn when the caller finishes it; otherwise it is drawn at once.
void renderview();
// The sector's polys drawn inside the window, and the passes its portals and
// mirrors open.
void rendersector(Sector *sector, const Matrix &view, const DrawingWindow &window);
