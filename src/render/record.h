// What the front end hands the back end: the target a frame of the frame
// buffer is filled into, and the drawn polys' rows recorded into the frame list.
#pragma once

#include <cstdint>

#include "core/world.h"
#include "raster/raster.h"
#include "render/window.h"

// Pixels of width x height (rows back to back), the depth buffer and the
// tables as the back end reads them, for a frame list about to be begun.
RasterTarget targetfor(uint8_t *pixels, int width, int height);
// The same for the frame buffer at its view's size.
RasterTarget frametarget();

struct DrawArea;

// The rows first..last of the work area's outline, drawn from its texture with
// vertex light, or from the poly's surface (blended over the frame for
// spanblend). Outside an open frame list they are filled at once.
void spanshade(const DrawArea &area, int first, int last, const DrawingWindow &window);
void spansurface(const DrawArea &area, const Poly *poly, int first, int last,
                 const DrawingWindow &window);
void spanblend(const DrawArea &area, const Poly *poly, int first, int last,
               const DrawingWindow &window);

// drawpoly's recording of one poly: the rows first..last of the work area's
// outline, as the edge setup left them, written into the list in one pass
// (each row's sides ordered there), then either kept under the item that
// draw() adds or taken back when the poly is not drawn after all. Outside an
// open frame list the poly is filled at once, when the recording ends.
class PolyRecording {
 public:
  PolyRecording(const DrawArea &area, int first, int last, const DrawingWindow &window);
  PolyRecording(const PolyRecording &) = delete;
  PolyRecording &operator=(const PolyRecording &) = delete;
  ~PolyRecording();
  // Whether enough of the rows reach into the window for the poly to be drawn.
  bool visible() const;
  // The rows drawn from the texture with vertex light (Shade) or from the
  // surface (Surface, Blend).
  void draw(FillKind kind, const uint8_t *pixels, int32_t surfw, int32_t surfh);

 private:
  const bool own;
  const int first, last;
  WrittenRows rows;
  bool drawn = false;
};
