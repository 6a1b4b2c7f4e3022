#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/statusexit.h"
#include "render/harness.h"
#include "render/portal.h"
#include "support/expectexit.h"

using namespace rendertest;

namespace {

// Rooms 2000 wide and high around the z axis; the camera at the origin looks
// along +z at the wall z = 1000, whose hole of half-size 300 covers columns
// 83..237 and rows 49..191 of a 320 x 240 frame.
const Box ROOM{-1000, -1000, -1000, 1000, 1000, 1000};
const Box BEYOND{-1000, -1000, 1000, 1000, 1000, 3000};
constexpr int HOLE = 300;

struct Portals : testing::Test {
  Frame frame;
  World *world = nullptr;
  void SetUp() override {
    frame.open(320, 240);
    world = newworld();
    camera(0, 0, 0);
  }
  void TearDown() override { frame.close(); }

  void renderframe() {
    frame.clearframe();
    setportals();
    renderview();
  }
  // Pixels of the hole's outline (with a margin) and of the wall around it.
  bool insidehole(int x, int y, int margin) const {
    return x >= 83 + margin && x <= 237 - margin && y >= 49 + margin && y <= 191 - margin;
  }
  // Every pixel well inside the hole is one of inside, every one well outside
  // is outside; returns the number of mismatches.
  int mismatches(int inside, int outside) const {
    int bad = 0;
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++) {
        if (insidehole(x, y, 2)) bad += frame.at(x, y) != inside;
        else if (!insidehole(x, y, -2)) bad += frame.at(x, y) != outside;
      }
    return bad;
  }
};

TEST_F(Portals, APortalShowsTheSectorBehindOnlyInsideItsOutline) {
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), true, false);
  holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_PORTAL, "beyond", 0, ROOM.centre());
  Sector *beyond = newsector(world, "beyond");
  bounds(beyond, BEYOND);
  walls(beyond, BEYOND, flattexture(2));
  renderframe();
  EXPECT_EQ(render.viewsector, room);
  EXPECT_EQ(render.passcount, 2);
  EXPECT_EQ(mismatches(flat(2), flat(1)), 0);
}

TEST_F(Portals, ALitSeeThroughPortalBlendsOverTheSectorBehind) {
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), true, false);
  Poly *p = holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_SEETHROUGH_PORTAL, "beyond",
                      flattexture(3), ROOM.centre());
  givelightmap(p, 64);
  Sector *beyond = newsector(world, "beyond");
  bounds(beyond, BEYOND);
  walls(beyond, BEYOND, flattexture(2));
  renderframe();
  EXPECT_EQ(mismatches(mixof(flat(3), flat(2)), flat(1)), 0);
}

TEST_F(Portals, APortalSeenFromBehindOrOutOfViewOpensNoPass) {
  struct Case {
    const char *rule;
    int yaw;
  } cases[] = {
      {"turned half round, the portal is behind the camera", 1024},
      {"turned a quarter, the portal is off to the side", 512},
  };
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), true, false);
  holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_PORTAL, "beyond", 0, ROOM.centre());
  Sector *beyond = newsector(world, "beyond");
  bounds(beyond, BEYOND);
  walls(beyond, BEYOND, flattexture(2));
  for (const Case &c : cases) {
    camera(0, 0, 0, c.yaw);
    renderframe();
    EXPECT_EQ(render.passcount, 1) << c.rule;
  }
}

TEST_F(Portals, AMirrorShowsTheReflectedSectorOnlyInsideItsOutline) {
  // The wall behind the camera has its own texture; the mirror ahead shows it.
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), false, false);
  face(room, "back", 1, flattexture(4), at(-1000, -1000, -1000), at(1000, -1000, -1000),
       at(1000, 1000, -1000), at(-1000, 1000, -1000), ROOM.centre());
  holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_MIRROR_Z, "mirror", 0, ROOM.centre());
  renderframe();
  EXPECT_EQ(render.passcount, 2);
  EXPECT_EQ(mismatches(flat(4), flat(1)), 0);
  EXPECT_FALSE(render.mirrorparity);
  EXPECT_FALSE(reflection.reflecting);
}

TEST_F(Portals, AMirrorSeenInAMirrorIsNeitherReflectedAgainNorDrawn) {
  // The back wall holds a second mirror; seen in the first one its outline
  // shows what lies behind it unreflected: nothing, the cleared frame.
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), false, false);
  holedwall(room, ROOM, -1000, 600, flattexture(4), POLY_MIRROR_Z, "back mirror", 0, ROOM.centre());
  holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_MIRROR_Z, "mirror", 0, ROOM.centre());
  renderframe();
  EXPECT_EQ(render.passcount, 2);
  // The back mirror's hole (600 at z = 3000 through the mirror) seen from the
  // camera covers +-51 columns and +-47 rows around the centre.
  EXPECT_EQ(frame.at(160, 120), 0);
  EXPECT_EQ(frame.at(160 + 40, 120), 0);
  EXPECT_EQ(frame.at(160 + 60, 120), flat(4));
  EXPECT_EQ(frame.at(40, 120), flat(1));
}

TEST_F(Portals, APortalSeenInAMirrorOpensTheReflectedSectorBehindIt) {
  // The back wall holds a portal to a sector further back; seen in the mirror
  // ahead its outline is wound the other way round, which the reflected pass
  // accepts. Its hole (600 at z = 3000 through the mirror) covers +-51 columns.
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), false, false);
  holedwall(room, ROOM, -1000, 600, flattexture(4), POLY_PORTAL, "behind", 0, ROOM.centre());
  holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_MIRROR_Z, "mirror", 0, ROOM.centre());
  const Box BEHIND{-1000, -1000, -3000, 1000, 1000, -1000};
  Sector *behind = newsector(world, "behind");
  bounds(behind, BEHIND);
  walls(behind, BEHIND, flattexture(5), true, false);
  renderframe();
  EXPECT_EQ(render.passcount, 3);
  EXPECT_EQ(frame.at(160, 120), flat(5));
  EXPECT_EQ(frame.at(160 + 40, 120), flat(5));
  EXPECT_EQ(frame.at(160 + 60, 120), flat(4));
  EXPECT_FALSE(render.mirrorparity);
}

TEST_F(Portals, AMirrorReflectingXShowsTheOppositeSideWall) {
  // The right wall x = 1000 has a hole around the x axis holding the mirror;
  // the camera is turned a quarter to the right, the left wall has its own
  // texture.
  Sector *s = newsector(world, "room");
  bounds(s, ROOM);
  const Point in = ROOM.centre();
  auto piece = [&](int ya, int za, int yb, int zb, int type, int texture) {
    face(s, "wall", type, texture, at(1000, ya, za), at(1000, ya, zb), at(1000, yb, zb),
         at(1000, yb, za), in);
  };
  piece(-1000, -1000, -300, 1000, 1, flattexture(1));
  piece(300, -1000, 1000, 1000, 1, flattexture(1));
  piece(-300, -1000, 300, -300, 1, flattexture(1));
  piece(-300, 300, 300, 1000, 1, flattexture(1));
  piece(-300, -300, 300, 300, POLY_MIRROR_X, 0);
  face(s, "left", 1, flattexture(5), at(-1000, -1000, -1000), at(-1000, -1000, 1000),
       at(-1000, 1000, 1000), at(-1000, 1000, -1000), in);
  camera(0, 0, 0, 512);
  renderframe();
  EXPECT_EQ(render.passcount, 2);
  EXPECT_EQ(frame.at(160, 120), flat(5));
  EXPECT_EQ(frame.at(20, 120), flat(1));
}

// A rectangle on the screen, in fractional columns and rows.
struct Outline {
  double left, top, right, bottom;
  // Inside, with the given margin of pixels taken off each side (a negative
  // margin grows it).
  bool holds(int x, int y, double margin) const {
    return x >= left + margin && x <= right - margin && y >= top + margin && y <= bottom - margin;
  }
};

// Each mirror type in the room's wall across its own axis, 1000 ahead of the
// camera at the origin: a hole of half-size 300 in that wall holds the mirror.
// The opposite wall, 1000 behind the camera, has its own texture, and a patch
// of half-size 600 stands 100 in front of it. Reflected across the mirror's
// plane the patch lies 2900 ahead, so on the screen (256 columns and 235 rows
// per unit over depth) the outlines are, worked out by hand:
//   the mirror: 160 +- 300 * 256 / 1000, 120 +- 300 * 235 / 1000;
//   the patch in it: 160 +- 600 * 256 / 2900, 120 +- 600 * 235 / 2900.
// Reflecting about any other coordinate of the mirror's first point (+-300)
// would bring the patch to 1500 or 300 ahead, filling the whole mirror.
TEST_F(Portals, EachMirrorReflectsAcrossItsOwnAxisInsideItsOutline) {
  const struct {
    const char *rule;
    int type;
    int axis;  // of the mirror's normal: 0 x, 1 y, 2 z
    int yaw, pitch;
  } cases[] = {
      {"type 9 in the floor, seen from straight above (forward y = -sin 1536 = 1)", POLY_MIRROR_Y,
       1, 0, 1536},
      {"type 10 in the right wall, turned a quarter", POLY_MIRROR_X, 0, 512, 0},
      {"type 11 in the wall ahead", POLY_MIRROR_Z, 2, 0, 0},
  };
  const Outline mirror{160 - 76.8, 120 - 70.5, 160 + 76.8, 120 + 70.5};
  const Outline patch{160 - 52.97, 120 - 48.62, 160 + 52.97, 120 + 48.62};
  for (const auto &c : cases) {
    frame.close();
    frame.open(320, 240);
    world = newworld();
    Sector *s = newsector(world, "room");
    bounds(s, ROOM);
    const Point in = ROOM.centre();
    // A point d along the mirror's axis and (a, b) across it.
    auto place = [&](int d, int a, int b) {
      return c.axis == 0 ? at(d, a, b) : c.axis == 1 ? at(a, d, b) : at(a, b, d);
    };
    auto square = [&](const char *name, int type, int texture, int d, int a0, int b0, int a1,
                      int b1) {
      face(s, name, type, texture, place(d, a0, b0), place(d, a1, b0), place(d, a1, b1),
           place(d, a0, b1), in);
    };
    square("wall", 1, flattexture(2), 1000, -1000, -1000, 1000, -HOLE);
    square("wall", 1, flattexture(2), 1000, -1000, HOLE, 1000, 1000);
    square("wall", 1, flattexture(2), 1000, -1000, -HOLE, -HOLE, HOLE);
    square("wall", 1, flattexture(2), 1000, HOLE, -HOLE, 1000, HOLE);
    square("mirror", c.type, 0, 1000, -HOLE, -HOLE, HOLE, HOLE);
    square("opposite", 1, flattexture(4), -1000, -1000, -1000, 1000, 1000);
    square("patch", 1, flattexture(5), -900, -600, -600, 600, 600);
    camera(0, 0, 0, c.yaw, c.pitch);
    renderframe();
    EXPECT_EQ(render.passcount, 2) << c.rule;
    int wrongpatch = 0, wrongopposite = 0, wrongwall = 0;
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++) {
        const int pixel = frame.at(x, y);
        if (patch.holds(x, y, 2)) wrongpatch += pixel != flat(5);
        else if (mirror.holds(x, y, 2) && !patch.holds(x, y, -2)) wrongopposite += pixel != flat(4);
        else if (!mirror.holds(x, y, -2)) wrongwall += pixel != flat(2);
      }
    EXPECT_EQ(wrongpatch, 0) << c.rule << ": the patch seen in the mirror";
    EXPECT_EQ(wrongopposite, 0) << c.rule << ": the opposite wall around it, in the mirror";
    EXPECT_EQ(wrongwall, 0) << c.rule << ": the wall around the mirror";
  }
}

TEST_F(Portals, APortalSeenInAMirrorShowsItsSectorReflected) {
  // The wall behind the camera (z = -1000) has a portal of half-size 600 to
  // the sector beyond it; the mirror ahead shows that wall 3000 away and,
  // through the reflected portal, the far wall of the sector beyond. A
  // reflection reverses the portal's winding on the screen, which the
  // orientation test must accept in a mirror pass. Worked out by hand: the
  // mirror covers 160 +- 76.8 columns, the reflected portal 160 +- 51.2
  // (600 * 256 / 3000).
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1), false, false);
  holedwall(room, ROOM, -1000, 600, flattexture(4), POLY_PORTAL, "beyond", 0, ROOM.centre());
  holedwall(room, ROOM, 1000, HOLE, flattexture(1), POLY_MIRROR_Z, "mirror", 0, ROOM.centre());
  const Box behind{-1000, -1000, -3000, 1000, 1000, -1000};
  Sector *beyond = newsector(world, "beyond");
  bounds(beyond, behind);
  walls(beyond, behind, flattexture(6), true, false);
  renderframe();
  EXPECT_EQ(render.passcount, 3) << "the room, the mirror, the portal in the mirror";
  EXPECT_EQ(frame.at(160, 120), flat(6));
  EXPECT_EQ(frame.at(160 + 45, 120 - 40), flat(6));
  EXPECT_EQ(frame.at(160 + 60, 120), flat(4)) << "the back wall around the portal, in the mirror";
  EXPECT_EQ(frame.at(160 - 90, 120), flat(1)) << "the wall around the mirror";
}

// A corridor of sectors one behind the other, each with a portal to the next.
void corridor(World *world, int sectors) {
  for (int k = 0; k < sectors; k++) {
    const std::string name = std::string("s").append(std::to_string(k)),
                      next = std::string("s").append(std::to_string(k + 1));
    Sector *s = newsector(world, name.c_str());
    const Box b{-300, -300, k * 1000 - 1000, 300, 300, k * 1000};
    bounds(s, b);
    walls(s, b, flattexture(k % 5), false, false);
    if (k + 1 < sectors)
      face(s, next.c_str(), POLY_PORTAL, 0, at(-300, -300, b.z1), at(300, -300, b.z1),
           at(300, 300, b.z1), at(-300, 300, b.z1), b.centre());
    else
      face(s, "end", 1, flattexture(9), at(-300, -300, b.z1), at(300, -300, b.z1),
           at(300, 300, b.z1), at(-300, 300, b.z1), b.centre());
  }
}

TEST_F(Portals, FifteenSectorPassesDrawAndTheSixteenthEndsTheRun) {
  camera(0, 0, -900);
  corridor(world, 15);
  renderframe();
  EXPECT_EQ(render.passcount, 15);
  EXPECT_EQ(frame.at(160, 120), flat(9));

  frame.close();
  frame.open(320, 240);
  world = newworld();
  camera(0, 0, -900);
  corridor(world, 16);
  EXPECT_EQ(exitmessage([&] { renderframe(); }), "portal count went over threshold");
}

TEST_F(Portals, AViewpointOutsideEverySectorDrawsNothing) {
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  walls(room, ROOM, flattexture(1));
  camera(0, 0, 5000);
  renderframe();
  EXPECT_EQ(render.viewsector, nullptr);
  EXPECT_EQ(render.passcount, 0);
  EXPECT_EQ(frame.at(160, 120), 0);
}

TEST_F(Portals, AMarkerSquareIsDrawnAtItsFirstPointWithoutDepthTest) {
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  face(room, "marker", POLY_MARKER_SQUARE, 0, at(0, 0, 1000), at(10, 0, 1000), at(10, 10, 1000),
       at(0, 10, 1000), ROOM.centre());
  renderframe();
  // size 27000 / 1000 = 27, half 13: rows 107..132, columns 147..173.
  int count = 0, left = 999, right = -1, top = 999, bottom = -1;
  for (int y = 0; y < 240; y++)
    for (int x = 0; x < 320; x++)
      if (frame.at(x, y) == 250) {
        count++;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left, 147);
  EXPECT_EQ(right, 173);
  EXPECT_EQ(top, 107);
  EXPECT_EQ(bottom, 132);
  EXPECT_EQ(count, 27 * 26);
}

TEST_F(Portals, AMarkerSquareIsCutToTheFrame) {
  // 27 across at z = 1000 (half 13): rows sy - 13 .. sy + 12, columns
  // sx - 13 .. sx + 13, sx = trunc(256 x / 1000 + 160), sy = trunc(235 y / 1000 + 120).
  struct Case {
    const char *rule;
    int x, y;
    int left, right, top, bottom;  // expected; right < left when nothing shows
  } cases[] = {
      {"off the left edge: sx 1", -620, 0, 0, 14, 107, 132},
      {"off the right edge: sx 318", 620, 0, 305, 319, 107, 132},
      {"off the top: sy 0", 0, -510, 147, 173, 0, 12},
      {"off the bottom: sy 239", 0, 510, 147, 173, 226, 239},
      {"wholly right of the frame: sx 416", 1000, 0, 0, -1, 0, -1},
  };
  for (const Case &c : cases) {
    resetmodel();
    world = newworld();
    Sector *room = newsector(world, "room");
    bounds(room, ROOM);
    addpoly(room, createpoly4("marker", at(c.x, c.y, 1000), at(c.x + 10, c.y, 1000),
                              at(c.x + 10, c.y + 10, 1000), at(c.x, c.y + 10, 1000),
                              POLY_MARKER_SQUARE, 0));
    renderframe();
    int count = 0, left = 999, right = -1, top = 999, bottom = -1;
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 320; x++)
        if (frame.at(x, y) == 250) {
          count++;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (c.right < c.left) {
      EXPECT_EQ(count, 0) << c.rule;
      continue;
    }
    EXPECT_EQ(left, c.left) << c.rule;
    EXPECT_EQ(right, c.right) << c.rule;
    EXPECT_EQ(top, c.top) << c.rule;
    EXPECT_EQ(bottom, c.bottom) << c.rule;
    EXPECT_EQ(count, (c.right - c.left + 1) * (c.bottom - c.top + 1)) << c.rule;
  }
}

TEST_F(Portals, AnObjectMarkerDrawsThePlacedObjectsPolys) {
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  face(room, "thing", POLY_OBJECT_MARKER, 0, at(0, 0, 900), at(1, 0, 900), at(1, 1, 900),
       at(0, 1, 900), ROOM.centre());
  Object *o = startobject("cube");
  addobject(o);
  // One square facing the camera in the object's own coordinates.
  Poly *q = createpoly4("side", at(-200, -200, 0), at(200, -200, 0), at(200, 200, 0),
                        at(-200, 200, 0), 1, flattexture(6));
  addobjectpoly(o, q);
  makeputobject("thing", "cube", 0, 0, 800);
  renderframe();
  EXPECT_EQ(frame.at(160, 120), flat(6));
  EXPECT_EQ(frame.at(20, 120), 0);
}

TEST_F(Portals, AnObjectMarkerNamingNoPlacedObjectEndsTheRun) {
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  face(room, "nobody", POLY_OBJECT_MARKER, 0, at(0, 0, 900), at(1, 0, 900), at(1, 1, 900),
       at(0, 1, 900), ROOM.centre());
  makeputobject("thing", "cube", 0, 0, 800);
  addobject(startobject("cube"));
  EXPECT_EQ(exitmessage([&] { renderframe(); }), "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT");
}

// A square portal across z = 1000 facing the camera at the origin, put into
// camera space. Its window by the integer projection: columns 256 * -300 / 1000
// = -76 and 76 from the centre (84 and 236), rows 235 * -300 / 1000 = -70 and
// 70 (50 and 190).
Poly *squareportal(Sector *s, int half, bool towards = true) {
  Poly *p = towards
                ? face(s, "beyond", POLY_PORTAL, 0, at(-half, -half, 1000), at(half, -half, 1000),
                       at(half, half, 1000), at(-half, half, 1000), at(0, 0, 0))
                : face(s, "beyond", POLY_PORTAL, 0, at(-half, -half, 1000), at(half, -half, 1000),
                       at(half, half, 1000), at(-half, half, 1000), at(0, 0, 2000));
  transformpoly(p, viewmatrix(model.viewpoint, model.pitch, model.yaw, model.roll));
  return p;
}

bool samewindow(const DrawingWindow &a, const DrawingWindow &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(Portals, APortalWindowNarrowsTheWindowItIsGivenToTheOutline) {
  Sector *room = newsector(world, "room");
  Poly *p = squareportal(room, 300);
  DrawingWindow window = frame.window;
  ASSERT_TRUE(portalwindow(p, window, *frame.outline));
  EXPECT_EQ(window.windowtop, 50);
  EXPECT_EQ(window.windowbottom, 190);
  for (int row = 50; row <= 190; row++) {
    EXPECT_EQ(window.rowwindow[row][0], 84) << row;
    EXPECT_EQ(window.rowwindow[row][1], 236) << row;
  }
  // Rows outside the new range keep what they held.
  EXPECT_EQ(window.rowwindow[49][0], 0);
  EXPECT_EQ(window.rowwindow[49][1], 319);
  EXPECT_EQ(window.rowwindow[191][1], 319);
}

TEST_F(Portals, APortalWindowInsideANarrowerWindowKeepsToItsColumnsAndRows) {
  Sector *room = newsector(world, "room");
  Poly *p = squareportal(room, 300);
  DrawingWindow window = frame.window;
  window.windowtop = 100;
  window.windowbottom = 150;
  for (int row = 0; row < 240; row++)
    window.rowwindow[row][0] = 100, window.rowwindow[row][1] = 200;
  ASSERT_TRUE(portalwindow(p, window, *frame.outline));
  EXPECT_EQ(window.windowtop, 100);
  EXPECT_EQ(window.windowbottom, 150);
  EXPECT_EQ(window.rowwindow[120][0], 100);
  EXPECT_EQ(window.rowwindow[120][1], 200);
}

TEST_F(Portals, APortalWindowThatOpensNothingLeavesTheWindowAsItWas) {
  struct Case {
    const char *rule;
    int half;
    bool towards;
    int windowtop, windowbottom;
  } cases[] = {
      {"seen from behind", 300, false, 0, 239},
      {"below the window's rows", 300, true, 0, 40},
      {"an outline of two rows", 1, true, 0, 239},
  };
  for (const Case &c : cases) {
    resetmodel();
    world = newworld();
    Sector *room = newsector(world, "room");
    Poly *p = squareportal(room, c.half, c.towards);
    DrawingWindow window = frame.window;
    window.windowtop = c.windowtop;
    window.windowbottom = c.windowbottom;
    const DrawingWindow before = window;
    EXPECT_FALSE(portalwindow(p, window, *frame.outline)) << c.rule;
    EXPECT_TRUE(samewindow(window, before)) << c.rule;
  }
}

TEST_F(Portals, ASeeThroughPortalIsDrawnOnlyOnTheRowsItsWindowOpened) {
  // The outline's top and bottom edges, y = -+301 at z = 1000, lie on rows
  // 120 -+ 70.735: the drawer rounds them to 49 and 191, the window's integer
  // projection truncates them to 50 and 190. Nothing else in the room is
  // drawn there, so rows 49 and 191 stay clear.
  Sector *room = newsector(world, "room");
  bounds(room, ROOM);
  Poly *p = face(room, "beyond", POLY_SEETHROUGH_PORTAL, flattexture(3), at(-300, -301, 1000),
                 at(300, -301, 1000), at(300, 301, 1000), at(-300, 301, 1000), ROOM.centre());
  givelightmap(p, 64);
  Sector *beyond = newsector(world, "beyond");
  bounds(beyond, BEYOND);
  walls(beyond, BEYOND, flattexture(2));
  renderframe();
  EXPECT_EQ(render.passcount, 2);
  EXPECT_EQ(frame.at(160, 49), 0);
  EXPECT_EQ(frame.at(160, 50), mixof(flat(3), flat(2)));
  EXPECT_EQ(frame.at(160, 190), mixof(flat(3), flat(2)));
  EXPECT_EQ(frame.at(160, 191), 0);
}

TEST_F(Portals, APortalOfMoreCornersThanAPolyMayHaveIsRefused) {
  // A round portal straddling the near plane z = 10, so clipping adds corners.
  for (int corners : {MAXCORNERS, MAXCORNERS + 1}) {
    Poly *p = newpoly("many", corners, POLY_PORTAL, 0, "test");
    beginpoly(p);
    for (int i = 0; i < corners; i++) {
      const double a = i * 2 * 3.14159265 / corners;
      addpoint(int(500 * std::cos(a)), 0, int(10 + 500 * std::sin(a)));
    }
    transformpoly(p, viewmatrix(model.viewpoint, model.pitch, model.yaw, model.roll));
    DrawingWindow window = frame.window;
    const std::string message = exitmessage([&] { portalwindow(p, window, *frame.outline); });
    if (corners == MAXCORNERS) EXPECT_EQ(message, "<no exit>") << corners;
    else EXPECT_EQ(message, "(portalwindow) portal many has 41 corners; at most 40 can be drawn");
    freepoly(p);
  }
}

TEST(Facing, TheOrientationTestIsTheSignOfTheCrossProduct) {
  struct Case {
    int x0, y0, x1, y1, x2, y2, expect;
  } cases[] = {
      {10, 0, 10, 10, 0, 10, 0},  // clockwise on the screen (y down): a front side
      {0, 10, 10, 10, 10, 0, 1},
      {0, 0, 5, 5, 10, 10, 0},  // collinear
  };
  for (const Case &c : cases) EXPECT_EQ(facing(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2), c.expect);
}

}  // namespace
