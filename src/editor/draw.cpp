/*
 * Breaks lines and rectangles down into single pixels: both rectangle functions go through
 * drawline, which hands each pixel to plot, where clipping and the write into the frame happen. A
 * shape may therefore lie partly or wholly outside the frame.
 */
#include "editor/draw.h"

#include "video/video.h"

static void plot(int16_t x, int16_t y, uint8_t colour) {
  if (x < 0 || y < 0) return;
  if (static_cast<uint32_t>(x) >= frameview.framewidth ||
      static_cast<uint32_t>(y) >= frameview.frameheight)
    return;
  video.frame[frameview.rowoffset[y] + x] = colour;
}

// Steps one pixel at a time along the longer axis; the error term moves the
// other coordinate whenever it reaches the longer count.
void drawline(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  if (!video.frame) return;
  const int16_t dx = static_cast<int16_t>(x2 - x1), dy = static_cast<int16_t>(y2 - y1);
  const int16_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // The counts include both end points, so a single point gives 1 and 1 and still draws one pixel.
  // From (0,0) to (5,2) nx is 6 and ny is 3: the error reaches 6 on every second pixel, y steps
  // there, and the last pixel lands on (5,2).
  const int16_t nx = static_cast<int16_t>((dx < 0 ? -dx : dx) + 1);
  const int16_t ny = static_cast<int16_t>((dy < 0 ? -dy : dy) + 1);
  int16_t x = x1, y = y1, error = 0;
  if (nx >= ny) {
    for (int16_t i = 0; i < nx; i++) {
      plot(x, y, colour);
      error = static_cast<int16_t>(error + ny);
      if (error >= nx) {
        error = static_cast<int16_t>(error - nx);
        y = static_cast<int16_t>(y + sy);
      }
      x = static_cast<int16_t>(x + sx);
    }
  } else {
    for (int16_t i = 0; i < ny; i++) {
      plot(x, y, colour);
      error = static_cast<int16_t>(error + nx);
      if (error >= ny) {
        error = static_cast<int16_t>(error - ny);
        x = static_cast<int16_t>(x + sx);
      }
      y = static_cast<int16_t>(y + sy);
    }
  }
}

void drawrect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  drawline(x1, y1, x2, y1, colour);
  drawline(x2, y1, x2, y2, colour);
  drawline(x2, y2, x1, y2, colour);
  drawline(x1, y2, x1, y1, colour);
}

void fillrect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  // The counter is wider than the coordinates: with y2 at 32767 an int16_t row could never pass it
  // and the loop would not end.
  for (int32_t row = y1; row <= y2; row++)
    drawline(x1, static_cast<int16_t>(row), x2, static_cast<int16_t>(row), colour);
}

int32_t imin(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t imax(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t between(int32_t v, int32_t a, int32_t b) { return imin(a, b) <= v && v <= imax(a, b); }
