/*
 * Checks the plane arithmetic behind polygons: normals and distances, texture coordinates, point
 * transforms and segment crossings. A plane holds the points whose dot product with the normal (a,
 * b, c) equals d, and the normal follows (A - B) x (C - A) over the first three corners, so corner
 * order decides which way it faces. The texturespace tests run makeplane first, then read u and v
 * from the points and the extents from the polygon. Transforms write rx, ry and rz and leave the
 * model coordinates alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/construct.h"
#include "core/planes.h"
#include "core/world.h"
#include "support/reset.h"

namespace {

Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

// Builds a polygon with its corners in the order given, which fixes the side its normal faces. The
// caller releases it with freepoly.
Poly *polyof(std::initializer_list<std::array<int, 3>> corners, int texsize = 100) {
  Poly *p = newpoly("p", static_cast<int>(corners.size()), 1, 0, "test");
  int i = 0;
  for (const auto &c : corners) p->points[i++] = Makepoint(c[0], c[1], c[2]);
  p->texsize = texsize;
  return p;
}

// The edges (-1, -1, -1) and (2, 2, 2) are parallel, so their cross product is zero. Dividing it
// by its own length would give NaN, which fails these comparisons.
TEST(Planes, CollinearCornersGiveAZeroNormal) {
  Poly *p = polyof({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  makeplane(p);
  EXPECT_EQ(p->a, 0);
  EXPECT_EQ(p->b, 0);
  EXPECT_EQ(p->c, 0);
  EXPECT_EQ(p->d, 0);
  freepoly(p);
}

TEST(Planes, FewerThanThreeCornersKeepThePlane) {
  Poly *p = polyof({{0, 0, 0}, {1, 0, 0}});
  // A value put in beforehand shows that makeplane leaves the plane untouched.
  p->a = 0.5;
  makeplane(p);
  EXPECT_EQ(p->a, 0.5);
  freepoly(p);
}

TEST(Planes, PlaneDistanceIsNormalDotFirstCorner) {
  Poly *p = polyof({{0, 0, 500}, {800, 0, 500}, {800, 800, 500}, {0, 800, 500}});
  makeplane(p);
  EXPECT_EQ(p->c, -1);
  EXPECT_EQ(p->d, -500);
  freepoly(p);
}

// Corners may lie further apart than a 32-bit int reaches; their differences
// still give the right normal.
TEST(Planes, CornersFarApartStillFaceTheRightWay) {
  constexpr int MAX = 2147483647, MIN = -2147483647 - 1;
  // The first row has A.x - B.x = 2147483649, which wrapped to 32 bits would be -2147483647 and
  // turn the normal from +z to -z.
  struct {
    const char *rule;
    std::array<int, 3> p0, p1, p2;
    double a, b, c, d;
  } const cases[] = {
      {"x from the top of the range past zero", {MAX, 0, 0}, {-2, 0, 0}, {0, 1, 0}, 0, 0, 1, 0},
      {"x from the bottom of the range", {MIN, 0, 0}, {2, 0, 0}, {0, 1, 0}, 0, 0, -1, 0},
      {"y across the whole range", {0, MIN, 0}, {0, MAX, 0}, {0, 0, 1}, -1, 0, 0, 0},
      {"z across the whole range", {0, 0, MAX}, {0, 0, MIN}, {1, 0, 0}, 0, 1, 0, 0},
      {"a plane far out keeps its distance",
       {5, 7, MAX},
       {6, 7, MAX},
       {5, 8, MAX},
       0,
       0,
       -1,
       -double(MAX)},
  };
  for (const auto &c : cases) {
    Poly *p = polyof({c.p0, c.p1, c.p2});
    makeplane(p);
    EXPECT_EQ(p->a, c.a) << c.rule;
    EXPECT_EQ(p->b, c.b) << c.rule;
    EXPECT_EQ(p->c, c.c) << c.rule;
    EXPECT_EQ(p->d, c.d) << c.rule;
    freepoly(p);
  }
}

// u and v past the int range (a huge texsize) leave the extents at the int
// limits instead of wrapping them.
TEST(Planes, TextureExtentsSaturateAtTheIntRange) {
  struct {
    const char *rule;
    // At size 100, 1152 units span 128 in u, so 10000 units give 1111.1, stored as 1111.
    int texsize;
    int32_t maxu, uadd;
  } const cases[] = {
      {"ordinary size", 100, 1111, 0},
      {"u up to 2.4e14 saturates", 2147483647, 2147483647, 0},
  };
  for (const auto &c : cases) {
    Poly *p = polyof({{0, 0, 0}, {0, 0, 10000}, {0, 10000, 10000}, {0, 10000, 0}}, c.texsize);
    makeplane(p);
    texturespace(p);
    EXPECT_EQ(p->maxu, c.maxu) << c.rule;
    EXPECT_EQ(p->uadd, c.uadd) << c.rule;
    freepoly(p);
  }
}

TEST(Planes, LookatFrameMapsEyeToOriginAndTargetAlongZ) {
  Matrix m{};
  lookat({100, 200, 300}, {100, 200, 1300}, m);
  Point p;
  // The point lies 500 from the eye on the way to a target 1000 away; rz is that plain distance,
  // not a fraction of the way.
  p.x = 100, p.y = 200, p.z = 800;
  transformpoint(&p, m);
  EXPECT_EQ(p.rx, 0);
  EXPECT_EQ(p.ry, 0);
  EXPECT_EQ(p.rz, 500);
}

TEST(Planes, TransformsRoundToSinglePrecisionOrTruncate) {
  Matrix m{};
  m[0] = m[5] = m[10] = 1;
  // Elements 12 to 14 are the translation. x becomes 1 + 0.7 = 1.7: transformpoly keeps it as the
  // nearest float, while transformpoint cuts it to 1, where rounding would give 2.
  m[12] = 0.7;
  m[13] = -0.7;
  m[14] = 0.1;
  Poly *p = polyof({{1, 2, 3}});
  transformpoly(p, m);
  EXPECT_EQ(p->points[0]->rx, static_cast<double>(static_cast<float>(1.7)));
  EXPECT_EQ(p->points[0]->rz, static_cast<double>(static_cast<float>(3.1)));
  Point q;
  q.x = 1, q.y = 2, q.z = 3;
  transformpoint(&q, m);
  EXPECT_EQ(q.rx, 1);
  EXPECT_EQ(q.ry, 1) << "truncation toward zero";
  freepoly(p);
}

TEST(Planes, ReflectionMirrorsBeforeTheMatrix) {
  Matrix m{};
  m[0] = m[5] = m[10] = 1;
  resetengine();
  reflection.reflecting = true;
  // Mirrors about x = 100: (130 - 100) * -1 + 100 = 70. The reflection is global, hence the reset
  // at the end, which keeps it out of later tests.
  reflection.reflectpoint[0] = 100;
  reflection.reflectscale[0] = -1;
  Point q;
  q.x = 130, q.y = 5, q.z = 6;
  transformpoint(&q, m);
  EXPECT_EQ(q.rx, 70);
  EXPECT_EQ(q.ry, 5);
  resetengine();
}

TEST(Planes, FloorGetsAFrameThanksToTheExtraUnitOnX) {
  // A floor seen from above: its normal is exactly vertical.
  Poly *p = polyof({{0, 0, 0}, {0, 0, 1152}, {1152, 0, 1152}, {1152, 0, 0}});
  makeplane(p);
  ASSERT_NEAR(std::fabs(p->b), 1, 1e-12);
  texturespace(p);
  EXPECT_GT(p->maxu, 100);
  EXPECT_GT(p->maxv, 100);
  // The extents are integers and cannot hold a NaN, so the coordinates themselves are checked. A
  // normal exactly along the up axis risks a zero cross product, and normalizing that divides 0 by
  // 0.
  for (int i = 0; i < 4; i++) {
    EXPECT_FALSE(std::isnan(p->points[i]->u));
    EXPECT_FALSE(std::isnan(p->points[i]->v));
  }
  freepoly(p);
}

TEST(Planes, TextureSpaceRepeatsEvery1152UnitsAtSize100) {
  Poly *p = polyof({{0, 0, 0}, {1152, 0, 0}, {1152, 1152, 0}, {0, 1152, 0}});
  makeplane(p);
  texturespace(p);
  EXPECT_EQ(p->maxu, 128);
  EXPECT_EQ(p->maxv, 128);
  // The smallest u and v must come out at 0, so that the extents cover the whole polygon.
  double minu = 1e9, minv = 1e9;
  for (int i = 0; i < 4; i++) {
    minu = std::min(minu, p->points[i]->u);
    minv = std::min(minv, p->points[i]->v);
  }
  EXPECT_NEAR(minu, 0, 1e-3);
  EXPECT_NEAR(minv, 0, 1e-3);
  freepoly(p);

  Poly *twice = polyof({{0, 0, 0}, {1152, 0, 0}, {1152, 1152, 0}, {0, 1152, 0}}, 200);
  makeplane(twice);
  texturespace(twice);
  EXPECT_EQ(twice->maxu, 256) << "texsize 200 doubles u and v";
  freepoly(twice);
}

TEST(Planes, PolytextureMapsLikeTheEditor) {
  Poly *p = polyof({{0, 0, 0}, {800, 0, 0}, {800, 1000, 0}, {0, 1000, 0}});
  // Needs no makeplane first, as it sets the plane too. It stretches one 128 by 128 span over the
  // polygon whatever its size; texturespace would give 88.9 for the 800 units.
  polytexture(p);
  EXPECT_EQ(p->c, -1);
  EXPECT_NEAR(std::fabs(p->points[2]->u), 128, 0.5);
  EXPECT_NEAR(std::fabs(p->points[2]->v), 128, 0.5);
  freepoly(p);
}

TEST(Planes, PlacedPlaneUsesTransformedCoordinates) {
  // The model corners all coincide and would give no normal, so a plane at distance 10 can only
  // come from rx, ry and rz.
  Poly *p = polyof({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  const double r[3][3] = {{0.9, 0, 10}, {100.2, 0, 10}, {100, 100, 10}};
  for (int i = 0; i < 3; i++) {
    p->points[i]->rx = r[i][0];
    p->points[i]->ry = r[i][1];
    p->points[i]->rz = r[i][2];
  }
  placedplane(p);
  EXPECT_NEAR(std::fabs(p->c), 1, 1e-12);
  EXPECT_NEAR(std::fabs(p->d), 10, 1e-12);
  freepoly(p);
}

// The plane z = 100, normal +z; a segment from the origin.
TEST(Planes, ASegmentCrossesAPlaneWithinItsReach) {
  const Plane plane{0, 0, 1, 100};
  struct Case {
    const char *rule;
    Vec3 start, step;
    // Reach counted in steps, the end included: a step of 50 needs t = 2 to get to z = 100, so it
    // crosses with tmax 2 but not with 1.
    double tmax;
    bool crosses;
    int x, y, z;
  } cases[] = {
      {"half way along", {0, 0, 0}, {0, 0, 200}, 1, true, 0, 0, 100},
      {"at the far end exactly", {0, 0, 0}, {0, 0, 100}, 1, true, 0, 0, 100},
      {"beyond the end", {0, 0, 0}, {0, 0, 50}, 1, false, 0, 0, 0},
      {"beyond the end, within twice the length", {0, 0, 0}, {0, 0, 50}, 2, true, 0, 0, 100},
      {"pointing away", {0, 0, 0}, {0, 0, -200}, 1, false, 0, 0, 0},
      {"parallel", {0, 0, 0}, {300, 50, 0}, 1, false, 0, 0, 0},
      {"starting on the plane", {10, 10, 100}, {0, 0, 200}, 1, false, 0, 0, 0},
      {"from the other side", {0, 0, 300}, {0, 0, -400}, 1, true, 0, 0, 100},
      {"oblique, truncated toward zero", {0, 0, 0}, {301, -301, 200}, 1, true, 150, -150, 100},
      {"far off, saturated",
       {0, 0, 0},
       {1e10, -1e10, 200},
       1,
       true,
       2147483647,
       -2147483647 - 1,
       100},
  };
  for (const Case &c : cases) {
    Point hit;
    EXPECT_EQ(crossing(plane, c.start, c.step, c.tmax, hit), c.crosses) << c.rule;
    // Without a crossing the hit point is not compared; the zeros in those rows carry no meaning.
    if (!c.crosses) continue;
    EXPECT_EQ(hit.x, c.x) << c.rule;
    EXPECT_EQ(hit.y, c.y) << c.rule;
    EXPECT_EQ(hit.z, c.z) << c.rule;
  }
}

TEST(Planes, DistanceIsPositiveOnTheSideTheNormalPointsTo) {
  // Normal (A - B) x (C - A) = (-100, 0, 0) x (0, 100, 0) = (0, 0, -10000): -z.
  const Plane plane = planethrough(at(0, 0, 0), at(100, 0, 0), at(0, 100, 0));
  EXPECT_EQ(plane.c, -1);
  // The plane passes through the origin, so d is 0 and the distance is -1 * -50 = 50.
  EXPECT_EQ(plane.distance(at(5, 5, -50)), 50);
  EXPECT_EQ(plane.distance(at(5, 5, 50)), -50);
  EXPECT_EQ(plane.distance(at(5, 5, 0)), 0);
}

}  // namespace
