#include <gtest/gtest.h>

#include "render/harness.h"

using namespace rendertest;

namespace {

// Single spans fed straight into the drawers through the edge tables.
struct SpanBounds : testing::Test {
  Frame frame;
  Poly poly;
  uint8_t surface[100] = {};

  void SetUp() override {
    frame.open(320, 240);
    poly.surface = surface;
    poly.surfw = 5;
    poly.surfh = 5;
  }
  void TearDown() override {
    poly.surface = nullptr;  // the poly does not own this test's surface
    frame.close();
  }
  void row(int r, float left, float right, float wz, float uzleft, float uzright) {
    EdgeSet &l = drawstate.left, &rt = drawstate.right;
    l.x[r] = left, rt.x[r] = right;
    l.wz[r] = rt.wz[r] = wz;
    l.uz[r] = uzleft, rt.uz[r] = uzright;
    l.vz[r] = rt.vz[r] = 0;
    l.light[r] = rt.light[r] = 10;
  }
};

// After a block's advance a 1/z strictly inside (-g, g) becomes 1, with the
// bound taken as the decimal value: the nearest float to it lies inside.
TEST_F(SpanBounds, OneOverZJustInsideTheGuardBecomesOne) {
  const struct {
    const char *drawer;
    bool lit;
    float wz;
  } cases[] = {{"spanshade", false, 0.0001f}, {"spansurface", true, 0.00001f}};
  for (const auto &c : cases) {
    row(10, 0, 64, c.wz, 0, 0);
    if (!c.lit) {
      drawstate.texture = pictures.texturesheet;
      turnshadetable();
      spanshade(10, 10, frame.window);
    } else {
      spansurface(&poly, 10, 10, frame.window);
    }
    EXPECT_EQ(frame.depth[view.rowoffset[10] + 16], uint32_t(tofixed(256.0f))) << c.drawer;
  }
}

// The per-pixel texture step is the 32-bit difference of the block's ends,
// shifted by 4, even when the end coordinate saturated.
TEST_F(SpanBounds, BlockStepWrapsIn32Bits) {
  for (int i = 0; i < 5; i++) surface[i] = uint8_t(10 + i);
  row(10, 0, 20, 1, -16000, 46000);
  spansurface(&poly, 10, 10, frame.window);
  const int32_t ustart = -16000 * 65536;
  const int32_t du = int32_t(uint32_t(INT32_MAX) - uint32_t(ustart)) >> 4;
  for (int k = 0; k < 16; k++) {
    const int32_t u = int32_t(uint32_t(ustart) + uint32_t(du) * k);
    const int su = std::clamp(u >> 16, 0, 4);
    EXPECT_EQ(frame.at(k, 10), 10 + su) << "pixel " << k;
  }
}

}  // namespace
