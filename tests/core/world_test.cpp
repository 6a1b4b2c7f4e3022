/*
 * These tests build small worlds through the construction calls and check what the model then
 * answers: which sector holds a point, what portals and placements link to, how angles and
 * positions behave at their limits, and what is left after release. The usual order is to start a
 * world, add it to the model, add sectors to it and polys to the sectors, and only then look up or
 * link. Most calls work on the global model and construction state, so what one test leaves behind
 * could change the next. Failed lookups end the run, and exitmessage turns that ending into text
 * that can be compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "core/construct.h"
#include "core/planes.h"
#include "core/world.h"
#include "support/expectexit.h"
#include "support/reset.h"

namespace {

// The model is global, so it is reset on both sides of a test: before, so that leftovers cannot
// satisfy a lookup, and after, so that nothing built here reaches tests outside this fixture.
class WorldModel : public testing::Test {
 protected:
  void SetUp() override { resetengine(); }
  void TearDown() override { resetengine(); }
};

Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

// A boundary poly whose plane is x >= x0 (normal +x), made with the corner
// order that gives that normal.
Poly *boundaryfacingplusx(int x0) {
  // The first two edges run along +z and then +y. Their right-hand cross product points to -x, so
  // the plane's normal is the opposite one. Reversing the corners would turn the inside of the
  // sector into its outside.
  return createpoly4("sectorboundary", at(x0, 0, 0), at(x0, 0, 100), at(x0, 100, 100),
                     at(x0, 100, 0), 1, 0);
}

// A sector holding the slab lo <= x <= hi.
Sector *slab(const char *name, int lo, int hi) {
  Sector *s = startserctor(name);
  addpoly(s, boundaryfacingplusx(lo));
  // Here the edges run +y and then +z, the reverse of the lower face, so this normal points to -x
  // and the inside is x <= hi.
  Poly *upper = createpoly4("sectorboundary", at(hi, 0, 0), at(hi, 100, 0), at(hi, 100, 100),
                            at(hi, 0, 100), 1, 0);
  addpoly(s, upper);
  return s;
}

TEST_F(WorldModel, BoundaryNormalsPointIntoTheSector) {
  Poly *p = boundaryfacingplusx(0);
  EXPECT_DOUBLE_EQ(p->a, 1);
  // This poly was never added to a sector, so the test has to free it itself.
  freepoly(p);
}

TEST_F(WorldModel, InsectorFindsTheFirstSectorWhoseBoundsHoldThePoint) {
  World *w = startsectorout("w");
  addworld(w);
  addsector(w, slab("a", 0, 100));
  addsector(w, slab("b", 100, 200));
  const struct {
    int x;
    const char *sector;  // null: none
    const char *rule;
  } cases[] = {
      {50, "a", "inside the first"},
      {0, "a", "on a boundary plane is inside"},
      {100, "a", "on a shared plane the first in list order wins"},
      {150, "b", "inside the second"},
      {201, nullptr, "outside both"},
      {-1, nullptr, "outside both, other side"},
  };
  for (const auto &c : cases) {
    // The slabs have boundaries only at their x ends, so y and z stay fixed and x alone decides.
    Sector *s = insector(at(c.x, 50, 50), w);
    // EXPECT_STREQ accepts null and treats two nulls as equal, which lets one line cover both the
    // hits and the misses.
    EXPECT_STREQ(s ? s->name : nullptr, c.sector) << c.rule;
  }
}

// The point x = 250 lies within "c", yet the search ends at "empty" before reaching it. The order
// of sectors in the list therefore affects the result.
TEST_F(WorldModel, InsectorStopsAtTheFirstSectorWithoutBounds) {
  World *w = startsectorout("w");
  addworld(w);
  addsector(w, slab("a", 0, 100));
  addsector(w, startserctor("empty"));
  addsector(w, slab("c", 200, 300));
  EXPECT_EQ(insector(at(250, 50, 50), w), nullptr);
}

// A sector with no boundaries holds no point, rather than all of space.
TEST_F(WorldModel, DefaultWorldContainsNoPoint) {
  World *w = startsectorout("world");
  addworld(w);
  addsector(w, startserctor("new sector"));
  EXPECT_EQ(insector(at(0, -400, 0), w), nullptr);
}

TEST_F(WorldModel, LookupFailuresEndWithTheirMessages) {
  const struct {
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {[] { insector(at(0, 0, 0), nullptr); }, "(insector) NULL WORLD"},
      {[] { insector(at(0, 0, 0), startsectorout("bare")); }, "(insector) NULL WORLD SECTORS"},
      {[] { setportals(); }, "(setportals) NULL WORLD"},
      {[] { findsector("x"); }, "(findsector) NULL WORLD"},
      {[] { findobject("x"); }, "NO OBJECTS TO SEARCH FOR"},
      {[] { findputobject("x"); }, "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT"},
      {[] { polycount(nullptr); }, "(polycount) NULL SECTOR"},
      {[] { addrot(nullptr, 1, 1, 1); }, "pOBJECT NOT THERE WHEN ADDING rot TO IT"},
      {[] { subrot(nullptr, 1, 1, 1); }, "pOBJECT NOT THERE WHEN ADDING rot TO IT"},
      {[] { addpos(nullptr, 1, 1, 1); }, "pOBJECT NOT THERE WHEN ADDING pos TO IT"},
      {[] { subpos(nullptr, 1, 1, 1); }, "pOBJECT NOT THERE WHEN ADDING pos TO IT"},
  };
  for (const auto &c : cases) {
    // Each row starts from an empty model, since the messages depend on which lists are still
    // null.
    resetengine();
    EXPECT_EQ(exitmessage(c.call), c.message);
  }
}

// A world is present but has no sectors, which gives a different message from having no world at
// all.
TEST_F(WorldModel, EmptyFirstWorldEndsLookupsAndLinking) {
  addworld(startsectorout("w"));
  EXPECT_EQ(exitmessage([] { setportals(); }), "(setportals) NULL WORLD SECTORS");
  EXPECT_EQ(exitmessage([] { findsector("x"); }), "(findsector) NULL WORLD SECTORS");
}

TEST_F(WorldModel, PortalsLinkByNameAcrossWorlds) {
  World *first = startsectorout("first");
  addworld(first);
  Sector *hall = startserctor("hall");
  addsector(first, hall);
  World *second = startsectorout("second");
  addworld(second);
  Sector *cave = startserctor("cave");
  addsector(second, cave);
  // A portal's own name is the name of the sector it leads to, so the poly called "hall" is placed
  // in the cave.
  Poly *door =
      createpoly4("hall", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), POLY_PORTAL, 0);
  addpoly(cave, door);
  Poly *glass = createpoly4("cave", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0),
                            POLY_SEETHROUGH_PORTAL, 0);
  addpoly(hall, glass);
  // A second "hall", later in the list (in the second world), is never the one linked.
  addsector(second, startserctor("hall"));
  // Linking comes after all the sectors are added, because a name that matches no sector ends the
  // run.
  setportals();
  EXPECT_EQ(door->portal, hall);
  EXPECT_EQ(glass->portal, cave);
  EXPECT_EQ(findsector("hall"), hall);
}

TEST_F(WorldModel, PortalToAMissingSectorEndsTheRun) {
  World *w = startsectorout("w");
  addworld(w);
  Sector *s = startserctor("s");
  addsector(w, s);
  addpoly(s, createpoly4("nowhere", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), POLY_PORTAL,
                         0));
  EXPECT_EQ(exitmessage([] { setportals(); }),
            "(findsector) sector not found when searching for it : nowhere");
}

TEST_F(WorldModel, PlacementsLinkToTheirDefinitions) {
  World *w = startsectorout("w");
  addworld(w);
  addsector(w, startserctor("s"));
  PutObject *p = makeputobject("lamp1", "lamp", 1, 2, 3);
  // setportals links placements as well as portals, so a placement with no object defined ends it
  // even though this world has no portals.
  EXPECT_EQ(exitmessage([] { setportals(); }), "NO OBJECTS TO SEARCH FOR");
  Object *lamp = startobject("lamp");
  addobject(lamp);
  setportals();
  EXPECT_EQ(p->object, lamp);
  EXPECT_EQ(findputobject("lamp1"), p);
  // With "lamp" defined the object list is no longer empty, so the unmatched name "chair" gives
  // the other message.
  makeputobject("chair1", "chair", 0, 0, 0);
  EXPECT_EQ(exitmessage([] { setportals(); }), "OBJECT NOT THERE WHEN SEARCHING FOR IT");
}

TEST_F(WorldModel, AnglesWrapIntoOneTurn) {
  PutObject *p = makeputobject("p", "o", 0, 0, 0);
  // A turn is 2048 steps. 5000 is two turns and 904, so it gives 904 forwards and 2048 - 904 =
  // 1144 backwards. INT_MIN is a whole number of turns and leaves 5 as it was; INT_MAX is one step
  // short of a whole number, so 5 becomes 4.
  const struct {
    int start, change, sub;
    int16_t result;
    const char *rule;
  } cases[] = {
      {100, 2100, 0, 152, "100 + 2100 wraps to 152"},
      {10, 33, 1, 2025, "10 - 33 wraps to 2025"},
      {2040, 33, 0, 25, "2040 + 33 wraps to 25"},
      {0, 5000, 0, 904, "a change over two turns wraps fully"},
      {0, 5000, 1, 1144, "and backwards"},
      {0, 2048, 0, 0, "a whole turn"},
      {5, INT_MIN, 1, 5, "the most negative change wraps without overflow"},
      {5, INT_MAX, 0, 4, "and the largest"},
  };
  for (const auto &c : cases) {
    p->ax = p->ay = p->az = static_cast<int16_t>(c.start);
    if (c.sub) subrot(p, c.change, c.change, c.change);
    else addrot(p, c.change, c.change, c.change);
    EXPECT_EQ(p->ax, c.result) << c.rule;
    EXPECT_EQ(p->ay, c.result) << c.rule;
    EXPECT_EQ(p->az, c.result) << c.rule;
  }
  addpos(p, 5, 6, 7);
  subpos(p, 1, 1, 1);
  EXPECT_EQ(p->pos->x, 4);
  EXPECT_EQ(p->pos->y, 5);
  EXPECT_EQ(p->pos->z, 6);
  // Positions stop at the 32-bit limits instead of overflowing.
  p->pos->x = INT_MAX - 1;
  p->pos->y = INT_MIN + 1;
  p->pos->z = 0;
  // x would pass INT_MAX by 4 and y would pass INT_MIN by 4, so both stop at the limit. z lands
  // exactly on INT_MIN.
  addpos(p, 5, -5, INT_MIN);
  EXPECT_EQ(p->pos->x, INT_MAX);
  EXPECT_EQ(p->pos->y, INT_MIN);
  EXPECT_EQ(p->pos->z, INT_MIN);
  subpos(p, 1, -1, INT_MIN);
  EXPECT_EQ(p->pos->x, INT_MAX - 1);
  EXPECT_EQ(p->pos->y, INT_MIN + 1);
  EXPECT_EQ(p->pos->z, 0) << "INT_MIN less INT_MIN";
  // INT_MIN has no positive counterpart in 32 bits: 0 less INT_MIN is one more than INT_MAX, so z
  // stops there. Subtracting by adding the negated change would fail on this case.
  subpos(p, -3, 3, INT_MIN);
  EXPECT_EQ(p->pos->x, INT_MAX);
  EXPECT_EQ(p->pos->y, INT_MIN);
  EXPECT_EQ(p->pos->z, INT_MAX) << "0 less INT_MIN";
}

TEST_F(WorldModel, AddpolySortsBoundariesByExactName) {
  Sector *s = startserctor("s");
  addpoly(s,
          createpoly4("sectorboundary", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, 0));
  addpoly(s,
          createpoly4("sectorboundary2", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, 0));
  addpoly(s,
          createpoly4("Sectorboundary", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, 0));
  // Only the exact name goes to bounds. The longer name and the one with a capital are ordinary
  // polys, which are what polycount counts.
  int bounds = 0;
  for (Poly *p = s->bounds; p; p = p->next) bounds++;
  EXPECT_EQ(bounds, 1);
  EXPECT_EQ(polycount(s), 2);
  World *w = startsectorout("w");
  addworld(w);
  addsector(w, s);
}

TEST_F(WorldModel, NamesLongerThanNineteenCharactersAreRejected) {
  EXPECT_EQ(exitmessage([] { startserctor("12345678901234567890"); }),
            "The sector name \"12345678901234567890\" is longer than 19 characters");
  // Nineteen characters is the longest name accepted; this call returns normally, which
  // exitmessage reports as "<no exit>".
  EXPECT_EQ(exitmessage([] { startsectorout("1234567890123456789"); }), "<no exit>");
}

TEST_F(WorldModel, LightTableHoldsTwoHundredLights) {
  for (int i = 0; i < MAXLIGHTS; i++) {
    newlight();
    // newlight leaves the count to its caller. The 200th call still sees 199 and passes; the next
    // one sees 200 and ends the run.
    model.lightcount++;
  }
  EXPECT_EQ(exitmessage([] { newlight(); }), "Too many lights: a world holds at most 200 lights");
}

TEST_F(WorldModel, AddsectorForgetsTheTextureReferenceInAWorldWithSectors) {
  World *w = startsectorout("w");
  addworld(w);
  Sector *a = startserctor("a");
  addsector(w, a);
  addpoly(a, createpoly4("ref", at(0, 0, 0), at(800, 0, 0), at(800, 800, 0), at(0, 800, 0),
                         POLY_TEXREF, 0));
  EXPECT_NE(construction.texref, nullptr);
  addsector(w, startserctor("b"));
  EXPECT_EQ(construction.texref, nullptr);
}

TEST_F(WorldModel, FreeworldReleasesEverything) {
  // Under the sanitizer build a leak here fails the run.
  World *w = startsectorout("w");
  addworld(w);
  Sector *s = startserctor("s");
  addsector(w, s);
  addpoly(s, boundaryfacingplusx(0));
  makebox("box", 0, 0, 0, 10, 10, 10, 1, 0);
  Object *o = startobject("o");
  addobject(o);
  construction.objectmode = true;
  makevwall("wall", 0, 0, 1, 0, -800, 0, 1, 0);
  // The mode is global and outlasts the call, so it is switched off before building goes on.
  construction.objectmode = false;
  makeputobject("p", "o", 0, 0, 0);
  freeworld();
  // The pointers must be null as well as their targets freed, because TearDown resets this same
  // model afterwards.
  EXPECT_EQ(model.worldlist, nullptr);
  EXPECT_EQ(model.curworld, nullptr);
  EXPECT_EQ(model.cursector, nullptr);
  EXPECT_EQ(model.objects, nullptr);
  EXPECT_EQ(model.putobjects, nullptr);
}

// The count decides how many corners are looked at, so the same array passes with 3 and fails with
// 2. The gap is at index 2, inside the count of 4.
TEST(Complete, APolyIsCompleteWithThreeOrMoreCornersAllPresent) {
  Point corners[4];
  Point *four[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
  Point *gap[4] = {&corners[0], &corners[1], nullptr, &corners[3]};
  struct Case {
    const char *rule;
    Point **points;
    int count;
    bool complete;
  } cases[] = {
      {"four corners", four, 4, true},     {"three corners", four, 3, true},
      {"two corners", four, 2, false},     {"no corner array", nullptr, 4, false},
      {"a corner missing", gap, 4, false},
  };
  for (const Case &c : cases) {
    Poly poly;
    poly.points = c.points;
    poly.count = c.count;
    EXPECT_EQ(complete(&poly), c.complete) << c.rule;
    poly.points = nullptr;  // the corners belong to the test
  }
}

}  // namespace
