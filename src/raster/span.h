// The span drawers of the back end: one listed poly's rows into the target.
#pragma once

#include "raster/framelist.h"

// How a full block that lies wholly in front of what was drawn is written:
// Packed works out its texel addresses several pixels at a time (on
// processors with the vector instructions; elsewhere it is PixelByPixel),
// PixelByPixel one pixel after another. Both write the same bytes.
enum class BlockWrites { Packed, PixelByPixel };

// One item's rows from..to (within its own), as the span drawers fill them.
void fillrows(const RasterTarget &target, const FrameItem &item, int from, int to,
              BlockWrites writes = BlockWrites::Packed);
