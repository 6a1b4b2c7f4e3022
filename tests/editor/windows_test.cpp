// The window system on windows made by hand: stacking, the poll, drawing and
// compositing, buttons, text windows, text entry and every message.
#include <cstring>

#include "editorharness.h"
#include "platform/input.h"
#include "support/reset.h"

namespace {

using namespace editortest;
using platform::headless::setmouse;

// Creation order is the stacking order: A is the head, then B, and the panel is the tail. A covers
// 100 to 200 both ways and B 150 to 250, so they overlap from 150 to 200. The panel lies clear of
// both.
struct WindowsTest : EditorTest {
  Window *a = nullptr, *b = nullptr, *panel = nullptr;
  void SetUp() override {
    EditorTest::SetUp();
    // "BUTTONS" is where the coordinate read-out of every poll goes.
    a = createwindow("A", KIND_PANEL, 100, 100, 100, 100);
    b = createwindow("B", KIND_PANEL, 150, 150, 100, 100);
    panel = createwindow("BUTTONS", KIND_PANEL, 400, 300, 200, 100);
    createbutton("vx", "BUTTONS", 0, 0, 10, 10);
    createbutton("vy", "BUTTONS", 0, 10, 10, 10);
    createbutton("vz", "BUTTONS", 0, 20, 10, 10);
  }
  // Left without its last argument, this polls with no button down, which is how the tests release
  // one.
  void pollat(int x, int y, int buttons = 0) {
    setmouse(x, y, buttons);
    pollwindows();
  }
  // Reads the composited screen in screen coordinates. A window's pixels array is its own body
  // before shading and stacking, so the two can differ for the same spot.
  int pixel(int x, int y) const { return frame.at(x, y); }
};

TEST_F(WindowsTest, ThePointerInAnOverlapSelectsTheWindowNearerTheHead) {
  pollat(175, 175);
  EXPECT_EQ(windows.selected, a) << "A was created first, so it is the head";
  EXPECT_EQ(windows.head, a) << "the poll never changes the stacking order";
  // B comes out of the middle of the list here, leaving B, A, panel, so the tail must stay as it
  // is.
  bringtotop(b);
  pollat(175, 175);
  EXPECT_EQ(windows.selected, b);
  EXPECT_EQ(windows.head, b);
  EXPECT_EQ(windows.head->next, a);
  EXPECT_EQ(windows.tail, panel);
  pollat(120, 120);
  EXPECT_EQ(windows.selected, a) << "outside the overlap the lower window is found";
  pollat(50, 50);
  EXPECT_EQ(windows.selected, nullptr) << "over no window nothing is selected";
}

TEST_F(WindowsTest, RaisingTheTailKeepsTheListWhole) {
  // The order goes from A, B, panel to panel, A, B. B's next has to become null, or the list would
  // run back round to the panel.
  bringtotop(panel);
  EXPECT_EQ(windows.head, panel);
  EXPECT_EQ(windows.tail, b) << "the window before the old tail is the new tail";
  EXPECT_EQ(b->next, nullptr);
  bringtotop(panel);
  EXPECT_EQ(windows.head, panel) << "raising the head changes nothing";
  // Has a name but is on no list, so the search for it runs off the end and the program ends with
  // the message.
  Window stray;
  std::strcpy(stray.name, "stray");
  EXPECT_EQ(exitmessage([&] { bringtotop(&stray); }),
            "Window not found in bringtotop function : stray !!!");
}

struct EdgeCase {
  const char *rule;
  int x, y;
  int inbody, intitle;
};

TEST_F(WindowsTest, TitleBarAndBodyEdgesAreIncluded) {
  // The title bar runs from y 89 to 100 and shares its last row with the body. The body's far edge
  // counts as well: (200, 200) is a hit although the 100 pixel columns end at 199.
  const EdgeCase cases[] = {
      {"the body's top row is both title bar and body", 120, 100, 1, 1},
      {"the title bar's top edge", 120, 89, 0, 1},
      {"above the title bar: no window", 120, 88, 0, 0},
      {"the body's bottom right corner", 200, 200, 1, 0},
      {"inside the body", 101, 150, 1, 0},
  };
  for (const EdgeCase &c : cases) {
    // (200, 200) lies in B too, so A has to be nearer the head for that case to select it.
    bringtotop(a);
    pollat(c.x, c.y);
    const bool found = c.inbody || c.intitle;
    EXPECT_EQ(windows.selected, found ? a : nullptr) << c.rule;
    EXPECT_EQ(a->inbody, c.inbody) << c.rule;
    // The case above the title bar comes after one that set intitle, so it also shows that a poll
    // drops the flags of the one before.
    EXPECT_EQ(a->intitle, c.intitle) << c.rule;
  }
}

TEST_F(WindowsTest, EveryWindowButTheHeadIsShownAtHalfBrightness) {
  for (Window *w : {a, b, panel}) {
    fillwindow(w, 250);
    w->dirty = 0;  // composite the pixels as they are
  }
  drawallwindows();
  // The harness's shade table gives level 32 for colours 200 and up.
  EXPECT_EQ(pixel(120, 120), 250) << "the head's body is copied";
  EXPECT_EQ(pixel(220, 220), 32) << "a lower window's body goes through the shade table";
  EXPECT_EQ(pixel(175, 175), 250) << "the head is drawn last, over the overlap";
  EXPECT_EQ(pixel(100, 150), 250) << "the head's frame";
  EXPECT_EQ(pixel(250, 200), 32) << "a lower window's frame is shaded";
  EXPECT_EQ(pixel(150, 95), 128) << "the head's title bar fill";
  EXPECT_EQ(pixel(200, 95), 250) << "the head's title bar frame";
}

TEST_F(WindowsTest, AWindowOffTheScreenIsClippedAndKeepsItsPixels) {
  // As the head, B is copied without shading, so the numbers written into its pixels can be read
  // back from the screen unchanged.
  bringtotop(b);
  b->x = 600;  // 40 of its 100 columns on the 640-wide frame
  b->y = 440;
  drawallwindows();
  // Each pixel holds its column plus one. With B at x 600, screen column 639 is body column 39 and
  // reads 40; at x 150, screen column 249 is body column 99 and reads 100.
  for (int i = 0; i < 100 * 100; i++) b->pixels[i] = uint8_t(i % 100 + 1);
  b->dirty = 0;
  drawallwindows();  // no write outside the frame (the sanitizer build checks)
  EXPECT_EQ(pixel(639, 479), 40) << "the last visible column is body column 39";
  b->x = 150, b->y = 150;
  drawallwindows();
  EXPECT_EQ(pixel(249, 249), 100) << "dragged back, the whole body shows again";
}

TEST_F(WindowsTest, ADirtyWindowIsRedrawnWithItsButtonsAndTextWindows) {
  // Positions are relative to the window's body, and pixel (x, y) of A is at y * 100 + x. ON
  // covers 10 to 40 across and 10 to 30 down, so (30, 20) checked below is inside it.
  Button *on = createbutton("ON", "A", 10, 10, 30, 20);
  on->on = 1;
  Button *hidden = createbutton("HIDDEN", "A", 50, 10, 30, 20);
  hidden->visible = 0;
  TextWindow *t = createtextwindow("list", "A", 10, 50, 80, 40);
  addtextline(t, "\xdb");  // a code outside the font draws nothing
  a->dirty = 1;
  drawallwindows();
  EXPECT_EQ(a->dirty, 0) << "the pass consumes the flag";
  EXPECT_EQ(a->pixels[20 * 100 + 30], 64) << "an on button is filled";
  EXPECT_EQ(a->pixels[10 * 100 + 10], 250) << "button outline";
  EXPECT_EQ(a->pixels[10 * 100 + 60], 0) << "an invisible button is not drawn";
  EXPECT_EQ(a->pixels[50 * 100 + 50], 250) << "text window outline";
  EXPECT_EQ(a->pixels[70 * 100 + 50], 0) << "inside a text window";
}

TEST_F(WindowsTest, ThePollFindsButtonsAndTextLines) {
  // FIRST spans 0 to 50 and SECOND 30 to 80. The pointer at (140, 110) is (40, 10) within A, so it
  // is over both, and above the text window, which starts at row 40.
  Button *first = createbutton("FIRST", "A", 0, 0, 50, 20);
  Button *second = createbutton("SECOND", "A", 30, 0, 50, 20);
  TextWindow *t = createtextwindow("list", "A", 0, 40, 100, 60);
  bringtotop(a);
  pollat(140, 110, LEFT);
  EXPECT_EQ(windows.hovered, second) << "the last button in list order wins an overlap";
  EXPECT_TRUE(first->inside && second->inside);
  EXPECT_EQ(t->leftdown, 1) << "a text window takes the button flags, inside or not";
  EXPECT_EQ(t->inside, 0);
  EXPECT_EQ(a->dirty, 1) << "a button held over a window makes it dirty";
  EXPECT_EQ(windows.selected->leftdown, 1);

  struct LineCase {
    int y, line;
  };
  for (const LineCase c : {LineCase{140, 0}, {149, 0}, {150, 1}, {199, 5}, {131, 0}, {130, -1}}) {
    pollat(120, c.y);
    EXPECT_EQ(t->line, c.line) << "pointer y " << c.y;
  }
  second->visible = 0;
  pollat(140, 110);
  EXPECT_EQ(windows.hovered, first) << "an invisible button is not hovered";
  EXPECT_EQ(first->leftdown, 0) << "the next poll clears the flags";
}

TEST_F(WindowsTest, ThePointerImageIsDrawnWhereItIsStrictlyInsideTheFrame) {
  // The image is stored by rows of 8, so column c of row r is at 8 * r + c, and its top left pixel
  // falls on the pointer's position.
  std::fill(windows.pointer.begin(), windows.pointer.end(), 0);
  windows.pointer[0] = 7;      // (0, 0)
  windows.pointer[8 + 3] = 9;  // column 3, row 1
  pollat(20, 30);
  EXPECT_EQ(pixel(20, 30), 7);
  EXPECT_EQ(pixel(23, 31), 9);
  EXPECT_EQ(pixel(21, 30), 0) << "colour 0 is transparent";
  // A poll draws the pointer over what the frame already holds, so the marks of the last position
  // are wiped before the next one is tried.
  frame.clearframe();
  pollat(0, 30);
  EXPECT_EQ(pixel(0, 30), 0) << "column 0 is not strictly positive";
  EXPECT_EQ(pixel(3, 31), 9);
  frame.clearframe();
  // Column 3 of the image falls on 640 and row 1 on 480, each one past the edge, so of the two
  // marks only the first can appear.
  pollat(637, 479);  // no write past the frame's edges
  EXPECT_EQ(pixel(637, 479), 7);
}

TEST_F(WindowsTest, ShowcoordsWritesTheReadOut) {
  a->kind = KIND_TOP;
  a->camera = rendertest::at(1000, -400, 2000);
  // A view's centre stands for its camera and a pixel for 20 units: x is 1000 + 3 * 20 = 1060 and
  // z is 2000 + 2 * 20 = 2040.
  pollat(150 + 3, 150 - 2);  // three right of and two above the centre
  EXPECT_STREQ(findbutton("vx")->label, "x 1060");
  EXPECT_STREQ(findbutton("vz")->label, "z 2040");
  EXPECT_EQ(panel->dirty, 1) << "the read-out's window is redrawn";
  pollat(450, 350);
  EXPECT_STREQ(findbutton("vx")->label, "x 0") << "over a panel the read-out is 0, 0, 0";
}

TEST_F(WindowsTest, ToggleWaitsUntilTheLeftButtonIsReleased) {
  Button *grid = createbutton("GRID", "A", 0, 0, 50, 20);
  bringtotop(a);
  pollat(110, 110, LEFT);
  // Three frames hold the button and the fourth lets it go. An empty script afterwards shows that
  // the toggle read through to the release.
  platform::headless::playscript(
      {at(110, 110, LEFT), at(112, 110, LEFT), at(112, 110, LEFT), at(112, 110)});
  togglebutton(grid);
  EXPECT_EQ(grid->on, 1);
  EXPECT_EQ(grid->leftdown, 0);
  EXPECT_EQ(platform::headless::framesleft(), 0) << "it waited through the held frames";
  // The button is up by now, so this call has nothing to wait for.
  togglebutton(grid);
  EXPECT_EQ(grid->on, 0) << "a second toggle turns it off";
}

// n counts the cursor's place as well, so 3 leaves room for two characters. typed is a std::string
// because one case holds a zero, at which a C string would end.
struct EntryCase {
  const char *rule;
  int n;
  std::string typed;
  std::string expected;
};

TEST_F(WindowsTest, TextEntryTypesIntoTheTarget) {
  const std::vector<EntryCase> cases = {
      {"n = 3 ends by itself after two characters", 3, "123", "12"},
      {"Enter ends the entry", 20, "ab\rcd", "ab"},
      {"Escape ends it too, and keeps what was typed", 20, "ab\x1b", "ab"},
      {"the back quote ends it", 20, "x`y", "x"},
      {"backspace removes the last character", 20, "abc\b\bd\r", "ad"},
      {"backspace on nothing does nothing", 20, "\b\bq\r", "q"},
      {"a zero (extended key prefix) is ignored", 20, std::string("a\0b\r", 4), "ab"},
      {"the old text is gone at once", 20, "\r", ""},
  };
  for (const EntryCase &c : cases) {
    char target[NAMESIZE] = "old";
    // All the characters come in one frame, so those behind the one that ends the entry are
    // already waiting and must still stay out of the target.
    std::vector<InputFrame> frames{at(0, 0), at(0, 0, 0, {}, c.typed)};
    for (int i = 0; i < 40; i++) frames.push_back(at(0, 0));
    platform::headless::playscript(frames);
    textentry(c.n, target, sizeof target);
    // The cursor is kept in the target while typing, so equality also shows that it was taken off
    // at the end.
    EXPECT_EQ(std::string(target), c.expected) << c.rule;
    EXPECT_EQ(windows.capture, 0) << c.rule;
  }
}

TEST_F(WindowsTest, AnEntryThatWaitsAtItsLimitIgnoresTheRestUntilEnter) {
  char target[NAMESIZE] = "old";
  // 1 and 2 fill the entry, 3, 4 and 5 are refused and counted, backspace leaves "1", and 6 then
  // fits again.
  std::vector<InputFrame> frames{at(0, 0), at(0, 0, 0, {}, "12345\b6\r")};
  for (int i = 0; i < 40; i++) frames.push_back(at(0, 0));
  platform::headless::playscript(frames);
  EXPECT_EQ(textentry(3, target, sizeof target, AtLimit::waits), 3) << "3, 4 and 5 ignored";
  EXPECT_STREQ(target, "16") << "backspace still works at the limit";
  EXPECT_FALSE(platform::keywaiting()) << "Enter ended it, nothing is left over";
  EXPECT_EQ(windows.capture, 0);
}

TEST_F(WindowsTest, TextEntryShowsTheCursorWhileTyping) {
  char target[NAMESIZE] = "old";
  std::vector<std::string> shown;
  // The target is copied at each presented frame, so shown[i] is what the screen had in frame i.
  platform::headless::onpresent([&](int) { shown.push_back(target); });
  std::vector<InputFrame> frames{at(0, 0), at(0, 0, 0, {}, "a")};
  for (int i = 0; i < 12; i++) frames.push_back(at(0, 0));
  frames.push_back(at(0, 0, 0, {}, "\r"));
  platform::headless::playscript(frames);
  textentry(20, target, sizeof target);
  ASSERT_GE(shown.size(), 12u);
  EXPECT_EQ(shown[0], "_") << "the entry starts empty with the cursor";
  EXPECT_EQ(shown[1], "a_");
  EXPECT_EQ(shown[4], "a_");
  // The underscore becomes a blank, so the text keeps its length. It shows in frames 0 to 4 and
  // hides in 5 to 9, and the letter typed in frame 1 doesn't restart the count.
  EXPECT_EQ(shown[5], "a ") << "the cursor hides after five frames";
  EXPECT_EQ(shown[10], "a_") << "and shows again after five more";
  EXPECT_STREQ(target, "a");
}

TEST_F(WindowsTest, TextEntryIsBoundByItsTarget) {
  // Four bytes hold two characters, the cursor and the closing zero, so the size ends the entry
  // long before n = 20 would. No Enter is needed.
  char small[4] = "old";
  platform::headless::playscript({at(0, 0), at(0, 0, 0, {}, "abcdefgh")});
  textentry(20, small, sizeof small);
  EXPECT_STREQ(small, "ab") << "room for two characters and the cursor";
}

// This runs without the fixture because the first messages need an engine with no windows at all;
// the order matters, since creating one changes which message a lookup gives.
TEST(WindowMessages, LookupsOnMissingThingsEndWithTheirMessages) {
  resetengine();
  EXPECT_EQ(exitmessage([] { findwindow("Sectors"); }),
            "Wincount was NULL when searching for Sectors");
  EXPECT_EQ(exitmessage([] { findbutton("GRID"); }),
            "No windows open while searching for a button!!!");
  EXPECT_EQ(exitmessage([] { pollwindows(); }), "No windows open!!!");
  EXPECT_EQ(exitmessage([] { textnum(nullptr, 0); }), "(textnum) textlist empty");
  Window *w = createwindow("only", KIND_PANEL, 0, 0, 10, 10);
  EXPECT_EQ(exitmessage([] { findwindow("other"); }),
            "Could not find the specified window for other");
  EXPECT_EQ(exitmessage([] { createbutton("B", "other", 0, 0, 1, 1); }),
            "Could not find the specified window for other");
  EXPECT_EQ(findbutton("absent"), nullptr) << "a missing button is no error";
  TextWindow *t = createtextwindow("t", "only", 0, 0, 10, 10);
  addtextline(t, "zero");
  addtextline(t, "one");
  EXPECT_STREQ(textnum(t->lines, 1)->text, "one");
  EXPECT_EQ(exitmessage([&] { textnum(t->lines, 2); }),
            "(textnum) could not find corresponding number!!!");
  EXPECT_EQ(exitmessage([&] { textnum(t->lines, -1); }),
            "(textnum) could not find corresponding number!!!");
  EXPECT_EQ(findwindow("only"), w);
  resetengine();
}

}  // namespace
