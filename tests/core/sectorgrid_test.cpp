#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/construct.h"
#include "core/sectorgrid.h"
#include "core/world.h"
#include "support/reset.h"
#include "world/loader.h"
#include "world/prepare.h"

namespace {

Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

class SectorGridTest : public testing::Test {
 protected:
  void SetUp() override {
    resetengine();
    world = startsectorout("w");
    addworld(world);
  }
  void TearDown() override { resetengine(); }

  Sector *room(const char *name, int x1, int y1, int z1, int x2, int y2, int z2) {
    Sector *s = startserctor(name);
    // makebox is not told which sector to fill, so the room is started and added right before it;
    // start no other sector in between.
    addsector(world, s);
    makebox("sectorboundary", x1, y1, z1, x2, y2, z2, 1, 0);
    return s;
  }
  // A boundary through a, b, c (normal (a - b) x (c - a), into the sector).
  static void boundary(Sector *s, const Point &a, const Point &b, const Point &c) {
    // The last corner is given twice, which makes a four-cornered polygon out of three points.
    addpoly(s, createpoly4("sectorboundary", a, b, c, c, 1, 0));
  }
  // What the grid answers, failing when it does not serve the world.
  Sector *fromgrid(const Point &p) const {
    // Starts false so that a grid which never touches the flag counts as not serving.
    bool served = false;
    Sector *s = gridsector(p, world, served);
    EXPECT_TRUE(served);
    return s;
  }

  World *world = nullptr;
};

// Gives "no sector" a printable name, so a missing sector can stand in the tables like any other.
const char *nameof(const Sector *s) { return s ? s->name : "(none)"; }

// Overlapping rooms, a slanted wall, a layer under them all and a slab, both
// open, a sector that holds nothing and, after a sector without bounds, one
// that is never found.
TEST_F(SectorGridTest, TheGridAnswersLikeTheFullScanWhereBoxesOverlap) {
  // Do not reorder these sectors: the expected names depend on it. At (4000, 950, 4000) both
  // cellar and wing hold the point, and cellar is the answer only because it was added first.
  room("hall", 0, 0, 0, 3000, 1000, 3000);
  Sector *cellar = startserctor("cellar");  // y >= 900: open every way but up
  addsector(world, cellar);
  boundary(cellar, at(0, 900, 0), at(100, 900, 0), at(100, 900, 100));
  room("nook", 1000, 0, 1000, 2000, 1000, 2000);  // wholly inside the hall: never found
  room("wing", 2500, 0, 2500, 5000, 1000, 5000);
  Sector *wedge = room("wedge", 5000, 0, 0, 8000, 1000, 3000);
  // x + z >= 9000 cuts the wedge's box along its diagonal.
  boundary(wedge, at(4500, 0, 4500), at(4500, 100, 4500), at(5500, 0, 3500));
  Sector *slab = startserctor("slab");  // -2000 <= x <= -1000, open every other way
  addsector(world, slab);
  boundary(slab, at(-2000, 0, 0), at(-2000, 0, 100), at(-2000, 100, 100));
  boundary(slab, at(-1000, 0, 0), at(-1000, 100, 0), at(-1000, 100, 100));
  Sector *none = startserctor("nothing");  // x >= 9000 and x <= 8000 at once
  addsector(world, none);
  boundary(none, at(9000, 0, 0), at(9000, 0, 100), at(9000, 100, 100));
  boundary(none, at(8000, 0, 0), at(8000, 100, 0), at(8000, 100, 100));
  room("late", 3000, 0, 0, 6000, 1000, 3000);
  addsector(world, startserctor("bare"));
  room("hidden", -5000, 0, -5000, -3000, 1000, -3000);
  // Has to follow the last addsector, since a sector added afterwards makes the grid stop serving
  // this world.
  gridsectors(world);

  const struct {
    Point p;
    const char *sector;
    const char *rule;
  } cases[] = {
      {at(500, 500, 500), "hall", "inside the first room"},
      {at(1500, 500, 1500), "hall", "a room inside an earlier one is never the answer"},
      {at(2800, 500, 2800), "hall", "where two rooms overlap the earlier wins"},
      {at(3000, 500, 3000), "hall", "on the earlier room's corner"},
      {at(3001, 500, 3000), "wing", "just past the earlier room"},
      {at(500, 950, 500), "hall", "a room before the open layer"},
      {at(4000, 950, 4000), "cellar", "the open layer before a room"},
      {at(4000, 899, 4000), "wing", "just above the open layer"},
      {at(-1500, 950, 0), "cellar", "the open layer before the open slab"},
      {at(4000, 500, 4000), "wing", "in the later room alone"},
      {at(7000, 500, 2500), "wedge", "inside the slanted wall"},
      {at(6000, 500, 3000), "wedge", "on the slanted wall's plane"},
      {at(6000, 500, 2999), "late", "just behind the slanted wall, in a later room"},
      {at(5500, 500, 1000), "late", "behind the slanted wall, in a later room"},
      {at(-1500, -900000000, 2000000000), "slab", "far along the open slab"},
      {at(-1000, 0, 0), "slab", "on the slab's plane"},
      {at(-999, 0, 0), "(none)", "just past the slab"},
      {at(7500, 500, 500), "(none)", "in the wedge's box, outside its slanted wall"},
      {at(-4000, 500, -4000), "(none)", "sectors after one without bounds are not looked at"},
      {at(2147483647, 2147483647, 2147483647), "cellar", "the far corner of the int range"},
      {at(2147483647, -2147483647 - 1, 2147483647), "(none)", "the corner above it"},
      {at(-2147483647 - 1, 0, 0), "(none)", "the near end of the int range"},
  };
  // Three ways to the same answer: the scan checks the expectation itself, the grid is asked
  // directly, and insector is what callers use.
  for (const auto &c : cases) {
    EXPECT_STREQ(nameof(scansectors(c.p, world)), c.sector) << c.rule << " (scan)";
    EXPECT_STREQ(nameof(fromgrid(c.p)), c.sector) << c.rule << " (grid)";
    EXPECT_STREQ(nameof(insector(c.p, world)), c.sector) << c.rule;
  }
  // And every point of a lattice through the boundary planes and beside them.
  for (int x = -2500; x <= 8500; x += 250)
    for (int z = -500; z <= 5500; z += 250)
      for (const int y : {500, 900, 950})
        for (const int off : {-1, 0, 1}) {
          // x and z shift in opposite directions, so x + z does not change: a point on the slanted
          // plane x + z = 9000 stays on it, while it moves one unit to either side of the upright
          // planes. The sectors are compared by pointer, not by name.
          const Point p = at(x + off, y, z - off);
          ASSERT_EQ(fromgrid(p), scansectors(p, world)) << p.x << " " << p.y << " " << p.z;
        }
}

TEST_F(SectorGridTest, AGridServesOnlyTheWorldAsItWasWhenMade) {
  room("hall", 0, 0, 0, 1000, 1000, 1000);
  gridsectors(world);
  room("annex", 1000, 0, 0, 2000, 1000, 1000);
  bool served = true;
  gridsector(at(1500, 500, 500), world, served);
  EXPECT_FALSE(served) << "a sector added since";
  EXPECT_STREQ(nameof(insector(at(1500, 500, 500), world)), "annex");

  World *other = startsectorout("other");
  addworld(other);
  gridsector(at(500, 500, 500), other, served);
  EXPECT_FALSE(served) << "another world";

  gridsectors(world);
  resetengine();
  EXPECT_EQ(sectorgrid.world, nullptr) << "freeing the worlds forgets the grid";
}

TEST_F(SectorGridTest, BoxesHoldTheirSectorAndOpenWhereThePlanesBoundNothing) {
  Sector *hall = room("hall", 0, -100, 0, 3000, 1000, 2000);
  // The box may be a little larger than the room but never smaller, or points near a wall would be
  // missed. Here z spans 2000 and may grow by less than 100.
  const SectorBox box = boxof(hall);
  ASSERT_FALSE(box.open);
  EXPECT_LE(box.lo[0], 0);
  EXPECT_GE(box.hi[0], 3000);
  EXPECT_LE(box.lo[1], -100);
  EXPECT_GE(box.hi[1], 1000);
  EXPECT_LT(box.hi[2] - box.lo[2], 2100) << "close to the room, not the whole world";

  Sector *flat = startserctor("flat");  // every plane made of one point: no normal
  addsector(world, flat);
  boundary(flat, at(5, 5, 5), at(5, 5, 5), at(5, 5, 5));
  // With all three corners equal the normal is zero and bounds nothing, so the box has to count as
  // open instead of being empty.
  EXPECT_TRUE(boxof(flat).open);
}

// The cell limit holds for the product of the counts each way, not only for
// each count: a hall 5 small rooms wide each way (216 cells) is looked at
// everywhere, a corridor 5 long (6 cells) is filed.
TEST_F(SectorGridTest, ASectorOverMoreCellsThanTheLimitIsLookedAtEverywhere) {
  for (int k = 0; k < 3; k++) room("small", 1000 * k, 0, 0, 1000 * k + 100, 100, 100);
  room("hall", 0, 1000, 0, 500, 1500, 500);
  room("corridor", 0, 2000, 0, 500, 2100, 100);
  gridsectors(world);
  EXPECT_EQ(sectorgrid.everywhere, std::vector<int>{3});
  EXPECT_STREQ(nameof(fromgrid(at(250, 1250, 250))), "hall");
  EXPECT_STREQ(nameof(fromgrid(at(450, 2050, 50))), "corridor");
}

// Two small rooms make the cells small; a sector bounded by one slanted plane
// reaches as far as positions go every way, some 2^26 cells along each axis,
// whose product overflows 64 bits. It is looked at for every point instead,
// and the grid holds no more than its cell limit for each filed sector.
TEST(SectorGridFile, ASectorSpanningTooManyCellsGoesIntoTheEverywhereList) {
  resetmodel();
  loadworld(OSTREL_FIXTURES "/world/slanted-sector.txt");
  prepareworld();
  // First in a child held to 1 GB of address space, so that a grid that grows
  // without bound fails the test instead of taking the machine's memory.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit limit{1 << 30, 1 << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    gridsectors(model.curworld);
    _exit(sectorgrid.cells.size() <= size_t(2 * SectorGrid::MAXCELLS) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the grid of two small rooms and a slanted sector grew past its limit";
  gridsectors(model.curworld);
  ASSERT_EQ(sectorgrid.sectors.size(), 3u);
  EXPECT_EQ(sectorgrid.everywhere, std::vector<int>{2});
  size_t filed = 0;
  for (const auto &[cell, numbers] : sectorgrid.cells) filed += numbers.size();
  EXPECT_LE(sectorgrid.cells.size(), size_t(2 * SectorGrid::MAXCELLS));
  EXPECT_LE(filed, size_t(2 * SectorGrid::MAXCELLS));
  const struct {
    Point p;
    const char *sector;
  } cases[] = {
      {at(50, -50, 50), "first"},
      {at(250, -50, 50), "second"},
      // The slanted sector holds x + y + z <= 1000.
      {at(2000000000, 2000000000, 2000000000), "(none)"},
      {at(-2000000000, -2000000000, 2000000000), "half of space"},
      {at(-2000000000, 2000000000, -2000000000), "half of space"},
      {at(1000, 0, 0), "half of space"},
      {at(1000, 1, 0), "(none)"},
  };
  for (const auto &c : cases) {
    bool served = false;
    EXPECT_STREQ(nameof(gridsector(c.p, model.curworld, served)), c.sector)
        << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_TRUE(served);
    EXPECT_STREQ(nameof(scansectors(c.p, model.curworld)), c.sector);
  }
  resetmodel();
}

}  // namespace
