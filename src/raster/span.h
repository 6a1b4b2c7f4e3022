// The span drawers of the back end: one listed poly's rows into the target.
#pragma once

#include "raster/framelist.h"

// One item's rows from..to (within its own), as the span drawers fill them.
void fillrows(const RasterTarget &target, const FrameItem &item, int from, int to);
