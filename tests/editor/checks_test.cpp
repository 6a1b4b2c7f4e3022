// The world's checks in the editor, driven by scripted input: L shows the
// warnings of the world being edited one press each, with the poly it is
// about aimed at and its sector current, or the light in view.
#include "editor/checks.h"
#include "core/construct.h"
#include "editor/keys.h"
#include "editor/pick.h"
#include "editorharness.h"
#include "render/render.h"
#include "world/lint.h"

namespace {

using namespace editortest;
namespace key = platform::key;

struct ChecksTest : EditorTest {
  Poly *oneway = nullptr, *flat = nullptr;
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    // A portal from the room into the annex with none back, and a wall of
    // the annex with no area.
    oneway = room->polys;
    oneway->type = POLY_PORTAL;
    oneway->portal = annex;
    std::snprintf(oneway->name, sizeof oneway->name, "annex");
    const Point p = rendertest::at(2000, 0, 0);
    flat = createpoly4("flat", p, p, p, p, 1, 1);
    addpoly(annex, flat);
    start();
  }
  void l() { play({at(636, 470), at(636, 470, 0, {key::l}), at(636, 470)}); }
};

TEST_F(ChecksTest, LShowsEachWarningInTurnWithItsPolyPicked) {
  const std::vector<ModelWarning> all = modelwarnings();
  ASSERT_EQ(all.size(), 2u);
  model.cursector = annex;
  l();
  EXPECT_EQ(shownwarning(), all[0].text);
  EXPECT_NE(shownwarning().find("leads one way"), std::string::npos) << shownwarning();
  EXPECT_EQ(render.aimpoly, oneway);
  EXPECT_TRUE(aimpicked);
  EXPECT_EQ(model.cursector, room) << "its sector made current";
  EXPECT_STREQ(editor.notice, "Warning 1 of 2 (L: the next)");
  l();
  EXPECT_NE(shownwarning().find("has no area"), std::string::npos) << shownwarning();
  EXPECT_EQ(render.aimpoly, flat);
  EXPECT_EQ(model.cursector, annex);
  l();
  EXPECT_EQ(render.aimpoly, oneway) << "after the last, the first again";
  // The warning is drawn below the status line.
  play({at(636, 470)});
  int drawn = 0;
  for (int y = 422; y < 430; y++)
    for (int x = 0; x < 200; x++) drawn += frame.at(x, y) == 251;
  EXPECT_GT(drawn, 50);
}

TEST_F(ChecksTest, AMendedWorldHasNothingToWarnAbout) {
  oneway->type = POLY_WALL;
  oneway->portal = nullptr;
  model.cursector = annex;
  deletepoly(flat);
  l();
  EXPECT_EQ(shownwarning(), "");
  EXPECT_STREQ(editor.notice, "The checks find nothing to warn about");
}

// The moving light alone in its room: L brings it to the middle of the views.
TEST_F(ChecksTest, ALightWarningBringsTheLightIntoView) {
  oneway->type = POLY_WALL;
  oneway->portal = nullptr;
  model.cursector = annex;
  deletepoly(flat);
  for (int i = 0; i < 2; i++) {
    Light &li = model.lights[model.lightcount++];
    li = Light{};
    li.x = i ? 2500 : 0, li.y = i ? 300 : 0, li.z = i ? 400 : 0, li.distance = 1500;
  }
  l();
  EXPECT_NE(shownwarning().find("moving light"), std::string::npos) << shownwarning();
  EXPECT_EQ(editor.top->camera.x, 2500);
  EXPECT_EQ(editor.top->camera.z, 400);
  EXPECT_EQ(editor.front->camera.x, 2500);
  EXPECT_EQ(editor.front->camera.y, 300);
}

}  // namespace
