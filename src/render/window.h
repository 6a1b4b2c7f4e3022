// The drawing window: the rows that may be drawn and, per row, the inclusive
// column range. The portal walk narrows it; the span drawers obey it.
#pragma once

#include <cstdint>

#include "video/video.h"

struct DrawingWindow {
  int32_t windowtop = 0;
  int32_t windowbottom = 0;
  // left, right; a row whose left is not smaller than its right draws nothing.
  int32_t rowwindow[MAXROWS][2] = {};
};
extern DrawingWindow drawing;

// Every row of the frame, every column.
void openfullwindow();
