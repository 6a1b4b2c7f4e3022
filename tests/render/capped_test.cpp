// Screen positions capped at the 32-bit limits: edges, spans, the detail
// level and the portal outline keep their geometry instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/planes.h"
#include "render/harness.h"
#include "render/portal.h"
#include "world/loader.h"

using namespace rendertest;

namespace {

constexpr int32_t LO = INT32_MIN, HI = INT32_MAX;

// Where the straight edge from (ax, ay) to (bx, by) crosses row r.
long double onedge(long double ax, long double ay, long double bx, long double by, int r) {
  return ax + (bx - ax) * (r - ay) / (by - ay);
}

struct Edge {
  const char *what;
  int32_t ax, ay, bx, by;
  double tolerance;  // single-precision stepping over positions near 2^31
};

const Edge edges[] = {
    {"corner to corner through the frame", HI, LO, LO, HI, 2},
    {"to the left limit", 1000, 0, LO, 200, 1e4},
    {"from the right limit", HI, -50, 100, 300, 1e4},
    {"upright, both ends capped", 50, LO, 50, HI, 0},
    {"from above the top limit", 60, LO, -60, 120, 2},
};

struct CappedEdges : testing::Test {
  Frame frame;
  void SetUp() override { frame.open(320, 240); }
  void TearDown() override { frame.close(); }
};

ClipVertex clipcorner(int32_t sx, int32_t sy, int8_t light = 0) {
  ClipVertex v;
  v.rx = v.ry = 0;
  v.rz = 100;
  v.sx = sx, v.sy = sy;
  v.light = light;
  return v;
}

// Rows 0..239 of the window hold the edge's own columns.
TEST_F(CappedEdges, EdgeSetupFollowsTheEdge) {
  for (const Edge &e : edges) {
    OutlineRow *rows = frame.area->rows;
    edgesetup(clipcorner(e.ax, e.ay), clipcorner(e.bx, e.by), 0, rows, frame.window);
    const int last = std::min<int>(e.by, 239);
    for (int r = std::max<int>(e.ay, 0); r <= last; r++)
      ASSERT_NEAR(rows[r].side[0].x, double(onedge(e.ax, e.ay, e.bx, e.by, r)), e.tolerance + 1)
          << e.what << " row " << r;
  }
}

// An edge that ends above the window writes no row.
TEST_F(CappedEdges, AnEdgeAboveTheWindowWritesNothing) {
  OutlineRow *rows = frame.area->rows;
  for (int r = 0; r < 240; r++) rows[r].side[0].x = 12345;
  edgesetup(clipcorner(0, LO), clipcorner(500, -5), 0, rows, frame.window);
  edgesetup(clipcorner(HI, LO), clipcorner(LO, LO + 10), 0, rows, frame.window);
  for (int r = 0; r < 240; r++) ASSERT_EQ(rows[r].side[0].x, 12345) << "row " << r;
}

// The light runs from one corner's to the other's over the edge's own rows:
// 0 at row -1000 to 63 at row 1000 gives trunc(63 * 65536 / 2000) = 2064 per
// row in 16.16, so 2064 * 1000 >> 16 = 31 at row 0; over 2^31 rows the step is 0.
TEST_F(CappedEdges, TheLightStaysBetweenTheCorners) {
  const struct {
    int32_t ay, by;
    int8_t al, bl;
    int row, light;
  } cases[] = {
      {-1000, 1000, 0, 63, 0, 31}, {-1000, 1000, 0, 63, 200, (2064 * 1200) >> 16},
      {LO, 100, 0, 60, 0, 0},      {LO, 100, 0, 60, 100, 0},
      {LO, HI, 63, 0, 239, 63},
  };
  for (const auto &c : cases) {
    OutlineRow *rows = frame.area->rows;
    edgesetup(clipcorner(0, c.ay, c.al), clipcorner(0, c.by, c.bl), 1, rows, frame.window);
    EXPECT_EQ(rows[c.row].side[1].light, c.light) << c.ay << ".." << c.by << " row " << c.row;
  }
}

// A span from x = -3e9 to 3e9 (both capped) with 1/z from 0.01 to 0.02 and the
// light from 0 to 100: on the window's columns, near the span's middle, 1/z is
// 0.015 (depth 2^24 * 0.015) and the 8.8 light step 25600 / (2^32 - 1) is 0.
TEST_F(CappedEdges, ASpanBetweenCappedEdgesKeepsItsMiddle) {
  const int row = 100;
  EdgeSide &l = frame.area->rows[row].side[0], &r = frame.area->rows[row].side[1];
  l.x = -3e9f, r.x = 3e9f;
  l.wz = 0.01f, r.wz = 0.02f;
  l.uz = r.uz = l.vz = r.vz = 0;
  l.light = 0, r.light = 100;
  frame.area->texture =
      pictures.texturesheet + flattexture(18) * TEXTURESIZE;  // colour 200: shows the level
  turnshadetable();
  frame.clearframe();
  spanshade(*frame.area, row, row, frame.window);
  for (int x = 0; x < 320; x++) {
    ASSERT_NEAR(double(frame.depth[frameview.rowoffset[row] + x]), 16777216 * 0.015, 2)
        << "x " << x;
    ASSERT_EQ(frame.at(x, row), 0) << "x " << x;
  }
}

// The average depth sums the corners in 64 bits.
TEST(DetailLevel, FarCornersDoNotOverflowTheSum) {
  const struct {
    std::initializer_list<double> rz;
    int level;
  } cases[] = {
      {{1000, 2000, 3000}, 1},
      {{3001, 3001, 3001, 3001}, 2},
      {{6001, 6001, 6001}, 4},
      {{9001, 9001, 9001}, 8},
      {{2e9, 2e9, 2e9, 2e9}, 8},
      {{2e9, 2e9, -2e9, -2e9}, 1},
      {{3.5e9, 3.5e9, 3.5e9, 3.5e9, 3.5e9, 3.5e9}, 8},
      {{3e9, 1000, 1000}, 8},
  };
  for (const auto &c : cases) {
    Poly poly;
    Point points[8];
    Point *corners[8];
    int n = 0;
    for (double z : c.rz) {
      points[n].rz = z;
      corners[n] = &points[n];
      n++;
    }
    poly.points = corners;
    poly.count = n;
    EXPECT_EQ(detaillevel(&poly), c.level) << "first depth " << *c.rz.begin();
    poly.points = nullptr;
  }
}

// The portal outline's edges, the same way: columns within a unit of the edge.
TEST_F(CappedEdges, ScanEdgeFollowsTheEdge) {
  for (const Edge &e : edges) {
    PortalVertex a, b;
    a.sx = e.ax, a.sy = e.ay, b.sx = e.bx, b.sy = e.by;
    scanedge(a, b, 1, frame.window, *frame.outline);
    const int last = std::min<int>(e.by, 239);
    for (int r = std::max<int>(e.ay, 0); r <= last; r++)
      ASSERT_NEAR(frame.outline->portalrows[r][1], double(onedge(e.ax, e.ay, e.bx, e.by, r)), 1)
          << e.what << " row " << r;
  }
}

// A room 1.2e9 units across seen from (0, -400, 0), turned and looking down:
// the floor's far corners are capped on the screen; the floor still fills the
// frame's lower part.
TEST(CappedWorld, TheHugeRoomsFloorIsDrawn) {
  Frame frame;
  frame.open(320, 240);
  loadworld((std::string(OSTREL_FIXTURES) + "/world/huge-room.txt").c_str());
  setportals();
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) makeplane(p), texturespace(p);
  camera(0, -400, 0, 300, 30);
  frame.clearframe();
  renderview();
  int missing = 0;
  for (int y = 180; y < 240; y++)
    for (int x = 60; x < 320; x++)
      if (frame.depth[frameview.rowoffset[y] + x] == 0) missing++;
  EXPECT_EQ(missing, 0);
  frame.close();
}

}  // namespace
