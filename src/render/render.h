// The portal renderer: what is drawn, in which window and in which order.
#pragma once

#include <cstdint>

#include "core/planes.h"
#include "core/world.h"
#include "raster/raster.h"
#include "render/window.h"
#include "video/video.h"

// Where a view is seen from: the eye and the three angles.
struct Camera {
  Point position;
  int pitch = 0, yaw = 0, roll = 0;
};

struct RenderState {
  ViewShape view;                // the constants of the frame being drawn
  Point eye;                     // where it is seen from
  Sector *viewsector = nullptr;  // the sector holding the eye, found each frame
  Poly *aimpoly = nullptr;       // the poly the line of sight hits
  bool aimheld = false;          // aimpoly was chosen by other means: not looked for again
  int32_t passcount = 0;
  bool mirrorparity = false;  // flips the orientation test inside a mirror
  bool readouts = true;       // the sector name and marker-square size on screen
};

constexpr int MAXPASSES = 15;  // sector passes per frame
extern RenderState render;

// Clears the renderer's state and the reflection state; single polys and
// portals drawn without a view take the frame buffer's view constants.
void resetrender();

Matrix viewmatrix(const Point &position, int pitch, int yaw, int roll);
Matrix objectmatrix(const PutObject *object);
void placepoly(Poly *poly, const PutObject *object, const Matrix &rotation);
void viewpoly(Poly *poly, const Matrix &view);

// The viewer's camera: the viewpoint and its angles.
Camera viewercamera();
// The world seen from the camera into the target (the caller cleared its
// depth rows), with the target's view constants. Inside a frame list the
// caller opened for that target (beginframe), the view is added to the list
// and drawn when the caller finishes it; otherwise it is drawn at once.
void renderview(const Camera &camera, const RasterTarget &target);
// The viewer's camera into the frame buffer.
void renderview();
