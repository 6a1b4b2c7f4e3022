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
