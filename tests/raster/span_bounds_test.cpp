#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    poly.store.surface = surface;
    poly.surfw = 5;
    poly.surfh = 5;
  }
  void TearDown() override {
    poly.store.surface = nullptr;  // the poly does not own this test's surface
    frame.close();
  }
  void row(int r, float left, float right, float wz, float uzleft, float uzright) {
    EdgeSide &l = frame.area->rows[r].side[0], &rt = frame.area->rows[r].side[1];
    l.x = left, rt.x = right;
    l.wz = rt.wz = wz;
    l.uz = uzleft, rt.uz = uzright;
    l.vz = rt.vz = 0;
    l.light = rt.light = 10;
  }
};

// After a block's advance the new 1/z keeps its own value however far away
// the block is (down to the smallest 1/z a world can make); only values all
// but zero become 1. The block starting at pixel 16 holds that depth.
TEST_F(SpanBounds, FarBlocksKeepTheirOwnDepth) {
  const struct {
    float wz;
    uint32_t depth;
  } values[] = {
      {0.01f, uint32_t(tofixed(0.01f * 256))},      // 100 units
      {0.0001f, uint32_t(tofixed(0.0001f * 256))},  // 10,000 units
      {0.00001f, uint32_t(tofixed(0.00001f * 256))},
      {0.000001f, uint32_t(tofixed(0.000001f * 256))},
      {1.3e-10f, uint32_t(tofixed(1.3e-10f * 256))},  // past the 32-bit coordinate range
      {1e-13f, uint32_t(tofixed(256.0f))},            // all but zero: 1
      {-1e-13f, uint32_t(tofixed(256.0f))},
  };
  const char *drawers[] = {"spanshade", "spansurface", "spanblend"};
  for (const auto &v : values)
    for (const char *drawer : drawers) {
      frame.clearframe();
      row(10, 0, 64, v.wz, 0, 0);
      const std::string which = drawer;
      if (which == "spanshade") {
        frame.area->texture = pictures.texturesheet;
        turnshadetable();
        spanshade(*frame.area, 10, 10, frame.window);
      } else if (which == "spansurface") {
        spansurface(*frame.area, &poly, 10, 10, frame.window);
      } else {
        spanblend(*frame.area, &poly, 10, 10, frame.window);
      }
      EXPECT_EQ(frame.depth[frameview.rowoffset[10] + 16], v.depth) << drawer << " 1/z " << v.wz;
    }
}

// The edge walk may leave a row's sides either way round: the row is drawn
// from its left side whichever side that is. Every value differs between the
// sides, so a side's value taken from the other shows in the pixels or the
// depth.
TEST_F(SpanBounds, ARowDrawsTheSameWithItsSidesEitherWayRound) {
  for (int k = 0; k < 25; k++) surface[k] = uint8_t(40 + 7 * k);
  const EdgeSide left{30, 0.0f, 0.0f, 0.01f, 5}, right{250, 0.05f, 0.04f, 0.02f, 55};
  const char *drawers[] = {"spanshade", "spansurface", "spanblend"};
  for (const std::string which : drawers) {
    std::vector<uint8_t> pixels[2];
    std::vector<uint32_t> depth[2];
    for (int swapped = 0; swapped < 2; swapped++) {
      frame.clearframe();
      for (int r = 9; r <= 11; r++) {
        frame.area->rows[r].side[swapped] = left;
        frame.area->rows[r].side[1 - swapped] = right;
      }
      if (which == "spanshade") {
        frame.area->texture = pictures.texturesheet;
        turnshadetable();
        spanshade(*frame.area, 9, 11, frame.window);
      } else if (which == "spansurface") {
        spansurface(*frame.area, &poly, 9, 11, frame.window);
      } else {
        spanblend(*frame.area, &poly, 9, 11, frame.window);
      }
      for (int r = 9; r <= 11; r++)
        for (int x = 0; x < 320; x++) {
          pixels[swapped].push_back(uint8_t(frame.at(x, r)));
          depth[swapped].push_back(frame.depth[frameview.rowoffset[r] + x]);
        }
    }
    EXPECT_NE(depth[0][100], 0u) << which << ": the row is drawn";
    EXPECT_EQ(depth[0][10], 0u) << which << ": left of the row stays empty";
    EXPECT_EQ(pixels[0], pixels[1]) << which;
    EXPECT_EQ(depth[0], depth[1]) << which;
  }
}

// A wall receding along the row: 1/z falls from 0.0002 at pixel 0 to 0.00004
// at pixel 64, crossing 10,000 units between the boundaries at 32 and 48. The
// block at 48 keeps its own depth, about 2^24 * 0.00008.
TEST_F(SpanBounds, ARecedingRowKeepsItsDepthPastTenThousandUnits) {
  row(10, 0, 64, 0.0002f, 0, 0);
  frame.area->rows[10].side[1].wz = 0.00004f;
  frame.area->texture = pictures.texturesheet;
  turnshadetable();
  spanshade(*frame.area, 10, 10, frame.window);
  EXPECT_NEAR(double(frame.depth[frameview.rowoffset[10] + 32]), 16777216 * 0.00012, 1.5);
  EXPECT_NEAR(double(frame.depth[frameview.rowoffset[10] + 48]), 16777216 * 0.00008, 1.5);
}

// A row's last, shorter block takes its texture steps from a boundary past
// the row's end. Past a near block that boundary's 1/z becomes 1 when it falls
// under the drawer's bound (0.0001 for spanblend), as it always has; past a far
// block it keeps its own value. Row 0..20, u/z constant, 1/z linear, every
// value exact in single precision; pixels 16..19 are the last block, and the
// surface column su = u >> 16 (clamped to 0..4) shows in each.
TEST_F(SpanBounds, TheLastBlocksEndPastTheRow) {
  const struct {
    const char *what;
    float wzleft, wzright, uz;
    int columns[4];
  } cases[] = {
      // 1/z 2^-6 at 0, 2^-7 + 2^-16 at 16, 2^-15 at 32. u at 16 is
      // 3 * 2^-7 * 65536 / (2^-7 + 2^-16) = 196224, the end 1536 / 1, so the step
      // is (1536 - 196224) >> 4 = -12168: columns 2.99, 2.81, 2.62, 2.44.
      {"near block, end under the bound",
       0.015625f,
       3 * 0.001953125f + 5 * 0.000003814697265625f,
       3 * 0.0078125f,
       {2, 2, 2, 2}},
      // 1/z 2^-15 all along, u/z 3 * 2^-15: u is 3 * 65536 everywhere.
      {"far block", 0.000030517578125f, 0.000030517578125f, 3 * 0.000030517578125f, {3, 3, 3, 3}},
  };
  for (int i = 0; i < 5; i++) surface[i] = uint8_t(10 + i);
  for (const auto &c : cases) {
    frame.clearframe();
    row(10, 0, 20, c.wzleft, c.uz, c.uz);
    frame.area->rows[10].side[1].wz = c.wzright;
    spanblend(*frame.area, &poly, 10, 10, frame.window);
    for (int k = 0; k < 4; k++)
      EXPECT_EQ(frame.at(16 + k, 10), mixof(10 + c.columns[k], 0)) << c.what << " pixel " << 16 + k;
  }
}

// The per-pixel texture step is the 32-bit difference of the block's ends,
// shifted by 4, even when the end coordinate saturated. Worked by hand: u/z
// runs from -16000 to 46000 over 20 pixels at 1/z = 1, so the block starts at
// u = -16000 * 65536 = -1048576000 and ends at 33600 * 65536, past 2^31:
// saturated to 2147483647. Their difference, 3196059647, wraps to -1098907649
// in 32 bits, and shifted by 4 gives a step of -68681729: u falls from
// -1048576000 to -2078801935 at pixel 15, every pixel left of the surface
// (texel column 0). A step taken from the unwrapped difference (+199753727)
// would reach column 4 (clamped) from pixel 6 on.
TEST_F(SpanBounds, BlockStepWrapsIn32Bits) {
  for (int i = 0; i < 5; i++) surface[i] = uint8_t(10 + i);
  row(10, 0, 20, 1, -16000, 46000);
  spansurface(*frame.area, &poly, 10, 10, frame.window);
  for (int k = 0; k < 16; k++) EXPECT_EQ(frame.at(k, 10), 10) << "surface pixel " << k;

  // The same row through a texture whose texel is its column: columns wrap at
  // 128, so pixel k shows ((-1048576000 - 68681729 k) >> 16) & 127.
  const int columns[16] = {0, 103, 79, 55, 31, 7, 111, 87, 63, 39, 15, 119, 95, 71, 47, 23};
  frame.clearframe();
  frame.area->texture = pictures.texturesheet + TEX_U * TEXTURESIZE;
  turnshadetable();
  spanshade(*frame.area, 10, 10, frame.window);
  for (int k = 0; k < 16; k++) EXPECT_EQ(frame.at(k, 10), columns[k]) << "texture pixel " << k;
}

// A block read from the surface is clamped to the surface's edges pixel by
// pixel unless its every pixel lies inside. A row of one block at 1/z = 1, u
// and v in texels at the row's two ends (all exact; the block's end lies at
// pixel 16, past a shorter row's end): texel (c, r) of a surface 5 wide and 4
// high is 1 + 10 r + c, and the rows past it hold 99, so a read past any edge
// shows.
TEST_F(SpanBounds, BlocksReachingPastTheSurfaceAreClamped) {
  const struct {
    const char *what;
    int length;
    float u0, u1, v0, v1;
  } cases[] = {
      {"inside", 16, 0, 5, 0.5f, 0.5f},
      {"past the right edge", 16, 0, 6, 0, 0},
      {"the last pixel just past the right edge", 16, 1.25f, 5.25f, 0, 0},
      {"past the left edge", 16, 3, -1, 1.5f, 1.5f},
      {"past the bottom edge", 16, 2, 2, 3, 5},
      {"across the bottom right corner", 16, 4, 5.5f, 3.5f, 4.5f},
      {"the last pixel just past the bottom edge", 16, 0.5f, 0.5f, 0.25f, 4.25f},
      {"a short row past the right edge", 10, 0, 7.5f, 0, 0},
      {"a short row inside", 10, 0, 2.5f, 3, 3},
  };
  poly.surfh = 4;
  for (int i = 0; i < 100; i++) surface[i] = 99;
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 5; c++) surface[r * 5 + c] = uint8_t(1 + 10 * r + c);
  for (const auto &c : cases)
    for (const bool blend : {false, true}) {
      frame.clearframe();
      row(10, 0, float(c.length), 1, c.u0, c.u1);
      frame.area->rows[10].side[0].vz = c.v0;
      frame.area->rows[10].side[1].vz = c.v1;
      if (blend) spanblend(*frame.area, &poly, 10, 10, frame.window);
      else spansurface(*frame.area, &poly, 10, 10, frame.window);
      const auto fixed = [&](float from, float to, int k) {
        return int32_t((from + (to - from) * k / c.length) * 65536);
      };
      const int32_t u = fixed(c.u0, c.u1, 0), du = (fixed(c.u0, c.u1, 16) - u) >> 4;
      const int32_t v = fixed(c.v0, c.v1, 0), dv = (fixed(c.v0, c.v1, 16) - v) >> 4;
      for (int k = 0; k < c.length; k++) {
        const int column = std::clamp((u + k * du) >> 16, 0, 4);
        const int line = std::clamp((v + k * dv) >> 16, 0, 3);
        const int texel = 1 + 10 * line + column;
        EXPECT_EQ(frame.at(k, 10), blend ? mixof(texel, 0) : texel)
            << c.what << (blend ? " blended" : "") << " pixel " << k;
      }
    }
}

}  // namespace
