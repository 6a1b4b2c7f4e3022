// The back end reads only the RasterTarget captured when a list begins: a
// frame recorded, then filled after every global the target was captured from
// is cleared or changed, is the frame drawn with them in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "raster/raster.h"
#include "render/harness.h"
#include "render/record.h"
#include "world/loader.h"

using namespace rendertest;

namespace {

struct Picture {
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> depth;
  bool operator==(const Picture &) const = default;
};

Picture taken(const Frame &frame) {
  return {{video.frame, video.frame + size_t(frameview.framewidth) * frameview.frameheight},
          frame.depth};
}

// What the target was captured from, cleared or made different.
struct ClearedGlobals {
  uint8_t *const frame = video.frame;
  const uint32_t width = frameview.framewidth, height = frameview.frameheight;
  uint32_t *const depth = renderbuffers.depthbuffer;
  uint8_t *const shade = tables.shadetable, *const mix = tables.mixtable;
  ClearedGlobals() {
    video.frame = nullptr;
    setviewsize(7, 3);
    renderbuffers.depthbuffer = nullptr;
    tables.shadetable = tables.mixtable = nullptr;
  }
  ~ClearedGlobals() {
    video.frame = frame;
    setviewsize(int(width), int(height));
    renderbuffers.depthbuffer = depth;
    tables.shadetable = shade;
    tables.mixtable = mix;
  }
};

}  // namespace

TEST(RasterTarget, AFrameFilledAfterItsGlobalsAreClearedIsUnchanged) {
  const char *worlds[] = {"seethrough-portal", "markers", "mirror"};
  for (const char *world : worlds)
    for (int threads : {1, 4}) {
      Frame frame;
      frame.open(333, 217);
      loadlit(world);
      render.readouts = true;
      startbands(threads);
      std::fill(frame.depth.begin(), frame.depth.end(), 9u);
      beginframe(frametarget(), true);
      renderview();
      finishframe();
      const Picture drawn = taken(frame);
      ASSERT_LT(std::count(drawn.depth.begin(), drawn.depth.end(), 0u), long(drawn.depth.size()))
          << world;

      std::fill(video.frame, video.frame + drawn.pixels.size(), uint8_t(0x5a));
      std::fill(frame.depth.begin(), frame.depth.end(), 9u);
      beginframe(frametarget(), true);
      renderview();
      {
        const ClearedGlobals cleared;
        finishframe();
      }
      EXPECT_TRUE(taken(frame) == drawn) << world << ", " << threads << " threads";
      stopbands();
      frame.close();
    }
}
