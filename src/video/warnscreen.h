#pragma once

#include <cstdint>

// The warning screen a fresh configuration shows instead of running; ends the run.
[[noreturn]] void warnscreen();

// The pixel that bounces around the warning picture, off its non-zero pixels
// and the screen's edges.
struct BouncingPixel {
  int x = 150, y = 100;
  int dx = 1, dy = 1;
};

// One step on a screen addressed through the row offsets.
void bouncepixel(BouncingPixel &pixel, uint8_t *screen);
