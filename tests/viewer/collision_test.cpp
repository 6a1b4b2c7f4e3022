/*
 * Checks collide(), which corrects model.viewpoint after a move so that the viewer stays 200 units
 * in front of solid walls and 300 in front of solid faces of placed objects. A typical test builds
 * a small world, links it with setportals(), records a move with walk(), calls collide() on a
 * sector and reads the viewpoint back. Collision goes on through doorways into further sectors,
 * counted in collision.collisioncount, and through marker polys to placed objects. World,
 * viewpoint and count are shared state, so the table tests call fresh() before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sight.h"
#include "core/statusexit.h"
#include "support/reset.h"
#include "worldbuilder.h"

using namespace testworld;

namespace {

struct CollisionTest : testing::Test {
  void SetUp() override { fresh(); }
  void TearDown() override { resetengine(); }
};

// Runs one function and returns the message it ended with, or an empty string if it came back
// normally. It takes a plain function pointer, so the lambdas passed to it cannot capture
// anything.
std::string endingof(void (*run)()) {
  try {
    run();
  } catch (const StatusExit &e) {
    return e.message;
  }
  return "";
}

// Records a move without colliding. The outline tests use the start point, while the distance to a
// wall is measured from the end point, the one collide() corrects.
void walk(const Point &from, const Point &to) {
  collision.lastviewpoint = from;
  model.viewpoint = to;
}

// One move against a single wall of the given poly type, and where the viewer must end up.
struct WallCase {
  const char *rule;
  int type;
  Point from, to, expected;
};

// One wall at z = 1000 facing the room (x, y in -1000..1000).
TEST_F(CollisionTest, TheViewerStaysTwoHundredUnitsInFrontOfSolidWalls) {
  // The push runs along the wall's normal only: from (150, -40, 900) the wall at 1000 is 100 away,
  // so z goes back by 100 to 800 while x and y stay. The wall's outline is widened by 150, so a
  // start at x = 1150 still counts and 1151 does not. Types 1, 3 and 16 push; 9, 12 and 14 leave
  // the viewer where the move ended.
  const WallCase cases[] = {
      {"straight at the wall stops 200 in front", 1, at(0, 0, 700), at(0, 0, 900), at(0, 0, 800)},
      {"at an angle the movement along the wall is kept", 1, at(0, 0, 700), at(150, -40, 900),
       at(150, -40, 800)},
      {"exactly 200 in front is left alone", 1, at(0, 0, 700), at(0, 0, 800), at(0, 0, 800)},
      {"farther than 200 is left alone", 1, at(0, 0, 500), at(0, 0, 700), at(0, 0, 700)},
      {"on the plane no push", 1, at(0, 0, 900), at(0, 0, 1000), at(0, 0, 1000)},
      {"behind the plane no push", 1, at(0, 0, 900), at(0, 0, 1100), at(0, 0, 1100)},
      {"see-through walls block", 3, at(0, 0, 700), at(0, 0, 900), at(0, 0, 800)},
      {"type 16 walls block", 16, at(0, 0, 700), at(0, 0, 900), at(0, 0, 800)},
      {"mirrors do not block", 9, at(0, 0, 700), at(0, 0, 900), at(0, 0, 900)},
      {"see-through portals do not block", 14, at(0, 0, 700), at(0, 0, 900), at(0, 0, 900)},
      {"texture-reference polys do not block", 12, at(0, 0, 700), at(0, 0, 900), at(0, 0, 900)},
      {"150 outside the edge still counts", 1, at(1150, 0, 700), at(1150, 0, 900),
       at(1150, 0, 800)},
      {"151 outside the edge does not", 1, at(1151, 0, 700), at(1151, 0, 900), at(1151, 0, 900)},
      {"the outline test uses where the movement started", 1, at(2000, 0, 700), at(0, 0, 900),
       at(0, 0, 900)},
  };
  for (const WallCase &c : cases) {
    // Each case needs a new world, since the sector name and the wall are used again.
    fresh();
    Sector *room = sector("room", -5000, -5000, -5000, 5000, 5000, 1000);
    facingminusz(room, "room", c.type, 1000);  // a portal's name must be a sector
    setportals();
    walk(c.from, c.to);
    collide(room);
    EXPECT_EQ(model.viewpoint.x, c.expected.x) << c.rule;
    EXPECT_EQ(model.viewpoint.y, c.expected.y) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.expected.z) << c.rule;
  }
}

// Walls at the ends of the int range push the viewer to the limit, not past it
// (a push that would wrap round to the other end of the world).
TEST_F(CollisionTest, APushPastTheIntLimitStopsAtTheLimit) {
  // MIN is written as a subtraction because 2147483648 does not fit an int, so its negative cannot
  // be written directly.
  constexpr int MAX = 2147483647, MIN = -2147483647 - 1;
  struct {
    const char *rule;
    bool facingminus;
    int wallz, fromz, toz, expectedz;
  } const cases[] = {
      {"pushed towards -z below the range", true, MIN + 100, MIN + 50, MIN + 20, MIN},
      {"pushed towards +z above the range", false, MAX - 100, MAX - 50, MAX - 20, MAX},
      {"a push that stays inside is exact", true, MIN + 300, MIN + 250, MIN + 220, MIN + 100},
  };
  // In the first case the viewer should stand at MIN + 100 - 200, which is 100 below the range, so
  // it stops at MIN. In the third the target is MIN + 300 - 200 = MIN + 100 and is reached
  // exactly.
  for (const auto &c : cases) {
    fresh();
    Sector *room = sector("room", -5000, -5000, MIN, 5000, 5000, MAX);
    if (c.facingminus) facingminusz(room, "room", 1, c.wallz);
    else facingplusz(room, "room", 1, c.wallz);
    setportals();
    walk(at(0, 0, c.fromz), at(0, 0, c.toz));
    collide(room);
    EXPECT_EQ(model.viewpoint.z, c.expectedz) << c.rule;
    EXPECT_EQ(model.viewpoint.x, 0) << c.rule;
  }
}

TEST_F(CollisionTest, LaterWallsSeeTheCorrectedViewpoint) {
  // Into a corner: the wall at z = 1000 pushes first, then the one at x = 1000.
  Sector *room = sector("room", -5000, -5000, -5000, 1000, 5000, 1000);
  // This wall is added before the side wall, and the order matters: it moves z from 900 to 800,
  // then the side wall moves x from 900 to 800. If the second push started from the uncorrected
  // point, z would be back at 900.
  facingminusz(room, "front", 1, 1000, 2000);
  Poly *side = createpoly4("side", at(1000, -2000, -2000), at(1000, 2000, -2000),
                           at(1000, 2000, 2000), at(1000, -2000, 2000), 1, 0);
  addpoly(room, side);
  // Confirms that the corner order makes the wall face -x, into the room. Facing the other way it
  // would have the viewer behind it and never push.
  ASSERT_DOUBLE_EQ(side->a, -1);
  walk(at(700, 0, 700), at(900, 0, 900));
  collide(room);
  EXPECT_EQ(model.viewpoint.x, 800);
  EXPECT_EQ(model.viewpoint.z, 800);
}

struct PortalCase {
  const char *rule;
  int type;
  int expectedz;
};

// Sector a ends in a doorway at z = 1000 into the thin sector b, whose far wall
// stands at z = 1100.
TEST_F(CollisionTest, APortalPassesCollisionOnToTheSectorBehind) {
  // The viewer ends at z = 950, past the reach of no wall in a itself. The far wall of b is 150
  // away and pushes it to 1100 - 200 = 900, but only if the doorway hands the collision on.
  const PortalCase cases[] = {
      {"the neighbour's wall 150 away pushes the viewer back", 13, 900},
      {"a see-through portal passes nothing on", 14, 950},
  };
  for (const PortalCase &c : cases) {
    fresh();
    Sector *a = sector("a", -5000, -5000, -5000, 5000, 5000, 1000);
    Sector *b = sector("b", -5000, -5000, 1000, 5000, 5000, 1100);
    facingminusz(a, "b", c.type, 1000);
    facingminusz(b, "far", 1, 1100);
    // The way back faces +z, so a viewer at 950 is behind it and the collision does not return to
    // a.
    facingplusz(b, "a", 13, 1000);
    setportals();
    walk(at(0, 0, 900), at(0, 0, 950));
    collide(a);
    EXPECT_EQ(model.viewpoint.z, c.expectedz) << c.rule;
  }
}

// The doorway of the test above: it hands the collision on (one more sector
// collided) while the viewer is in front of it and at most 200 from it.
TEST_F(CollisionTest, ADoorwayUpToTwoHundredAwayPassesCollisionOn) {
  // The far wall at 1100 is at least 250 away in these cases, so it never pushes and the sector
  // count alone shows whether the doorway was passed.
  const struct {
    const char *rule;
    int z, sectors;
  } cases[] = {
      {"150 away", 850, 2},
      {"exactly 200 away", 800, 2},
      {"201 away", 799, 1},
  };
  for (const auto &c : cases) {
    fresh();
    Sector *a = sector("a", -5000, -5000, -5000, 5000, 5000, 1000);
    Sector *b = sector("b", -5000, -5000, 1000, 5000, 5000, 1100);
    facingminusz(a, "b", 13, 1000);
    facingminusz(b, "far", 1, 1100);
    facingplusz(b, "a", 13, 1000);
    setportals();
    walk(at(0, 0, c.z - 50), at(0, 0, c.z));
    collide(a);
    EXPECT_EQ(collision.collisioncount, c.sectors) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.z) << c.rule << ": nothing within reach pushes";
  }
}

// A corridor of slices 10 units deep, each with a doorway into the next, all
// within 200 units of the viewer.
void corridor(int sectors) {
  std::vector<Sector *> slices;
  // All slices are made before the doorways, since each doorway names the slice after it.
  for (int i = 0; i < sectors; i++) {
    const std::string name = "slice" + std::to_string(i);
    slices.push_back(sector(name.c_str(), -5000, -5000, 990 + 10 * i, 5000, 5000, 1000 + 10 * i));
  }
  for (int i = 0; i < sectors; i++) {
    if (i + 1 < sectors) {
      const std::string next = "slice" + std::to_string(i + 1);
      facingminusz(slices[i], next.c_str(), 13, 1000 + 10 * i);
    } else {
      facingminusz(slices[i], "end", 1, 1000 + 10 * i);
    }
  }
  setportals();
  // Start and end are the same point: collision is passed on for a viewer who stands still too.
  walk(at(0, 0, 985), at(0, 0, 985));
  collide(slices[0]);
}

TEST_F(CollisionTest, OneRunPassesThroughAtMostFourteenSectors) {
  corridor(14);
  EXPECT_EQ(collision.collisioncount, 14);
  // The first corridor has to go, because the second one uses the same slice names.
  fresh();
  EXPECT_EQ(endingof([] { corridor(15); }), "Collision Overflow!!");
}

TEST_F(CollisionTest, CollideStartsEachRunWithAFreshCount) {
  corridor(14);
  // The first run left the viewer at 930, pushed back by the end wall at 1130. The farthest
  // doorway, at 1120, is then 190 away and still in reach, so a second run passes through 14
  // sectors again; a count carried over would overflow.
  collide(model.curworld->sectors);
  EXPECT_EQ(collision.collisioncount, 14);
}

TEST_F(CollisionTest, BrokenSectorsEndTheRun) {
  // Each function builds a world with one thing absent and collides with it. A case that ended
  // normally would give an empty string and so fail the comparison.
  struct {
    const char *rule;
    void (*run)();
    const char *message;
  } const cases[] = {
      {"no sector", [] { collide(nullptr); }, "BAD SECTOR IN COLLISION"},
      {"a sector without polys", [] { collide(sector("empty", 0, 0, 0, 10, 10, 10)); },
       "BAD plane end IN COLLISION"},
      {"no placed object", [] { collideobject(nullptr); }, "BAD OBJECT IN OBJECT COLLISION"},
      {"a placed object without a definition",
       [] { collideobject(makeputobject("thing", "none", 0, 0, 0)); },
       "BAD plane end IN OBJECT COLLISION"},
      {"a definition without polys",
       [] {
         Object *o = startobject("bare");
         addobject(o);
         PutObject *p = makeputobject("thing", "bare", 0, 0, 0);
         // The definition is linked by hand, since setportals() is not called here. Without the
         // link this would repeat the case of an absent definition.
         p->object = o;
         collideobject(p);
       },
       "BAD plane end IN OBJECT COLLISION"},
      {"a marker naming no placed object",
       [] {
         Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
         // A poly of type 15 stands for a placed object and is matched to it by name, so its
         // corners can all be the same point.
         Poly *marker =
             createpoly4("nobody", at(0, 0, 0), at(0, 0, 0), at(0, 0, 0), at(0, 0, 0), 15, 1);
         addpoly(s, marker);
         collide(s);
       },
       "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT"},
  };
  for (const auto &c : cases) {
    fresh();
    EXPECT_EQ(endingof(c.run), c.message) << c.rule;
  }
}

// One move against a placed object with a single face: where the viewer ends, and the two flags
// the collision leaves on the placement.
struct ObjectCase {
  const char *rule;
  int type;
  Point from, to, expected;
  int activated, onobject;
};

// The definition's one poly is a square at object z = -500 facing -z; the
// placement at (0, 0, 2000) puts it at z = 1499 (the rotation's eye sits at
// 1, 1, 1), x from -501 to 499.
TEST_F(CollisionTest, PlacedObjectsPushToThreeHundredAndAreActivatedByAnyTouch) {
  // The face stands at z = 1499, so the push ends at 1499 - 300 = 1199. A touch needs the start
  // inside the outline and the end in front of the face, at most 300 away; it sets activated even
  // when the poly type does not push. onobject stays 0 throughout because these pushes are along
  // z, not vertical.
  const ObjectCase cases[] = {
      {"solid polys push to 300", 1, at(0, 0, 1100), at(0, 0, 1300), at(0, 0, 1199), 1, 0},
      {"a non-solid poly is touched without a push", 9, at(0, 0, 1100), at(0, 0, 1300),
       at(0, 0, 1300), 1, 0},
      {"a see-through portal poly is touched without a push", 14, at(0, 0, 1100), at(0, 0, 1300),
       at(0, 0, 1300), 1, 0},
      {"farther than 300 is no touch", 1, at(0, 0, 1000), at(0, 0, 1150), at(0, 0, 1150), 0, 0},
      {"behind the poly is no touch", 1, at(0, 0, 1600), at(0, 0, 1550), at(0, 0, 1550), 0, 0},
      {"on the placed edge counts", 1, at(499, 0, 1100), at(499, 0, 1300), at(499, 0, 1199), 1, 0},
      {"one unit outside the edge does not: no margin for objects", 1, at(500, 0, 1100),
       at(500, 0, 1300), at(500, 0, 1300), 0, 0},
      {"exactly 300 in front is a touch", 1, at(0, 0, 1100), at(0, 0, 1199), at(0, 0, 1199), 1, 0},
      {"301 in front is none", 1, at(0, 0, 1100), at(0, 0, 1198), at(0, 0, 1198), 0, 0},
      {"the outline test uses where the movement started", 1, at(2000, 0, 1100), at(0, 0, 1300),
       at(0, 0, 1300), 0, 0},
      {"a move from in front of the poly ending beside it still touches", 1, at(0, 0, 1100),
       at(700, 0, 1300), at(700, 0, 1199), 1, 0},
  };
  for (const ObjectCase &c : cases) {
    fresh();
    Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
    Object *o = startobject("crate");
    addobject(o);
    addobjectpoly(o, createpoly4("side", at(-500, -500, -500), at(500, -500, -500),
                                 at(500, 500, -500), at(-500, 500, -500), c.type, 0));
    // The marker c1 in the sector leads to the placement c1 below, which in turn names the
    // definition crate.
    addpoly(s, createpoly4("c1", at(0, 0, 2000), at(0, 0, 2000), at(0, 0, 2000), at(0, 0, 2000), 15,
                           1));
    PutObject *placed = makeputobject("c1", "crate", 0, 0, 2000);
    setportals();
    walk(c.from, c.to);
    collide(s);
    EXPECT_EQ(model.viewpoint.x, c.expected.x) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.expected.z) << c.rule;
    EXPECT_EQ(placed->activated, c.activated) << c.rule;
    EXPECT_EQ(placed->onobject, c.onobject) << c.rule;
  }
}

// An object placed so far out that some of its placed corners pass the int
// limit: those corners stop at the limit, and the poly still stops the viewer.
// The definition's one poly is the wall x = 500 for z in -1000..1000, facing -x.
TEST_F(CollisionTest, ObjectsPlacedNearTheIntLimitStillPush) {
  // The placed wall stands at x = 500 - 1 = 499, which puts the viewer at 499 - 300 = 199. Placed
  // at z = 2147483000, its far corners would come to 2147483999 and stop at 2147483647, while the
  // near ones are at 2147481999. The viewer at 2147483400 is between them and must still be
  // stopped.
  struct {
    const char *rule;
    int placedz;
    Point from, to;
    int expectedx, activated;
  } const cases[] = {
      {"placed at the origin", 0, at(100, 0, 0), at(300, 0, 0), 199, 1},
      {"far corners past the top of the range", 2147483000, at(100, 0, 2147483400),
       at(300, 0, 2147483400), 199, 1},
      {"far corners past the bottom of the range", -2147483000, at(100, 0, -2147483400),
       at(300, 0, -2147483400), 199, 1},
      {"beside the wall is no touch", 2147483000, at(100, 600, 2147483400),
       at(300, 600, 2147483400), 300, 0},
  };
  for (const auto &c : cases) {
    fresh();
    // The marker is the sector's only poly, so the object is reached although the viewer's z is
    // far outside the sector's bounds.
    Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
    Object *o = startobject("wall");
    addobject(o);
    addobjectpoly(o, createpoly4("side", at(500, -500, 1000), at(500, -500, -1000),
                                 at(500, 500, -1000), at(500, 500, 1000), 1, 0));
    addpoly(s, createpoly4("w1", at(0, 0, 0), at(0, 0, 0), at(0, 0, 0), at(0, 0, 0), 15, 1));
    PutObject *placed = makeputobject("w1", "wall", 0, 0, c.placedz);
    setportals();
    walk(c.from, c.to);
    collide(s);
    EXPECT_EQ(model.viewpoint.x, c.expectedx) << c.rule;
    EXPECT_EQ(model.viewpoint.z, c.to.z) << c.rule;
    EXPECT_EQ(placed->activated, c.activated) << c.rule;
  }
}

// The top of a box placed at (0, 0, 0): standing on it lifts the viewer.
TEST_F(CollisionTest, OnObjectTellsWhetherTheLastCollisionMovedTheViewerVertically) {
  // Up is towards -y. The top of the box is placed at y = -1000 - 1 = -1001, and 300 above it is
  // -1301. A viewer at -1250 is only 249 above the top and is lifted there; one at -1900 is out of
  // reach.
  struct {
    const char *rule;
    Point from, to;
    int expectedy, onobject;
  } const cases[] = {
      {"stepping down onto the top is pushed up", at(0, -1400, 0), at(0, -1250, 0), -1301, 1},
      {"high above the top nothing moves", at(0, -2000, 0), at(0, -1900, 0), -1900, 0},
  };
  for (const auto &c : cases) {
    fresh();
    Sector *s = sector("s", -5000, -5000, -5000, 5000, 5000, 5000);
    Object *o = startobject("block");
    addobject(o);
    // The flag is on only around makebox(), whose faces then end up in o->polys, the list walked
    // below.
    construction.objectmode = true;
    makebox("block", -500, -1000, -500, 500, 0, 500, 1, 0);
    construction.objectmode = false;
    // makebox faces inward; an object's faces must face out, so flip each one.
    for (Poly *q = o->polys; q; q = q->next) std::swap(q->points[1], q->points[3]);
    addpoly(s, createpoly4("b1", at(0, 0, 0), at(0, 0, 0), at(0, 0, 0), at(0, 0, 0), 15, 1));
    PutObject *placed = makeputobject("b1", "block", 0, 0, 0);
    setportals();
    // Starts from the opposite of the expected value, so the collision has to write the flag in
    // both cases and also clear an old 1.
    placed->onobject = 1 - c.onobject;
    walk(c.from, c.to);
    collide(s);
    EXPECT_EQ(model.viewpoint.y, c.expectedy) << c.rule;
    EXPECT_EQ(placed->onobject, c.onobject) << c.rule;
  }
}

}  // namespace
