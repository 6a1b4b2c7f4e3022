// Help, driven by scripted input: F1 shows every key and button over the
// windows until a key is pressed, and the notice line names the mode's next
// step when no notice is shown.
#include "editor/help.h"
#include "editor/keys.h"
#include "editorharness.h"

namespace {

using namespace editortest;
namespace key = platform::key;

// Drives the help with scripted frames against a started editor whose current sector is "room".
// The overlay's text is read straight from helplines(), its coming and going through helpshown()
// and the pixels at each present, and the mode's hint through modehint() after clicks on the
// buttons. The rooms are built before start(), which already runs editor frames on them.
struct HelpTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
  static std::string alltext() {
    std::string all;
    for (const std::string &l : helplines()) all += l + "\n";
    return all;
  }
};

TEST_F(HelpTest, TheOverlayNamesEveryKeyAndButtonAndFitsTheFrame) {
  // At eight pixels a character, 78 characters take 624 of the frame's 640 pixels. The next check
  // leaves room for 37 lines: 20 + 37 * 10 + 8 is 398, and one more line would pass 400.
  for (const std::string &l : helplines()) EXPECT_LE(l.size(), 78u) << l;
  EXPECT_LE(20 + int(helplines().size()) * 10 + 8, 400) << "above the notice line";
  const std::string all = alltext();
  for (const char *name : {"MOVE", "POLY", "POINT", "SELECT", "LIGHT", "GRID", "SECTORBOUND",
                           "INVERT", "NEW SECTOR", "BOX", "WALL", "FLOOR"})
    EXPECT_NE(all.find(name), std::string::npos) << name;
  // The space after a single letter narrows the search: a bare T would already be found in POINT.
  for (const char *k :
       {"Del",      "Ins",    "T ",     "P ",       "W ",     "Esc",          "F5",
        "F2",       "F1",     "Ctrl+Z", "Ctrl+Y",   "Ctrl+S", "Ctrl+Shift+S", "= -",
        "Home",     "End",    "[ ]",    "PgUp",     "/ ",     "C ",           "Arrows",
        "Alt+drag", "Ctrl+C", "Ctrl+V", "Ctrl+Del", "L ",     "wheel",        "middle"})
    EXPECT_NE(all.find(k), std::string::npos) << k;
}

// Up until a key is pressed; that key does nothing else (T gives no texture,
// Escape does not end the editor).
TEST_F(HelpTest, F1ShowsTheOverlayUntilAKeyIsPressed) {
  std::vector<bool> up;
  std::vector<int> helppixels;
  // The hook repeats the harness's limit of 5000 presents, so an overlay that stays up ends the
  // test instead of hanging it.
  platform::headless::onpresent([&](int n) {
    up.push_back(helpshown());
    int count = 0;
    for (int x = 12; x < 300; x++) count += frame.at(x, 26) == 251;
    helppixels.push_back(count);
    if (n > 5000) throw Runaway{};
  });
  const int texture = room->polys->texture;
  // T needs a poly aimed at and a number other than the wall's texture 5, or a key that leaked
  // through the overlay would leave nothing to see.
  render.aimpoly = room->polys;
  editor.texturenumber = 9;
  play({at(636, 470, 0, {key::f1}), at(636, 470, 0, {key::f1}), at(636, 470), at(636, 470),
        at(636, 470, 0, {key::t}), at(636, 470, 0, {key::t}), at(636, 470)});
  ASSERT_GE(up.size(), 4u);
  EXPECT_TRUE(up[2]) << "shown while no key is pressed";
  EXPECT_GT(helppixels[2], 20) << "its first line drawn";
  EXPECT_FALSE(helpshown()) << "T closed it";
  EXPECT_EQ(room->polys->texture, texture) << "and did nothing else";
  play({at(636, 470, 0, {key::f1}), at(636, 470), at(636, 470, 0, {editorkeys::ESC}),
        at(636, 470, 0, {editorkeys::ESC}), at(636, 470)});
  EXPECT_FALSE(helpshown()) << "Escape closed it and the editor goes on";
}

struct HintCase {
  const char *mode, *shape, *hint;
};

TEST_F(HelpTest, TheNoticeLineNamesTheModesNextStep) {
  const HintCase cases[] = {
      {"POLY", "BOX", "drag to size the box; right button for height"},
      {"POLY", "WALL", "drag to draw a wall; right button for its height"},
      {"POLY", "FLOOR", "drag in the top view for a round room; right button for height"},
      {"POINT", nullptr, "drag a corner or a line to move it; D puts it back"},
      {"SELECT", nullptr, "drag a box round polys; D deletes them, T textures them"},
      {"LIGHT", nullptr, "click in the top view to place a light; drag to move it"},
      {"MOVE", nullptr, "drag to pan the view; click in the top view to pick a sector"},
  };
  for (const HintCase &c : cases) {
    choose(c.mode);
    if (c.shape) choose(c.shape);
    EXPECT_EQ(modehint(), std::string(c.hint) + "  (F1: keys)") << c.mode;
  }
  // A notice still counting down would take the line in place of the hint. The last case left MOVE
  // on, so its hint is the one drawn.
  editor.noticeframes = 0;
  play({at(636, 470)});
  int drawn = 0;
  for (int x = 0; x < 8 * 20; x++)
    for (int y = 400; y < 408; y++) drawn += frame.at(x, y) == 251;
  EXPECT_GT(drawn, 50) << "drawn on the notice line";
}

}  // namespace
