/*
 * Does the display work that needs no graphics library: checking mode sizes, managing frame
 * memory, and copying and widening rows. A frame's rows are first copied into the screen, then
 * repeated into window rows when there is a separate window picture. present() runs the whole
 * sequence on one thread.
 */
#include "platform/display.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/state.h"

namespace platform {

int modescale(int width, int height, int scale, int (*fitting)(int, int)) {
  // A mode without pixels is refused by both back ends (X11 would open a
  // window of some default size instead).
  if (width <= 0 || height <= 0) return 0;
  if (scale < 0 || scale > MAXSCALE) return 0;
  // A fitting scale of 0 makes the product below 0 as well, so 0 is returned and the mode refused.
  if (scale == 0) scale = fitting(width, height);
  // Allegro sizes a bitmap as an int; a larger mode would wrap to a few bytes.
  if (static_cast<long long>(width) * scale * height * scale > INT_MAX) return 0;
  return scale;
}

int windowscale() { return platformstate.scale; }

FrameBuffer createframe(int width, int height) {
  FrameBuffer frame;
  // The product is taken in long long: 65536 x 65536 would wrap to 0 in 32 bits.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > INT_MAX) return frame;
  frame.pixels = new (std::nothrow) uint8_t[static_cast<size_t>(width) * height]();
  if (!frame.pixels) return frame;
  frame.pitch = width;
  frame.width = width;
  frame.height = height;
  return frame;
}

void destroyframe(FrameBuffer &frame) {
  delete[] frame.pixels;
  frame = FrameBuffer{};
}

void clearframe(const FrameBuffer &frame) {
  if (frame.pixels) std::memset(frame.pixels, 0, static_cast<size_t>(frame.pitch) * frame.height);
}

// With scale 2, the row 5 7 becomes 5 5 7 7 in out[0], which is then copied whole to out[1].
void widenrow(const uint8_t *row, int width, int scale, uint8_t *const *out) {
  uint8_t *first = out[0];
  if (scale == 1) {
    std::memcpy(first, row, width);
    return;
  }
  if (scale == 2) {
    for (int x = 0; x < width; x++) {
      first[2 * x] = row[x];
      first[2 * x + 1] = row[x];
    }
  } else {
    for (int x = 0; x < width; x++) std::memset(first + x * scale, row[x], scale);
  }
  for (int k = 1; k < scale; k++) std::memcpy(out[k], first, width * scale);
}

// At scale 3, screen row 5 fills window rows 15 to 17, so separate bands never write the same row.
void widenrows(Rows screen, Rows window, int y0, int y1) {
  for (int y = y0; y < y1; y++)
    widenrow(screen.line[y], screen.width, platformstate.scale,
             window.line + y * platformstate.scale);
}

void copyframerows(const FrameBuffer &frame, Rows screen, Rows window, int y0, int y1) {
  if (!screen.line || !frame.pixels) return;
  y0 = std::max(y0, 0);
  // Clipping to the smaller picture keeps both reads and writes in bounds; an empty range copies
  // nothing.
  y1 = std::min({y1, screen.height, int(frame.height)});
  const int width = std::min(screen.width, int(frame.width));
  for (int y = y0; y < y1; y++)
    std::memcpy(screen.line[y], frame.pixels + static_cast<size_t>(y) * frame.pitch, width);
  if (window.line) widenrows(screen, window, y0, y1);
}

void present(const FrameBuffer &frame) {
  presentrows(frame, 0, frame.height);
  beginpresent();
  finishrows(0, frame.height);
  showpresented();
}

}  // namespace platform
