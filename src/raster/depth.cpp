/*
 * Manages the shared depth buffer; clearing rereads the size from frameview, so a larger frame
 * needs a new allocation first.
 */
#include "raster/depth.h"

#include <algorithm>
#include <cstddef>

#include "core/buffers.h"
#include "video/video.h"

RenderBuffers renderbuffers;

static size_t depthentries() {
  return static_cast<size_t>(frameview.framewidth) * frameview.frameheight;
}

void allocatedepthbuffer() {
  renderbuffers.depthbuffer = allocatetable<uint32_t>(depthentries(), "depth buffer");
}

void cleardepthbuffer() {
  if (renderbuffers.depthbuffer) std::fill_n(renderbuffers.depthbuffer, depthentries(), 0u);
}

// The null left behind makes a later clear do nothing and a repeated free harmless.
void freedepthbuffer() {
  delete[] renderbuffers.depthbuffer;
  renderbuffers.depthbuffer = nullptr;
}
