// Picking what the views show, driven by scripted input: corners and lines
// picked and dragged in the POINT mode wherever they are shared, and the poly
// under the pointer picked in the textured view.
#include <fstream>
#include <sstream>

#include "core/planes.h"
#include "editor/keys.h"
#include "editor/pick.h"
#include "editorharness.h"
#include "render/render.h"

namespace {

using namespace editortest;
namespace key = platform::key;

struct PickTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
  // The pointer rested on the spot, pressed, moved by the mickeys one pair a
  // frame, released.
  void drag(Spot s, std::vector<std::pair<int, int>> moves, std::vector<int> keys = {}) {
    std::vector<InputFrame> f{at(s.x, s.y), at(s.x, s.y, LEFT), at(s.x, s.y, LEFT)};
    for (auto [mx, my] : moves) f.push_back(at(s.x, s.y, LEFT, keys, "", mx, my));
    f.push_back(at(s.x, s.y, LEFT, keys));
    f.push_back(at(s.x, s.y));
    play(f);
  }
  static std::string written() {
    writeworld("probe.txt", rendertest::at(1, 2, 3));
    std::ifstream in("probe.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Corners of every poly of every sector at x, z (any height).
  static int cornersat(int x, int z) {
    int n = 0;
    for (const Sector *s = model.curworld->sectors; s; s = s->next)
      for (const Poly *list : {s->polys, s->bounds})
        for (const Poly *p = list; p; p = p->next)
          for (int i = 0; i < p->count; i++) n += p->points[i]->x == x && p->points[i]->z == z;
    return n;
  }
  // Every poly's plane as its corners give it now.
  static void expectplanesright() {
    for (const Sector *s = model.curworld->sectors; s; s = s->next)
      for (const Poly *list : {s->polys, s->bounds})
        for (const Poly *p = list; p; p = p->next) {
          Poly copy;
          copy.count = p->count;
          copy.points = p->points;
          makeplane(&copy);
          copy.points = nullptr;
          EXPECT_NEAR(copy.a, p->a, 1e-9) << s->name << " " << p->name;
          EXPECT_NEAR(copy.c, p->c, 1e-9) << s->name << " " << p->name;
          EXPECT_NEAR(copy.d, p->d, 1e-6) << s->name << " " << p->name;
        }
  }
};

// The corner the two rooms share at x 1000, z 1000 (50 pixels right of and
// above the top view's centre) dragged 7 mickeys right and 2 down: 140 and
// -40 units, to the nearest point of the grid of 200: x 1200, z 1000.
TEST_F(PickTest, ACornerDraggedInTheTopViewMovesInEveryPolyThatSharesIt) {
  choose("POINT");
  const std::string before = written();
  const int shared = cornersat(1000, 1000);
  ASSERT_GE(shared, 8) << "both rooms' bounds and walls meet there";
  drag(topview(52, -49), {{3, 1}, {4, 1}});  // 2 pixels off the corner
  EXPECT_EQ(cornersat(1000, 1000), 0);
  EXPECT_EQ(cornersat(1200, 1000), shared);
  expectplanesright();
  // One undo puts every corner back: the world byte for byte.
  play({at(636, 470), at(636, 470, 0, {key::lcontrol, key::z}), at(636, 470)});
  EXPECT_EQ(written(), before);
}

struct SnapDragCase {
  int mx, my, grid, x, z;  // grid 0: GRID off
};

TEST_F(PickTest, TheDraggedCornerLandsOnTheGridItChose) {
  choose("POINT");
  const SnapDragCase cases[] = {{7, 0, 200, 1200, 1000}, {12, 0, 200, 1200, 1000},
                                {4, 0, 200, 1000, 1000}, {-1, -1, 200, 1000, 1000},
                                {3, 0, 50, 1050, 1000},  {7, -3, 100, 1100, 1100},
                                {7, 3, 0, 1140, 940},    {-9, 0, 400, 800, 1200}};
  for (const SnapDragCase &c : cases) {
    const int shared = cornersat(1000, 1000);
    editor.grid->on = c.grid != 0;
    if (c.grid) editor.gridunits = c.grid;
    drag(topview(50, -50), {{c.mx, c.my}});
    EXPECT_EQ(cornersat(c.x, c.z), shared) << c.mx << "," << c.my << " on " << c.grid;
    play({at(636, 470), at(636, 470, 0, {key::lcontrol, key::z}), at(636, 470)});
    ASSERT_EQ(cornersat(1000, 1000), shared);
  }
}

// A press on a line away from its corners moves the whole line: the wall the
// rooms share (x 1000, z -1000 to 1000) 10 mickeys right, 200 units.
TEST_F(PickTest, ALinePickedBetweenItsCornersMovesAsAWhole) {
  choose("POINT");
  const int top1 = cornersat(1000, 1000), bottom1 = cornersat(1000, -1000);
  drag(topview(50, 3), {{10, 0}});
  EXPECT_EQ(cornersat(1200, 1000), top1);
  EXPECT_EQ(cornersat(1200, -1000), bottom1);
  EXPECT_EQ(cornersat(1000, 1000), 0);
  EXPECT_EQ(cornersat(-1000, 1000), top1 / 2) << "the room's far corners stay";
  expectplanesright();
}

TEST_F(PickTest, APressNearNothingOrDDuringTheDragChangesNothing) {
  choose("POINT");
  const std::string before = written();
  drag(topview(20, -20), {{10, 0}});
  EXPECT_EQ(written(), before);
  EXPECT_STREQ(editor.notice, "No corner or line within 4 pixels");
  drag(topview(50, -50), {{10, 0}, {5, 0}}, {editorkeys::D});
  EXPECT_EQ(written(), before) << "D put the corner back";
  expectplanesright();
}

// In the front view a corner is the x and y it shows: every corner at x 1000,
// y 1000 (the rooms' floor edge, any z) moves in x and y.
TEST_F(PickTest, TheFrontViewMovesCornersInXAndY) {
  choose("POINT");
  // The front view's centre is x 0, y -400: x 1000, y 1000 is 50 right, 70 down.
  int before = 0;
  for (const Sector *s = model.curworld->sectors; s; s = s->next)
    for (const Poly *list : {s->polys, s->bounds})
      for (const Poly *p = list; p; p = p->next)
        for (int i = 0; i < p->count; i++)
          before += p->points[i]->x == 1000 && p->points[i]->y == 1000;
  drag(frontview(50, 70), {{0, -10}});
  int after = 0, z = 0;
  for (const Sector *s = model.curworld->sectors; s; s = s->next)
    for (const Poly *list : {s->polys, s->bounds})
      for (const Poly *p = list; p; p = p->next)
        for (int i = 0; i < p->count; i++)
          if (p->points[i]->x == 1000 && p->points[i]->y == 800) after++, z += p->points[i]->z != 0;
  EXPECT_EQ(after, before) << "raised 200 units";
  EXPECT_EQ(z, after) << "at their own z";
  expectplanesright();
}

// The textured view's camera in the room's middle, turned 45 degrees right:
// its left half sees the far wall (z 1000), its right half the wall at x 1000.
TEST_F(PickTest, AClickInTheTexturedViewPicksThePolyUnderThePointer) {
  editor.textured->yaw = 256;
  model.cursector = annex;
  dirtyall();
  play({at(636, 470)});
  const Window *t = editor.textured;
  auto clickat = [&](int x, int y) { play({at(x, y), at(x, y, LEFT), at(x, y), at(636, 470)}); };
  auto allat = [](const Poly *p, bool alongx, int v) {
    for (int i = 0; i < p->count; i++)
      if ((alongx ? p->points[i]->x : p->points[i]->z) != v) return false;
    return true;
  };
  clickat(t->x + 30, t->y + 60);
  ASSERT_NE(render.aimpoly, nullptr);
  EXPECT_TRUE(allat(render.aimpoly, false, 1000)) << "the far wall";
  EXPECT_EQ(model.cursector, room) << "its sector is current";
  EXPECT_TRUE(aimpicked);
  const Poly *far = render.aimpoly;
  clickat(t->x + 170, t->y + 60);
  EXPECT_TRUE(allat(render.aimpoly, true, 1000)) << "the wall at x 1000";
  EXPECT_NE(render.aimpoly, far);
  const Poly *side = render.aimpoly;
  dirtyall();
  play({at(636, 470), at(636, 470)});
  EXPECT_EQ(render.aimpoly, side) << "the pick stays aimed at while the view is redrawn";
  // T gives the picked poly the texture number.
  editor.texturenumber = 9;
  play({at(636, 470, 0, {editorkeys::T}), at(636, 470)});
  EXPECT_EQ(side->texture, 9);
  // Turning the camera gives the aim back to the middle of the view.
  const int x = t->x + 100, y = t->y + 60;
  play({at(x, y), at(x, y, LEFT), at(x, y, LEFT, {}, "", -256, 0), at(x, y), at(636, 470)});
  EXPECT_FALSE(aimpicked);
}

}  // namespace
