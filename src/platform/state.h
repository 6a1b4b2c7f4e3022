// What both back ends keep alike, and the helpers they share (internal to
// src/platform). The build links one back end, from src/platform/allegro or
// src/platform/headless, into each program.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/input.h"

namespace platform {

struct PlatformState {
  bool initialised = false;
  bool keyboardremoved = false;
  int scale = 1;                         // window pixels per screen pixel each way
  int offsetx = 0, offsety = 0;          // window pixels left and above the frame
  int mickeyrestx = 0, mickeyresty = 0;  // window-pixel motion not yet a screen pixel
  uint8_t dac[768] = {};
};
extern PlatformState platformstate;

// Rows of 8-bit pixels: row y starts at line[y] and holds width pixels.
struct Rows {
  uint8_t *const *line = nullptr;
  int width = 0, height = 0;
};

// The scale a mode of width x height asks for, scale 0 made `fitting`'s
// choice; 0 when the mode is refused (no pixels, a scale out of range, or more
// pixels than an int counts).
int modescale(int width, int height, int scale, int (*fitting)(int width, int height));

// Row `row` of a picture widened into the scale rows out[0..scale-1], each
// pixel a scale-wide run.
void widenrow(const uint8_t *row, int width, int scale, uint8_t *const *out);
// Screen rows [y0, y1) widened into the window picture at the current scale.
void widenrows(Rows screen, Rows window, int y0, int y1);
// Rows [y0, y1) of the frame copied into the screen and, when there is a
// window picture, widened into it.
void copyframerows(const FrameBuffer &frame, Rows screen, Rows window, int y0, int y1);

// The pointer and its motion from window pixels to screen pixels; motion
// keeps what is short of a whole screen pixel for the next read.
MouseState screenmouse(int windowx, int windowy, int buttons);
void screenmickeys(int windowmx, int windowmy, int *mx, int *my);

// Every back end's end of shutdown: the platform is down, the workers stopped.
void endplatform();

}  // namespace platform
