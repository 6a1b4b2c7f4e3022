// Perspective texturing, depth and pitch checked against values worked out
// from the geometry alone: where a point of the world lands on a 320 x 240
// screen (256 columns and 235 rows per unit of x or y over depth, centre 160,
// 120), and which texel of a floor lies there.
#include <gtest/gtest.h>

#include <cmath>

#include "render/harness.h"

using namespace rendertest;

namespace {

struct Perspective : OneRoom {
  uint32_t depthat(int x, int y) const { return frame.depth[frameview.rowoffset[y] + x]; }
};

// A floor 500 below the eye from z = 1175 to z = far and x = -1175 to 1175,
// with texsize 900: one texel per world unit. Its texture frame looks down
// onto it, so u runs along -z and v along -x, each 0 at the floor's far and
// right edges: u = far - z and v = 1175 - x.
//
// A point of the floor at depth z is on row 120 + 500 * 235 / z: the near edge
// on row 220, a far edge at 2350 on row 170, and row r shows depth
// 117500 / (r - 120). Along a row the depth is constant; screen column c shows
// x = (c - 160) * z / 256.
Poly *floorpoly(Sector *sector, int texture, int far = 2350, int near = 1175) {
  Poly *p = face(sector, "floor", 1, texture, at(-1175, 500, near), at(1175, 500, near),
                 at(1175, 500, far), at(-1175, 500, far), at(0, 0, 1500));
  p->texsize = 900;
  texturespace(p);
  return p;
}

double depthofrow(int row) { return 117500.0 / (row - 120); }

TEST_F(Perspective, ARecedingFloorShowsTheTexelColumnOfEachRowsDepth) {
  // The floor from z = 1175, and the floor from z = 10, which the drawer
  // clips at z = 50 (row 2470, far below the frame): the clipped corners
  // carry u = 2350 - 50, so every row shows the same texels as before.
  for (int near : {1175, 10}) {
    frame.clearframe();
    camera(0, 0, 0);
    draw(floorpoly(sector, TEX_U, 2350, near));
    // Rows where u = 2350 - 117500 / (r - 120) is at least 0.1 from a whole
    // texel. Drawn affinely (u linear in the row) row 195 would show texel 75
    // instead of 15, row 210 texel 44 instead of 20.
    for (int row : {172, 175, 179, 185, 190, 195, 200, 205, 210, 217}) {
      const double u = 2350 - depthofrow(row);
      const int texel = static_cast<int>(std::floor(u)) % 128;
      for (int x : {40, 100, 160, 161, 230, 280})
        EXPECT_EQ(frame.at(x, row), texel) << x << "," << row << " near " << near;
    }
  }
}

TEST_F(Perspective, ARecedingFloorShowsTheTexelRowOfEachColumnsX) {
  // The far edge's row, where the edge's ends lie on whole columns
  // (160 -+ 1175 * 256 / far): every pixel of it shows the x its column
  // stands for.
  const struct {
    int far, row, left, right;
  } cases[] = {{2350, 170, 32, 288}, {4700, 145, 96, 224}};
  for (const auto &c : cases) {
    frame.clearframe();
    camera(0, 0, 0);
    Poly *p = floorpoly(sector, TEX_V, c.far);
    draw(p);
    const double z = depthofrow(c.row);
    ASSERT_EQ(z, c.far);
    int checked = 0;
    for (int x = c.left; x < c.right; x += 3) {
      const double v = 1175 - (x - 160) * z / 256;
      if (std::abs(v - std::round(v)) < 0.1) continue;  // too near a texel boundary to tell
      EXPECT_EQ(frame.at(x, c.row), static_cast<int>(std::floor(v)) % 128) << x << "," << c.row;
      checked++;
    }
    EXPECT_GT(checked, 30) << c.row;
    EXPECT_EQ(frame.at(c.left - 1, c.row), 0) << c.row;
    EXPECT_EQ(frame.at(c.right, c.row), 0) << c.row;
  }
}

TEST_F(Perspective, TheDepthOfAFloorPixelIsTwoToTheTwentyFourOverItsDepth) {
  camera(0, 0, 0);
  draw(floorpoly(sector, TEX_U));
  for (int row : {170, 171, 185, 200, 219})
    for (int x : {40, 77, 160, 250, 287}) {  // the far edge's row is columns 32 to 287
      EXPECT_NEAR(double(depthat(x, row)), 16777216.0 / depthofrow(row), 1.0) << x << "," << row;
    }
  EXPECT_EQ(depthat(160, 169), 0u) << "beyond the far edge nothing is drawn";
  EXPECT_EQ(frame.at(160, 169), 0);
}

// A floor 20 below the eye from z = 10 to z = 2350, lit 127 at its near edge
// and 0 at its far one, in a colour that shows its light level. The drawer
// cuts it at z = 50, 40 / 2340 of the way along its sides, where the light is
// 127 - 127 * 40 / 2340 = 124.8, truncated to 124. The cut lies on row
// 120 + 20 * 235 / 50 = 214 and the far edge on row 122 (20 * 235 / 2350 = 2),
// and the light runs linearly down the rows between them.
TEST_F(Perspective, LightAtTheNearPlanesCutIsInterpolatedAlongTheCutEdges) {
  camera(0, 0, 0);
  Poly *p = face(sector, "floor", 1, flattexture(18), at(-1175, 20, 10), at(1175, 20, 10),
                 at(1175, 20, 2350), at(-1175, 20, 2350), at(0, 0, 1500));
  for (int i = 0; i < 4; i++) p->points[i]->light = p->points[i]->z == 10 ? 127 : 0;
  draw(p);
  for (int row : {130, 168, 200, 214}) {
    const double light = 124.0 * (row - 122) / 92;
    EXPECT_NEAR(frame.at(160, row), light, 1.0) << row;
  }
  EXPECT_EQ(frame.at(160, 215), 0) << "below the cut nothing is drawn";
}

// A wall at z = 1000 from -300 to 300 both ways, seen with the eye pitched.
// Pitch p (sine s, cosine c of p * 3.1415 / 1024) turns the forward direction
// to (0, -s, c); the screen's downward direction is then (0, c, s), so a point
// (x, y, z) is seen at depth z * c - y * s, on row 120 + 235 * (y * c + z * s)
// / depth and column 160 + 256 * x / depth, rounded.
struct Corner {
  double row, left, right;  // the row of a horizontal edge, and its two ends
};

Corner edgeat(int pitch, int y) {
  const double angle = pitch * 3.1415 / 1024, s = std::sin(angle), c = std::cos(angle);
  const double depth = 1000 * c - y * s;
  return {120 + 235 * (y * c + 1000 * s) / depth, 160 - 256 * 300 / depth, 160 + 256 * 300 / depth};
}

TEST_F(Perspective, APitchedWallsCornersLandOnTheRowsItsAngleGives) {
  const struct {
    const char *rule;
    int pitch;
    int top, bottom;  // rows, worked out with edgeat and written down
  } cases[] = {
      {"looking down 40 units: the wall rises, its top edge nearer", 2008, 17, 160},
      {"looking up 40 units: the wall sinks, its bottom edge nearer", 40, 80, 223},
  };
  for (const auto &c : cases) {
    frame.clearframe();
    camera(0, 0, 0, 0, c.pitch);
    draw(face(sector, "wall", 1, flattexture(3), at(-300, -300, 1000), at(300, -300, 1000),
              at(300, 300, 1000), at(-300, 300, 1000), at(0, 0, 0)));
    const Corner top = edgeat(c.pitch, -300), bottom = edgeat(c.pitch, 300);
    ASSERT_EQ(std::lround(top.row), c.top) << c.rule;
    ASSERT_EQ(std::lround(bottom.row), c.bottom) << c.rule;
    // The drawn rows: the top edge's row to the bottom edge's, in the middle column.
    int first = -1, last = -1;
    for (int y = 0; y < 240; y++)
      if (frame.at(160, y) == flat(3)) {
        if (first < 0) first = y;
        last = y;
      }
    EXPECT_EQ(first, c.top) << c.rule;
    EXPECT_EQ(last, c.bottom) << c.rule;
    // The top edge's row runs between its rounded ends, the right one exclusive.
    const int left = static_cast<int>(std::lround(top.left)),
              right = static_cast<int>(std::lround(top.right));
    EXPECT_EQ(frame.at(left, c.top), flat(3)) << c.rule;
    EXPECT_EQ(frame.at(right - 1, c.top), flat(3)) << c.rule;
    EXPECT_EQ(frame.at(left - 1, c.top), 0) << c.rule;
    EXPECT_EQ(frame.at(right, c.top), 0) << c.rule;
    // The bottom edge's row, a pixel inside and outside its ends.
    EXPECT_EQ(frame.at(static_cast<int>(bottom.left) + 2, c.bottom), flat(3)) << c.rule;
    EXPECT_EQ(frame.at(static_cast<int>(bottom.right) - 2, c.bottom), flat(3)) << c.rule;
    EXPECT_EQ(frame.at(static_cast<int>(bottom.left) - 1, c.bottom), 0) << c.rule;
    EXPECT_EQ(frame.at(static_cast<int>(bottom.right) + 2, c.bottom), 0) << c.rule;
  }
}

}  // namespace
