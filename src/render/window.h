// The drawing window: the rows that may be drawn and, per row, the inclusive
// column range. The portal walk hands each sector pass a window of its own
// (a portal narrows a copy of the window it was seen through); the drawers
// obey the window they are given.
#pragma once

#include <cstdint>

#include "video/video.h"

struct DrawingWindow {
  int32_t windowtop = 0;
  int32_t windowbottom = 0;
  // left, right; a row whose left is not smaller than its right draws nothing.
  int32_t rowwindow[MAXROWS][2] = {};
};

// Every row of the frame, every column.
void openfullwindow(DrawingWindow &window);
