// The edit modes driven by scripted input in the top and front views: walls,
// boxes, round rooms, the selection box and lights.
#include <cstring>

#include "core/planes.h"
#include "editor/keys.h"
#include "editor/limits.h"
#include "editor/modes.h"
#include "editorharness.h"
#include "support/reset.h"
#include "world/lint.h"
#include "world/loader.h"

namespace {

using namespace editortest;

// Turns button clicks and mouse motion into edits of the two-room world and checks the polys,
// bounds, lights and notices that result. A test picks a mode and shape with choose(), builds
// frames with drag(), hands them to play(), then walks the sector's linked lists, where new polys
// stand at the end. A pixel or mickey is 20 world units; up is +z in the top view and smaller y in
// the front view. The grid starts on and GRID toggles it; mode, shape and grid last from one play
// to the next.
struct ModesTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
  // A press held still for two frames (the mode notes the pointer in the
  // second), then one frame of motion per mickey pair, then the release.
  static std::vector<InputFrame> drag(Spot at0, std::vector<std::pair<int, int>> moves,
                                      int buttons = LEFT, std::vector<int> keys = {}) {
    // The pointer stays where it was pressed; the shape follows the mickeys. These two frames hold
    // LEFT alone whatever the buttons asked for, so RIGHT joins in only with the motion.
    std::vector<InputFrame> f{at(at0.x, at0.y, LEFT), at(at0.x, at0.y, LEFT)};
    for (auto [mx, my] : moves) f.push_back(at(at0.x, at0.y, buttons, keys, "", mx, my));
    // A still frame comes before the release. Tests that need a key insert its frame at end() - 2,
    // which puts it ahead of this one: after the motion, with the button still down.
    f.push_back(at(at0.x, at0.y, buttons, keys));
    f.push_back(at(at0.x, at0.y));
    return f;
  }
  static Point pt(const Poly *p, int i) { return *p->points[i]; }
  static std::vector<std::array<int, 3>> points(const Poly *p) {
    std::vector<std::array<int, 3>> v;
    for (int i = 0; i < p->count; i++)
      v.push_back({p->points[i]->x, p->points[i]->y, p->points[i]->z});
    return v;
  }
  static int count(const Poly *p) {
    int n = 0;
    for (; p; p = p->next) n++;
    return n;
  }
  static int named(const Poly *p, const char *name) {
    int n = 0;
    for (; p; p = p->next) n += std::strcmp(p->name, name) == 0;
    return n;
  }
  // Walks without looking for the end, so i must be below the list's length; a negative i gives
  // the head.
  static const Poly *nth(const Poly *p, int i) {
    while (i-- > 0) p = p->next;
    return p;
  }
  // The six polys added last to the sector's polys.
  const Poly *lastsix(const Sector *s) const { return nth(s->polys, count(s->polys) - 6); }
  static std::array<int, 3> xyz(int x, int y, int z) { return {x, y, z}; }
};

struct SnapCase {
  int v, grid, expected;
};

// The rows tell the rule from its neighbours: rounding down would turn -250 into -400, and
// rounding to the nearest step would turn 199 into 200. With the grid off the value comes back as
// it was.
TEST_F(ModesTest, GridSnapsTowardsZeroInStepsOf200) {
  const SnapCase cases[] = {{-250, 1, -200}, {199, 1, 0},     {250, 1, 200},   {400, 1, 400},
                            {-199, 1, 0},    {-400, 1, -400}, {-250, 0, -250}, {199, 0, 199}};
  for (const SnapCase &c : cases) {
    editor.grid->on = c.grid;
    EXPECT_EQ(snap(c.v), c.expected) << c.v << " grid " << c.grid;
  }
}

// A click without motion, or a drag the grid snaps back onto the press point,
// would leave polys of no size: nothing is made and the notice says so.
TEST_F(ModesTest, AShapeOfNoSizeMakesNothingAndSaysSo) {
  choose("POLY");
  const Spot p = topview(13, -12);  // world x 260, z 240: snapped 200, 200
  for (const char *shape : {"WALL", "BOX", "FLOOR"}) {
    choose(shape);
    const int before = count(room->polys);
    editor.notice[0] = '\0';
    play({at(p.x, p.y, LEFT), at(p.x, p.y), at(p.x, p.y)});
    EXPECT_EQ(count(room->polys), before) << shape;
    EXPECT_STREQ(editor.notice, "Nothing made: the shape has no size") << shape;
  }
  choose("BOX");
  play(drag(topview(13, -12), {{4, -4}}));  // 80 units, snapped back to 200, 200
  EXPECT_EQ(count(room->polys), 6);
  EXPECT_EQ(editor.deleted, nullptr) << "nothing waits for Insert either";
  // 260 + 200 and 240 + 200 both snap to 400, so the box spans 200 units in x and z. It is still
  // flat, as no right button gave it height, and that counts as a size.
  play(drag(topview(13, -12), {{10, -10}}));
  EXPECT_EQ(count(room->polys), 12) << "a box of some size is made";
  choose("FLOOR");
  play(drag(frontview(0, 0), {{5, 5}}));
  EXPECT_EQ(count(room->polys), 12) << "FLOOR in the front view shapes nothing";
}

TEST_F(ModesTest, AWallDraggedRightInTheTopViewEndsFurtherAlongX) {
  choose("POLY");
  choose("WALL");
  // 260 + 10 * 20 is 460, snapped to 400. Without the right button the wall has no height, so
  // points 2 and 3 repeat points 1 and 0 at the viewpoint's -400.
  play(drag(topview(13, -12), {{10, 0}}));
  const Poly *wall = room->polystail;
  EXPECT_EQ(points(wall),
            (std::vector<std::array<int, 3>>{xyz(200, -400, 200), xyz(400, -400, 200),
                                             xyz(400, -400, 200), xyz(200, -400, 200)}))
      << "the far end (points 1 and 2) moved 10 mickeys x 20 units";
  choose("GRID");
  play(drag(topview(13, -12), {{0, 5}}));
  wall = room->polystail;
  EXPECT_EQ(pt(wall, 1).z, 240 - 100) << "motion towards the user moves the far end to -z";
  EXPECT_EQ(pt(wall, 0).z, 240);
}

TEST_F(ModesTest, AWallInTheFrontViewIsTheRectangleToTheMouse) {
  choose("POLY");
  choose("WALL");
  // The width dragged below is 5 * 20 = 100 units, which the grid would snap back to 0.
  choose("GRID");
  play(drag(frontview(0, 0), {{5, -10}}));
  const Poly *wall = room->polystail;
  // Press point x 0, y -400 (the view's camera), z from the viewpoint.
  EXPECT_EQ(pt(wall, 0).x, 0);
  EXPECT_EQ(pt(wall, 0).y, -400);
  EXPECT_EQ(pt(wall, 1).x, 100);
  EXPECT_EQ(pt(wall, 1).y, -400);
  EXPECT_EQ(pt(wall, 2).x, 100);
  EXPECT_EQ(pt(wall, 2).y, -600);
  EXPECT_EQ(pt(wall, 3).x, 0);
  EXPECT_EQ(pt(wall, 3).y, -600);
}

TEST_F(ModesTest, InvertReversesEveryFacesPointOrder) {
  choose("POLY");
  choose("GRID");
  // 10 right and 5 up spans x and z; then with both buttons 10 down gives height.
  const Spot p = topview(0, 0);
  // Written out because drag() holds one set of buttons through its motion, while this needs LEFT
  // alone for the ground plan and both for the height: -400 + 10 * 20 = -200.
  const std::vector<InputFrame> box{at(p.x, p.y, LEFT),
                                    at(p.x, p.y, LEFT),
                                    at(p.x, p.y, LEFT, {}, "", 10, -5),
                                    at(p.x, p.y, LEFT | RIGHT, {}, "", 0, 10),
                                    at(p.x, p.y, LEFT),
                                    at(p.x, p.y)};
  play(box);
  // Taken before the second box is added, as lastsix() counts from the end of the list. The
  // pointer still names the first box afterwards, since new polys are appended behind it.
  const Poly *plain = lastsix(room);
  EXPECT_EQ(points(plain)[0], xyz(0, -400, 0)) << "the box starts at the press";
  EXPECT_EQ(points(nth(plain, 1))[1], xyz(200, -200, 100)) << "and spans the drag";
  choose("INVERT");
  play(box);
  const Poly *inverted = lastsix(room);
  // The same six planes, each facing the other way.
  for (int i = 0; i < 6; i++) {
    const Poly *a = nth(plain, i);
    bool found = false;
    for (int j = 0; j < 6; j++) {
      // Turning the point order round negates a plane's coefficients, so (1, 0, 0, d) and (-1, 0,
      // 0, -d) sum to zero. Every pair is tried, as the reversed face need not have the same place
      // in its box.
      const Poly *b = nth(inverted, j);
      const double diff = std::abs(a->a + b->a) + std::abs(a->b + b->b) + std::abs(a->c + b->c) +
                          std::abs(a->d + b->d);
      found = found || diff < 1e-6;
    }
    EXPECT_TRUE(found) << "face " << i;
    // Two all-zero planes would also sum to zero above, hence this check.
    EXPECT_GT(std::abs(a->a) + std::abs(a->b) + std::abs(a->c), 0.5) << "a real plane";
  }
}

TEST_F(ModesTest, SectorboundAddsABoundaryBoxAndANamedBoxAndMovesTheTexturedCamera) {
  choose("POLY");
  choose("GRID");
  choose("SECTORBOUND");
  const int bounds = count(room->bounds), polys = count(room->polys);
  play(drag(topview(0, 0), {{10, -20}}));
  EXPECT_EQ(count(room->bounds), bounds + 6);
  EXPECT_EQ(count(room->polys), polys + 6);
  EXPECT_EQ(named(room->polys, "boxname"), 6);
  // The bounds the room started with bear this name too, so they are counted along with the new
  // six.
  EXPECT_EQ(named(room->bounds, "sectorboundary"), bounds + 6);
  const Point c = editor.textured->camera;
  EXPECT_EQ(c.x, 100) << "the middle of the box (0..200 in x)";
  EXPECT_EQ(c.z, 200) << "and 0..400 in z";
  EXPECT_EQ(c.y, -400);
}

TEST_F(ModesTest, DCancelsTheShapeAndInsertBringsItBackOnePolyPerFrame) {
  choose("POLY");
  const int polys = count(room->polys);
  std::vector<InputFrame> f = drag(topview(0, 0), {{10, 10}});
  // D has to come while the button is down: it cancels the shape in hand, whose six polys then
  // wait in editor.deleted.
  f.insert(f.end() - 2, at(topview(0, 0).x, topview(0, 0).y, LEFT, {editorkeys::D}));
  play(f);
  EXPECT_EQ(count(room->polys), polys) << "the box is gone";
  EXPECT_EQ(count(editor.deleted), 6);
  for (int i = 1; i <= 6; i++) {
    // play() adds a frame with the keys released, so each round is one frame of Insert and brings
    // back one poly.
    play({at(636, 470, 0, {editorkeys::INSERT})});
    EXPECT_EQ(count(room->polys), polys + i) << "frame " << i;
  }
}

TEST_F(ModesTest, TheRightButtonAloneChangesNothing) {
  choose("POLY");
  const int polys = count(room->polys), bounds = count(room->bounds);
  const Spot p = topview(0, 0);
  play({at(p.x, p.y, RIGHT), at(p.x, p.y, RIGHT, {}, "", 5, 5), at(p.x, p.y)});
  EXPECT_EQ(count(room->polys), polys);
  EXPECT_EQ(count(room->bounds), bounds);
  EXPECT_EQ(windows.head, editor.top);
}

TEST_F(ModesTest, APressWithoutACurrentSectorDoesNothing) {
  choose("POLY");
  // New polys go into the current sector. The selection box is drawn as polys too, which is why
  // SELECT is tried below as well.
  model.cursector = nullptr;
  for (const char *shape : {"BOX", "WALL", "FLOOR"}) {
    choose(shape);
    play(drag(topview(0, 0), {{5, 5}}));
  }
  choose("SELECT");
  choose("BOX");
  play(drag(topview(0, 0), {{5, 5}}));
  EXPECT_EQ(count(room->polys), 6);
  EXPECT_EQ(count(annex->polys), 6);
  EXPECT_EQ(editor.deleted, nullptr);
}

TEST_F(ModesTest, ARingFollowsTheMouseAndItsCapsRunOppositeWays) {
  choose("POLY");
  choose("FLOOR");
  choose("GRID");
  play(drag(topview(0, 0), {{5, 5}}));
  // A ring appends twelve polys: ten walls, the top cap, then the bottom cap. That is why the caps
  // are found 2 and 1 from the end, wall 9 at 3 and wall 0 at 12.
  const Poly *topcap = nth(room->polys, count(room->polys) - 2);
  const Poly *botcap = room->polystail;
  ASSERT_STREQ(topcap->name, "circle top");
  ASSERT_STREQ(botcap->name, "circle bot");
  EXPECT_EQ(pt(topcap, 0).x, 100) << "point 0: 5 pixels = 100 units along +x from the centre";
  EXPECT_EQ(pt(topcap, 0).z, 0);
  // The same corners in reverse order make the caps face opposite ways: bottom point 0 is top
  // point 9.
  for (int k = 0; k < 10; k++) {
    EXPECT_EQ(pt(botcap, k).x, pt(topcap, 9 - k).x) << k;
    EXPECT_EQ(pt(botcap, k).z, pt(topcap, 9 - k).z) << k;
  }
  EXPECT_EQ(named(room->polys, "circle"), 10);
  // Wall 9 joins point 9 and point 0.
  const Poly *wall9 = nth(room->polys, count(room->polys) - 3);
  // The last wall's second corner wraps round to point 0, which closes the ring.
  EXPECT_EQ(pt(wall9, 1).x, pt(topcap, 0).x);
  EXPECT_EQ(pt(wall9, 0).x, pt(topcap, 9).x);
}

TEST_F(ModesTest, TheRingsBaseHeightIsTheTopViewsCameraSnapped) {
  choose("POLY");
  choose("FLOOR");
  // The grid is on here: 250 snaps to 200 for the ring, while the camera itself keeps 250.
  editor.top->camera.y = 250;
  play(drag(topview(0, 0), {{5, 5}}));
  const Poly *topcap = nth(room->polys, count(room->polys) - 2);
  for (int k = 0; k < 10; k++) EXPECT_EQ(pt(topcap, k).y, 200) << k;
  EXPECT_EQ(editor.top->camera.y, 250) << "the base height stays with the view";
  const Poly *wall0 = nth(room->polys, count(room->polys) - 12);
  EXPECT_EQ(pt(wall0, 3).y, 200);
}

// Adds two flat polys and five lights to the room, then leaves the editor in SELECT with the box
// shape. The polys differ in one corner, z 200 against 220, which decides whether the whole poly
// is inside.
struct SelectionTest : ModesTest {
  Poly *onfaces = nullptr, *poking = nullptr;
  void SetUp() override {
    ModesTest::SetUp();
    // The selection below spans x 0..200, y -400, z 0..200.
    onfaces = createpoly4("on", rendertest::at(0, -400, 0), rendertest::at(200, -400, 0),
                          rendertest::at(200, -400, 200), rendertest::at(0, -400, 200), 1, 3);
    poking = createpoly4("out", rendertest::at(0, -400, 0), rendertest::at(200, -400, 0),
                         rendertest::at(200, -400, 220), rendertest::at(0, -400, 200), 1, 3);
    addpoly(room, onfaces);
    addpoly(room, poking);
    // Places 0, 1 and 3 are inside, 2 and 4 outside. The two neighbours matter: a scan that closes
    // the gap after a removal and then steps on would skip the second.
    const int places[][3] = {
        {100, -400, 100}, {0, -400, 200}, {500, -400, 100}, {200, -400, 0}, {-20, -400, 0}};
    for (const auto &p : places) {
      Light &l = model.lights[model.lightcount++];
      l.x = p[0], l.y = p[1], l.z = p[2];
    }
    choose("SELECT");
    choose("BOX");
    choose("GRID");
  }
  void select(std::vector<int> keys) {
    // Ten mickeys right and ten up span 200 units of x and z at y -400. The key goes in before the
    // release, while the box is still held.
    std::vector<InputFrame> f = drag(topview(0, 0), {{10, -10}});
    f.insert(f.end() - 2, at(topview(0, 0).x, topview(0, 0).y, LEFT, keys));
    play(f);
  }
};

TEST_F(SelectionTest, DDeletesThePolysWhollyInsideAndTheLightsInside) {
  editor.texturenumber = 9;
  select({editorkeys::D});
  EXPECT_EQ(polyindex(room->polys, onfaces), -1) << "points on the faces count as inside";
  EXPECT_NE(polyindex(room->polys, poking), -1) << "one point outside keeps it";
  EXPECT_EQ(count(room->polys), 7);
  EXPECT_EQ(named(room->polys, "box name"), 0) << "the selection box is gone";
  ASSERT_EQ(model.lightcount, 2) << "the first two (side by side) and the fourth were inside";
  EXPECT_EQ(model.lights[0].x, 500);
  EXPECT_EQ(model.lights[1].x, -20);
  // The texture number was set to 9 first, so a D that also retextured polys would show here.
  EXPECT_EQ(poking->texture, 3);
}

TEST_F(SelectionTest, TOnlyRetexturesThePolysInside) {
  editor.texturenumber = 9;
  select({editorkeys::T});
  EXPECT_EQ(onfaces->texture, 9);
  EXPECT_EQ(poking->texture, 3);
  EXPECT_EQ(count(room->polys), 8);
  EXPECT_EQ(model.lightcount, 5);
}

TEST_F(SelectionTest, ReleasingWithoutAKeyLeavesTheWorldAsItWas) {
  play(drag(topview(0, 0), {{10, -10}}));
  EXPECT_EQ(count(room->polys), 8);
  EXPECT_EQ(model.lightcount, 5);
  EXPECT_EQ(count(editor.deleted), 6) << "only the selection box waits among the deleted";
}

TEST_F(ModesTest, ALightIsPlacedAndDraggedOnTheGrid) {
  choose("LIGHT");
  const int before = model.lightcount;
  play(drag(topview(13, -12), {{10, 5}}));
  ASSERT_EQ(model.lightcount, before + 1);
  const Light &l = model.lights[before];
  EXPECT_EQ(l.x, 400) << "260 + 200, snapped";
  EXPECT_EQ(l.z, 0) << "240 - 100, snapped";
  EXPECT_EQ(l.y, -400);
  EXPECT_EQ(l.distance, 1500);
  EXPECT_EQ(l.intensity, 23);
  for (int v : {l.x, l.y, l.z}) EXPECT_EQ(v % 200, 0);
  play({at(topview(3, 3).x, topview(3, 3).y, LEFT), at(topview(3, 3).x, topview(3, 3).y)});
  EXPECT_EQ(model.lightcount, before + 2);
  EXPECT_EQ(model.lights[before + 1].x, 0) << "a click places it at the snapped point";
  std::vector<InputFrame> f = drag(topview(0, 0), {{5, 5}});
  f.insert(f.end() - 2, at(topview(0, 0).x, topview(0, 0).y, LEFT, {editorkeys::D}));
  play(f);
  EXPECT_EQ(model.lightcount, before + 2) << "D discards the light being placed";
}

// The room reaches from y -1000 to 1000: a light dragged down with the right
// button past its floor is in no sector, and the notice says so.
TEST_F(ModesTest, ALightPlacedOutsideEverySectorIsNoticed) {
  choose("LIGHT");
  const struct {
    const char *rule;
    int my;  // mickeys down with the right button: 20 units each
    int32_t y;
    bool outside;
  } cases[] = {
      {"at the view's height, in the room", 0, -400, false},
      {"on the floor, still in the room", 70, 1000, false},
      {"below the floor", 80, 1200, true},
  };
  for (const auto &c : cases) {
    editor.notice[0] = '\0';
    const int before = model.lightcount;
    // From -400, 70 mickeys of 20 units reach 1000 and 80 reach 1200. The room's own face at 1000
    // still counts as inside, so the second row is the edge of the rule.
    play(drag(topview(0, 0), {{0, c.my}}, LEFT | RIGHT));
    ASSERT_EQ(model.lightcount, before + 1) << c.rule;
    EXPECT_EQ(model.lights[before].y, c.y) << c.rule;
    const std::string expected = c.outside
                                     ? "The light at 0, " + std::to_string(c.y) +
                                           ", 0 is in no sector: it lights no room from inside"
                                     : "";
    EXPECT_EQ(std::string(editor.notice), expected) << c.rule;
  }
}

TEST_F(ModesTest, WithEveryLightInUseTheLightModeSaysSoAndAddsNone) {
  choose("LIGHT");
  model.lightcount = MAXLIGHTS;
  play(drag(topview(0, 0), {{5, 5}}));
  EXPECT_EQ(model.lightcount, MAXLIGHTS);
  EXPECT_STREQ(editor.notice, "All 200 lights are in use");
  EXPECT_GT(editor.noticeframes, 0);
  int lit = 0;  // the last frame shows the notice below the windows
  // The message is 25 characters of eight pixels, hence a strip of 200 by 8.
  for (int y = 400; y < 408; y++)
    for (int x = 0; x < 25 * 8; x++) lit += frame.at(x, y) == 251;
  EXPECT_GT(lit, 50);
}

// The world file holds 500 corner positions a sector: a shape that would pass
// that is refused while it is drawn, so the world can still be written.
TEST_F(ModesTest, AShapePastTheWritersCornerLimitIsRefusedWhileDrawn) {
  // Polys of two positions each: a flat box (4 new corners) would pass, a wall
  // drawn flat in the top view (2) just fits.
  auto line = [](const char *name, int x) {
    return createpoly4(name, rendertest::at(x, 0, 0), rendertest::at(x, 1, 0),
                       rendertest::at(x, 1, 0), rendertest::at(x, 0, 0), 1, 1);
  };
  for (int i = 0; cornerpositions(room) < MAXWRITEVERTICES - 2; i++)
    addpoly(room, line("filler", i));
  // Fillers add two positions at a time, so the loop stops exactly at 498 only from an even count.
  // The cases below depend on that number.
  ASSERT_EQ(cornerpositions(room), MAXWRITEVERTICES - 2);
  const int polys = count(room->polys);
  choose("POLY");
  // 498 + 4 is 502, past the limit at the first motion. The second motion comes after the refusal
  // and must not bring the box back.
  play(drag(topview(0, 0), {{10, 10}, {10, 10}}));
  EXPECT_EQ(count(room->polys), polys) << "the box of 4 new corners is not kept";
  EXPECT_EQ(editor.deleted, nullptr) << "nor left for Insert";
  EXPECT_NE(std::string(editor.notice).find("would pass 500 corners"), std::string::npos)
      << editor.notice;
  choose("WALL");
  play(drag(topview(0, 0), {{10, 10}}));
  EXPECT_EQ(count(room->polys), polys + 1) << "a wall of 2 new corners still fits";

  // The pointer stays good after deletepoly(), which leaves the poly waiting in editor.deleted. A
  // filler then takes up its two positions, at an x far from the others so that both are new, and
  // Insert would now reach 502.
  Poly *const far = room->polystail;
  deletepoly(far);
  addpoly(room, line("more", 9000));
  play({at(636, 470, 0, {editorkeys::INSERT})});
  EXPECT_EQ(editor.deleted, far) << "Insert does not put back what would pass the limit";
  EXPECT_NE(std::string(editor.notice).find("Not put back"), std::string::npos);
  EXPECT_LE(cornerpositions(room), MAXWRITEVERTICES);
  EXPECT_EQ(exitmessage([] { writeworld("test.txt", Point{}); }), "<no exit>");
}

// The round room of the guide (docs/editor.md): on a blank world, NEW SECTOR,
// then a FLOOR drag with SECTORBOUND on for the bounds (dragged right and
// towards the user, the floor lowered and the ceiling raised with the right
// button), and the same ring again with SECTORBOUND off for the walls. Written and
// read again, the viewer stands inside it between floor and ceiling, and lint
// finds nothing facing the wrong way.
using BlankModes = ModesTest;
TEST_F(BlankModes, TheGuidesRoundRoomIsWalkable) {
  // Drops the two rooms SetUp made. The viewpoint is set again before start(), and its -400 is the
  // height the first ring begins from.
  resetengine();
  model.viewpoint = rendertest::at(0, -400, 0);
  start();
  choose("NEW SECTOR");
  choose("POLY");
  choose("FLOOR");
  const Spot c = topview(0, 0);
  // Three motions: 20 mickeys out for a radius of 400, then with both buttons sideways to lower
  // the floor and up to raise the ceiling. With lowered at 10 the floor goes from -400 to -200,
  // and 30 mickeys up put the ceiling 600 above it at -800. The second ring passes 0, because the
  // view already stands at -200 and another 10 would take the floor lower still.
  auto ring = [c](int lowered) {
    return std::vector<InputFrame>{at(c.x, c.y, LEFT),
                                   at(c.x, c.y, LEFT),
                                   at(c.x, c.y, LEFT, {}, "", 20, 20),
                                   at(c.x, c.y, LEFT | RIGHT, {}, "", lowered, 0),
                                   at(c.x, c.y, LEFT | RIGHT, {}, "", 0, -30),
                                   at(c.x, c.y, LEFT),
                                   at(c.x, c.y)};
  };
  choose("SECTORBOUND");
  play(ring(10));
  choose("SECTORBOUND");
  play(ring(0));  // the floor's height stays with the top view
  writeworld("round.txt", rendertest::at(0, -400, 0));
  // Empties the engine so that the hall checked below comes from the file alone.
  resetengine();
  ASSERT_EQ(exitmessage([] {
              loadworld("round.txt");
              setportals();
            }),
            "<no exit>");
  Sector *hall = model.curworld->sectors;
  // Planes are worked out here for both lists, ahead of insector() and lintwarnings(), which judge
  // sides and facing.
  for (Poly *list : {hall->bounds, hall->polys})
    for (Poly *p = list; p; p = p->next) makeplane(p);
  EXPECT_EQ(count(hall->bounds), 10);
  EXPECT_EQ(named(hall->polys, "circle"), 10);
  EXPECT_EQ(insector(rendertest::at(0, -400, 0), model.curworld), hall);
  EXPECT_EQ(lintwarnings(), std::vector<std::string>{});
  // y grows downwards, so the floor is the largest y and the ceiling the smallest; each starts
  // beyond the far end of the range.
  int floor = -100000, ceiling = 100000;
  for (const Poly *p = hall->polys; p; p = p->next)
    for (int i = 0; i < p->count; i++)
      floor = std::max(floor, p->points[i]->y), ceiling = std::min(ceiling, p->points[i]->y);
  EXPECT_EQ(floor, -200) << "200 below the eye";
  EXPECT_EQ(ceiling, -800) << "400 above it";
}

TEST_F(ModesTest, AMissingPointEndsReshapingWithItsMessage) {
  Poly *p = createpoly4("x", rendertest::at(0, 0, 0), rendertest::at(1, 0, 0),
                        rendertest::at(1, 1, 0), rendertest::at(0, 1, 0), 1, 0);
  // The poly becomes the room's last, so the walk to the other five faces of a box finds none
  // after it.
  addpoly(room, p);
  EXPECT_EQ(exitmessage([&] { reshapebox(p, rendertest::at(0, 0, 0), rendertest::at(1, 1, 1)); }),
            "Null call to assignpoint")
      << "no five polys follow it";
  // The count is one past the last valid index, the nearest one that must be refused.
  EXPECT_EQ(exitmessage([] { removelight(model.lightcount); }),
            "Could not find specified light to be deleted");
}

}  // namespace
