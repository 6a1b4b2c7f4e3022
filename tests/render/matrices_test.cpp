#include <gtest/gtest.h>

#include <cmath>

#include "core/construct.h"
#include "core/planes.h"
#include "core/trig.h"
#include "core/world.h"
#include "render/render.h"
#include "support/reset.h"

namespace {

void filltrig() { maketrigtables(); }

struct Matrices : testing::Test {
  void SetUp() override {
    resetengine();
    filltrig();
  }
  void TearDown() override { resetengine(); }
};

Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

// Row vector (x, y, z, 1) times m.
Vec3 apply(const Matrix &m, double x, double y, double z) {
  return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
          x * m[2] + y * m[6] + z * m[10] + m[14]};
}

TEST_F(Matrices, ViewMatrixMovesTheEyeToTheOriginAndLooksAlongItsForward) {
  struct Case {
    int pitch, yaw, roll;
    double fx, fy, fz;  // forward direction in world space
  } cases[] = {
      {0, 0, 0, 0, 0, 1},      // all angles 0: along +z
      {0, 512, 0, 1, 0, 0},    // a quarter turn of yaw: along +x
      {0, 1024, 0, 0, 0, -1},  // half a turn: along -z
      {512, 0, 0, 0, -1, 0},   // pitch a quarter turn: up (y grows downwards)
  };
  for (const Case &c : cases) {
    const Point eye = at(100, -400, 250);
    const Matrix m = viewmatrix(eye, c.pitch, c.yaw, c.roll);
    const Vec3 e = apply(m, eye.x, eye.y, eye.z);
    EXPECT_NEAR(e.x, 0, 1e-9);
    EXPECT_NEAR(e.y, 0, 1e-9);
    EXPECT_NEAR(e.z, 0, 1e-9);
    EXPECT_NEAR(m[2], c.fx, 1e-3) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(m[6], c.fy, 1e-3) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(m[10], c.fz, 1e-3) << c.pitch << " " << c.yaw;
    const Vec3 ahead = apply(m, eye.x + 1000 * m[2], eye.y + 1000 * m[6], eye.z + 1000 * m[10]);
    EXPECT_NEAR(ahead.z, 1000, 1e-6);
    EXPECT_EQ(m[15], 1);
  }
}

// Quarter turns worked out by hand: the rows of the rotation are where the x,
// y and z axes go, and the last row moves the point (1, 1, 1) to the origin.
// The tables' 3.1415 leaves 0.00005 where a whole turn would give 0.
TEST_F(Matrices, ObjectMatrixTurnsByItsAnglesAboutOneOneOne) {
  const struct {
    const char *rule;
    int ax, ay, az;
    Matrix expected;
  } cases[] = {
      {"no turn: only the move of (1, 1, 1) to the origin",
       0,
       0,
       0,
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, -1, 1}},
      {"a quarter turn of ay: x to +z, z to -x",
       0,
       512,
       0,
       {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, -1, -1, 1}},
      {"a quarter turn of ax: y to -z, z to +y",
       512,
       0,
       0,
       {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -1, -1, 1, 1}},
      {"a quarter turn of az: x to -y, y to +x",
       0,
       0,
       512,
       {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -1, 1, -1, 1}},
  };
  for (const auto &c : cases) {
    PutObject o;
    o.ax = int16_t(c.ax), o.ay = int16_t(c.ay), o.az = int16_t(c.az);
    const Matrix m = objectmatrix(&o);
    for (int i = 0; i < 16; i++)
      EXPECT_NEAR(m[i], c.expected[i], 1e-4) << c.rule << ": m[" << i << "]";
  }
}

TEST_F(Matrices, PlacePolyRotatesAboutTheObjectOriginThenMovesAndTruncates) {
  Poly *q = createpoly4("q", at(0, 0, 0), at(100, 0, 0), at(100, 0, 100), at(0, 0, 100), 1, 0);
  PutObject *o = makeputobject("o", "d", 1000, -200, 3000);
  o->ay = 512;  // a quarter turn about y
  placepoly(q, o, objectmatrix(o));
  // x goes to +z and z to -x, after the (1, 1, 1) eye shift, then the move to
  // (1000, -200, 3000). With sin and cos of the quarter turn 0.999999999 and
  // 0.0000463 (3.1415, not pi), (100, 0, 0) lands at (1001.0046, -201,
  // 3098.99995): the truncation takes z down to 3098.
  const int expected[4][3] = {
      {1000, -201, 2998}, {1001, -201, 3098}, {901, -201, 3099}, {900, -201, 2999}};
  for (int i = 0; i < 4; i++) {
    const Point *p = q->points[i];
    EXPECT_EQ(p->rx, expected[i][0]) << i;
    EXPECT_EQ(p->ry, expected[i][1]) << i;
    EXPECT_EQ(p->rz, expected[i][2]) << i;
  }
  freepoly(q);
}

TEST_F(Matrices, ViewPolyTruncatesAndMirrorsThePlacedCoordinatesWhileReflecting) {
  Poly *q = createpoly4("q", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, 0);
  q->points[0]->rx = 10.9, q->points[0]->ry = -20.7, q->points[0]->rz = 300.5;
  const Matrix m = viewmatrix(at(0, 0, 0), 0, 0, 0);
  viewpoly(q, m);
  EXPECT_EQ(q->points[0]->rx, 10);
  EXPECT_EQ(q->points[0]->ry, -20);
  EXPECT_EQ(q->points[0]->rz, 300);

  q->points[0]->rx = 10, q->points[0]->ry = -20, q->points[0]->rz = 300;
  reflection.reflecting = true;
  reflection.reflectpoint[0] = 0, reflection.reflectpoint[1] = 0, reflection.reflectpoint[2] = 500;
  reflection.reflectscale[0] = 1, reflection.reflectscale[1] = 1, reflection.reflectscale[2] = -1;
  viewpoly(q, m);
  EXPECT_EQ(q->points[0]->rz, 700);  // 500 + (300 - 500) * -1
  EXPECT_EQ(q->points[0]->rx, 10);
  freepoly(q);
}

// Placed corners beyond the int range stop at its limits before the view
// matrix; a mirror far out reflects them in 64 bits.
TEST_F(Matrices, ViewPolySaturatesPlacedCornersAndMirrorsFarOut) {
  constexpr double MAX = 2147483647, MIN = -2147483648.0;
  struct {
    const char *rule;
    Vec3 placed;
    bool reflecting;
    int32_t mirrorz;
    Vec3 expected;
  } const cases[] = {
      {"in range: truncated", {10.9, -20.7, 300.5}, false, 0, {10, -20, 300}},
      {"past the top", {2147484000.0, 5, 3e12}, false, 0, {MAX, 5, MAX}},
      {"past the bottom", {-3e9, -2147483648.5, -1e300}, false, 0, {MIN, MIN, MIN}},
      {"mirrored about a far plane", {0, 0, -2147483000.0}, true, 2147483000, {0, 0, 6442449000.0}},
      {"a saturated corner mirrored", {0, 0, 3e9}, true, -2147483000, {0, 0, -6442449647.0}},
  };
  const Matrix m = viewmatrix(at(0, 0, 0), 0, 0, 0);
  for (const auto &c : cases) {
    Poly *q = createpoly4("q", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, 0);
    q->points[0]->rx = c.placed.x, q->points[0]->ry = c.placed.y, q->points[0]->rz = c.placed.z;
    resetengine();
    if (c.reflecting) {
      reflection.reflecting = true;
      reflection.reflectpoint[2] = c.mirrorz;
      reflection.reflectscale[2] = -1;
    }
    viewpoly(q, m);
    EXPECT_EQ(q->points[0]->rx, c.expected.x) << c.rule;
    EXPECT_EQ(q->points[0]->ry, c.expected.y) << c.rule;
    EXPECT_EQ(q->points[0]->rz, c.expected.z) << c.rule;
    freepoly(q);
  }
}

}  // namespace
