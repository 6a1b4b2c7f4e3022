/*
 * Checks the geometry behind line of sight: planes through three points, points inside a poly's
 * outline, the poly a segment hits, and the squared distance to a hit in a matrix frame, also
 * through doorways. Most tests build a small world in code and run a table of cases, each with a
 * rule that is printed when it fails. Sectors and polys go into the shared model, so each world
 * starts from fresh() and portals are linked by setportals() once their sectors exist. Fatal
 * endings arrive as StatusExit exceptions, which endingof() turns into text to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/sight.h"
#include "core/statusexit.h"
#include "support/reset.h"
#include "worldbuilder.h"

using namespace testworld;

namespace {

struct SightTest : testing::Test {
  // fresh() leaves an empty current world, which sector() needs to have something to add to.
  void SetUp() override { fresh(); }
  void TearDown() override { resetengine(); }
};

// Returns the message a run ended with, or "" when it returned normally. Only StatusExit is
// caught, so another exception still fails the test.
template <typename Run>
std::string endingof(Run run) {
  try {
    run();
  } catch (const StatusExit &e) {
    return e.message;
  }
  return "";
}

// The plane is stored as a*x + b*y + c*z = d. In the first case A - B = (-10, 0, 0) and C - A =
// (0, 10, 0), whose product (0, 0, -100) normalises to (0, 0, -1); its dot product with A gives d
// = -5.
TEST_F(SightTest, PlaneThroughThreePointsIsNormalisedAndHoldsTheFirst) {
  struct {
    const char *rule;
    Point a, b, c;
    Plane expected;
  } const cases[] = {
      {"(A - B) x (C - A) in the plane z = 5",
       at(0, 0, 5),
       at(10, 0, 5),
       at(0, 10, 5),
       {0, 0, -1, -5}},
      {"reversed order flips the normal", at(0, 0, 5), at(0, 10, 5), at(10, 0, 5), {0, 0, 1, 5}},
      {"collinear points give no normal", at(0, 0, 0), at(1, 1, 1), at(2, 2, 2), {0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    const Plane p = planethrough(c.a, c.b, c.c);
    EXPECT_DOUBLE_EQ(p.a, c.expected.a) << c.rule;
    EXPECT_DOUBLE_EQ(p.b, c.expected.b) << c.rule;
    EXPECT_DOUBLE_EQ(p.c, c.expected.c) << c.rule;
    EXPECT_DOUBLE_EQ(p.d, c.expected.d) << c.rule;
  }
}

// A square wall at z = 1000, x and y in -1000..1000, facing -z.
TEST_F(SightTest, InsidePolyAllowsOneHundredFiftyUnitsBeyondTheOutline) {
  Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
  // The outline ends at 1000, so 1150 is the last coordinate still inside. y grows downwards,
  // which makes -1151 the point above the top edge.
  const Poly *wall = facingminusz(s, "wall", 1, 1000);
  struct {
    const char *rule;
    Point q;
    int inside;
  } const cases[] = {
      {"the middle", at(0, 0, 1000), 1},
      {"height above the poly does not matter", at(0, 0, -40000), 1},
      {"150 beyond the right edge", at(1150, 0, 1000), 1},
      {"151 beyond the right edge", at(1151, 0, 1000), 0},
      {"150 beyond the left edge", at(-1150, 0, 1000), 1},
      {"151 beyond the top edge", at(0, -1151, 1000), 0},
      {"150 beyond the bottom edge", at(0, 1150, 1000), 1},
      {"beyond two edges at once", at(1100, 1100, 1000), 1},
      {"far away", at(5000, 0, 1000), 0},
  };
  for (const auto &c : cases) EXPECT_EQ(insidepoly(wall, c.q), c.inside) << c.rule;
}

TEST_F(SightTest, InsidePlacedUsesThePlacedCornersWithoutMargin) {
  Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
  Poly *wall = facingminusz(s, "wall", 1, 0, 100);
  // Placed 1000 along x; the world corners must not matter.
  for (int i = 0; i < wall->count; i++) {
    // The placed x corners become 900.7 and 1100.7, which truncate to 900 and 1100. So 1100 is on
    // the edge and inside, while 899 and 1101 are outside.
    wall->points[i]->rx = wall->points[i]->x + 1000.7;
    wall->points[i]->ry = wall->points[i]->y;
    wall->points[i]->rz = wall->points[i]->z;
  }
  struct {
    const char *rule;
    Point q;
    int inside;
  } const cases[] = {
      {"the placed middle", at(1000, 0, 0), 1},
      {"the world middle is outside", at(0, 0, 0), 0},
      {"on the placed edge (corners truncated)", at(1100, 0, 0), 1},
      {"one unit outside", at(1101, 0, 0), 0},
      {"one unit outside the other edge", at(899, 0, 0), 0},
  };
  for (const auto &c : cases) EXPECT_EQ(insideplaced(wall, c.q), c.inside) << c.rule;
}

// A room z from -5000 to 5000 with walls at z = 1000 and z = 2000, both facing
// the start at the origin.
struct HitCase {
  const char *rule;
  Point end;
  const char *expected;  // name of the poly hit, or null
};

TEST_F(SightTest, HitPolyFindsTheNearestPolyTheSegmentCrosses) {
  Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
  facingminusz(s, "far", 1, 2000);
  facingminusz(s, "near", 1, 1000);
  facingplusz(s, "mirror behind", 9, -1000);
  // The slanted cases follow from where the segment meets z = 1000: towards (4000, 0, 1500) it is
  // at x = 2667, far outside, and towards (2200, 0, 2000) at x = 1100, within the margin of 150.
  const HitCase cases[] = {
      {"the nearer of two walls, whatever the list order", at(0, 0, 3000), "near"},
      {"the end short of every plane", at(0, 0, 500), nullptr},
      {"any type counts", at(0, 0, -3000), "mirror behind"},
      {"crossing the plane outside the outline", at(4000, 0, 1500), nullptr},
      {"within 150 beyond the outline", at(2200, 0, 2000), "near"},
      {"parallel to every plane", at(3000, 0, 0), nullptr},
  };
  for (const HitCase &c : cases) {
    const Poly *hit = hitpoly(at(0, 0, 0), c.end);
    // A miss where a hit was expected is compared as "(none)", so the failure names it without
    // reading through a null poly.
    if (!c.expected) EXPECT_EQ(hit, nullptr) << c.rule;
    else EXPECT_STREQ(hit ? hit->name : "(none)", c.expected) << c.rule;
  }
}

TEST_F(SightTest, LineOfSightOutsideEverySectorEndsTheRun) {
  Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
  facingminusz(s, "wall", 1, 1000);
  EXPECT_EQ(endingof([] { hitpoly(at(9000, 0, 0), at(0, 0, 0)); }),
            "(hitpoly) collision test had no sector");
  Point start = at(9000, 0, 0);
  EXPECT_EQ(endingof([&] { hitpolyrot(start, at(0, 0, 0), Matrix{}); }),
            "(hitpolyrot) collision test had no sector");
}

Matrix translation(double x, double y, double z) {
  // The offset sits in elements 12 to 14, so the world origin lands at (x, y, z) in the frame.
  Matrix m{};
  m[0] = m[5] = m[10] = m[15] = 1;
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

// Start at the origin; sector a has a wall at z = 1000 and a doorway at
// z = 1000 into b (the doorway 600 to the right), b a wall at z = 1500.
void doorway() {
  Sector *a = sector("a", -5000, -5000, -5000, 5000, 5000, 1000);
  Sector *b = sector("b", -5000, -5000, 1000, 5000, 5000, 5000);
  facingminusz(a, "wall", 1, 1000, 300);
  // A poly of type 13 is a portal, and its name is the sector it leads to. setportals() looks that
  // name up, so it runs after both sectors are built.
  Poly *door = createpoly4("b", at(300, -300, 1000), at(900, -300, 1000), at(900, 300, 1000),
                           at(300, 300, 1000), 13, 0);
  addpoly(a, door);
  facingminusz(b, "back", 1, 1500, 3000);
  facingplusz(b, "a", 13, 1000, 3000);
  setportals();
}

TEST_F(SightTest, HitPolyRotMeasuresTheNearestSolidPolyInTheMatrixFrame) {
  doorway();
  struct {
    const char *rule;
    Matrix frame;
    Point end;  // in the frame
    int32_t expected;
  } const cases[] = {
      {"straight at the wall", translation(0, 0, 0), at(0, 0, 3000), 1000 * 1000},
      {"the extension up to twice the segment counts", translation(0, 0, 0), at(0, 0, 600),
       1000 * 1000},
      {"beyond twice the segment is no hit", translation(0, 0, 0), at(0, 0, 400), NOHIT},
      {"through the doorway to the sector behind", translation(0, 0, 0), at(1200, 0, 3000),
       600 * 600 + 1500 * 1500},
      {"in a shifted frame", translation(50, 0, 7), at(50, 0, 3007), 1000 * 1000},
  };
  for (const auto &c : cases) {
    Point start = at(0, 0, 0);
    // x, y, z stay in the world and rx, ry, rz hold the same point in the frame; both must
    // describe one place.
    start.rx = c.frame[12], start.ry = c.frame[13], start.rz = c.frame[14];
    EXPECT_EQ(hitpolyrot(start, c.end, c.frame), c.expected) << c.rule;
  }
}

// Slices 10 units deep, each with a doorway into the next and a wall at the
// end; a shadow line from the first slice passes every one of them.
int32_t shadowthroughslices(int sectors) {
  for (int i = 0; i < sectors; i++) {
    const std::string name = "slice" + std::to_string(i);
    Sector *s = sector(name.c_str(), -5000, -5000, 990 + 10 * i, 5000, 5000, 1000 + 10 * i);
    const std::string next = "slice" + std::to_string(i + 1);
    if (i + 1 < sectors) facingminusz(s, next.c_str(), 13, 1000 + 10 * i);
    else facingminusz(s, "end", 1, 1000 + 10 * i);
  }
  setportals();
  Point start = at(0, 0, 995);
  start.rx = 0, start.ry = 0, start.rz = 995;
  return hitpolyrot(start, at(0, 0, 3000), translation(0, 0, 0));
}

TEST_F(SightTest, AShadowLinePassesThroughAtMostSixtyFourSectors) {
  // Slice 63 ends at z = 1000 + 630 = 1630, which is 635 from the start at 995.
  EXPECT_EQ(shadowthroughslices(64), 635 * 635);
  fresh();
  EXPECT_EQ(endingof([] { shadowthroughslices(65); }),
            "(raysector) shadow line passed through more than 64 sectors");
}

TEST_F(SightTest, HitPolyRotLeavesTheWorldPlanesIntact) {
  doorway();
  Point start = at(0, 0, 0);
  start.rx = 500, start.ry = 500, start.rz = 500;
  // Less the shift of 500 this is the line towards (1200, 0, 3000), so it goes through the doorway
  // and uses the polys of both sectors.
  hitpolyrot(start, at(1700, 500, 3500), translation(500, 500, 500));
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      // A plane left in the frame would show here: the wall's d of -1000 would have become -1500.
      const double d = p->a * p->points[0]->x + p->b * p->points[0]->y + p->c * p->points[0]->z;
      EXPECT_DOUBLE_EQ(p->d, d) << p->name;
      EXPECT_DOUBLE_EQ(std::abs(p->c), 1) << p->name;
    }
}

}  // namespace
