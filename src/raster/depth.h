// The depth buffer: one 32-bit entry per frame pixel at rowoffset[y] + x,
// holding the 1/z of the nearest pixel drawn there (0 is infinitely far).
#pragma once

#include <cstdint>

struct RenderBuffers {
  uint32_t *depthbuffer = nullptr;  // framewidth x frameheight
};
extern RenderBuffers renderbuffers;

// framewidth x frameheight zeroed entries; a failed allocation ends the run.
void allocatedepthbuffer();
void cleardepthbuffer();
void freedepthbuffer();
