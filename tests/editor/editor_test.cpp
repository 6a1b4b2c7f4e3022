// The editor loop driven by scripted input: its windows and buttons, the mode
// and shape buttons, the editing keys, the sector list, the texture number,
// NEW SECTOR, screenshots and the ending.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "editor/keys.h"
#include "editorharness.h"
#include "platform/input.h"
#include "script/compiler.h"
#include "script/script.h"
#include "support/reset.h"
#include "world/loader.h"
#include "world/scriptuses.h"

namespace {

using namespace editortest;

// The two rooms must exist before start(), because an editor started without a world makes an
// empty one. The helpers below build lists of input frames and change nothing; play() is what runs
// them.
struct EditorLoop : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
  // A press of the left button on the spot and its release.
  static std::vector<InputFrame> click(Spot s, int buttons = LEFT) {
    // Two frames, since the buttons act once per press and NEW SECTOR waits for the release over
    // it.
    return {at(s.x, s.y, buttons), at(s.x, s.y)};
  }
  // The pointer rests at (636, 470), outside the five windows, which end before column 632 and row
  // 392, so the keys act without any button or list line under the pointer.
  static std::vector<InputFrame> keys(std::vector<int> held, int frames = 1) {
    std::vector<InputFrame> f;
    for (int i = 0; i < frames; i++) f.push_back(at(636, 470, 0, held));
    return f;
  }
  static std::vector<InputFrame> then(std::vector<InputFrame> a, const std::vector<InputFrame> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // Walks the next pointers; an empty list gives 0. The same pointers link the list of deleted
  // polys, so this counts both kinds of list.
  static int count(const Poly *p) {
    int n = 0;
    for (; p; p = p->next) n++;
    return n;
  }
  // Copies the texts from the first line down, so index n here is the line that sectorline(n)
  // points at.
  static std::vector<std::string> lines(const TextWindow *t) {
    std::vector<std::string> v;
    for (const TextLine *l = t->lines; l; l = l->next) v.push_back(l->text);
    return v;
  }
};

struct WindowRow {
  const char *name;
  int kind, x, y, width, height;
};

// The order checked is that of the list from windows.head. A press that raises a window moves it
// to the head, so this order holds only until the first such press.
TEST_F(EditorLoop, StartsWithTheFiveWindowsInCreationOrder) {
  const WindowRow rows[] = {
      {"Textured view", KIND_TEXTURED, 0, 15, 200, 125},
      {"XZ view (above view)", KIND_TOP, 430, 15, 200, 200},
      {"YX view ( side/height )", KIND_FRONT, 210, 15, 200, 200},
      {"Sectors", KIND_PANEL, 400, 290, 200, 100},
      {"BUTTONS", KIND_PANEL, 0, 240, 300, 150},
  };
  const Window *w = windows.head;
  // Start values beyond any real edge, so that the first window replaces all four. The loop then
  // grows the smallest box that holds the windows.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  for (const WindowRow &r : rows) {
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_STREQ(w->name, r.name);
    EXPECT_EQ(w->kind, r.kind) << r.name;
    EXPECT_EQ(w->x, r.x) << r.name;
    EXPECT_EQ(w->y, r.y) << r.name;
    EXPECT_EQ(w->width, r.width) << r.name;
    EXPECT_EQ(w->height, r.height) << r.name;
    EXPECT_EQ(w->scale, 20) << r.name;
    EXPECT_EQ(w->camera.y, -400) << r.name << ": a copy of the viewpoint at start";
    // The title bar takes 11 rows above a window's y, so the highest windows, at y 15, begin at
    // row 4. The right edge comes from the above view, 430 + 200 = 630, and the bottom from both
    // panels, 290 + 100 = 240 + 150 = 390.
    left = std::min(left, w->x), top = std::min(top, w->y - 11);
    right = std::max(right, w->x + w->width), bottom = std::max(bottom, w->y + w->height);
    w = w->next;
  }
  EXPECT_EQ(w, nullptr) << "five windows";
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 4);
  EXPECT_LE(right, 631) << "the windows fit 632 x 392 pixels";
  EXPECT_LE(bottom, 391);
  EXPECT_EQ(lines(editor.seclist), (std::vector<std::string>{"room", "annex"}));
  EXPECT_EQ(editor.seclist->x, 0);
  EXPECT_EQ(editor.seclist->width, 100);
  EXPECT_EQ(editor.seclist->height, 100);
}

struct ButtonRow {
  const char *name;
  int x, y, width, height, on;
};

// The positions are relative to the BUTTONS window. The three buttons that start switched on,
// MOVE, GRID and BOX, must agree with editor.mode, the grid switch and editor.shape.
TEST_F(EditorLoop, StartsWithTheSixteenButtonsOfTheTable) {
  const ButtonRow rows[] = {
      {"POINT", 5, 0, 80, 20, 0},         {"POLY", 5, 20, 80, 20, 0},
      {"MOVE", 5, 40, 80, 20, 1},         {"SELECT", 5, 60, 80, 20, 0},
      {"LIGHT", 5, 80, 80, 20, 0},        {"GRID", 95, 0, 80, 20, 1},
      {"SECTORBOUND", 95, 20, 80, 20, 0}, {"NEW SECTOR", 95, 40, 80, 20, 0},
      {"INVERT", 95, 60, 80, 20, 0},      {"BOX", 195, 0, 80, 20, 1},
      {"WALL", 195, 20, 80, 20, 0},       {"FLOOR", 195, 40, 80, 20, 0},
      {"1", 195, 60, 40, 20, 0},          {"vx", 5, 130, 180, 20, 0},
      {"vy", 105, 130, 80, 20, 0},        {"vz", 205, 130, 80, 20, 0},
  };
  const Button *b = findwindow("BUTTONS")->buttons;
  for (const ButtonRow &r : rows) {
    ASSERT_NE(b, nullptr) << r.name;
    EXPECT_STREQ(b->name, r.name);
    EXPECT_EQ(b->x, r.x) << r.name;
    EXPECT_EQ(b->y, r.y) << r.name;
    EXPECT_EQ(b->width, r.width) << r.name;
    EXPECT_EQ(b->height, r.height) << r.name;
    EXPECT_EQ(b->on, r.on) << r.name;
    EXPECT_EQ(b->visible, 1) << r.name;
    b = b->next;
  }
  EXPECT_EQ(b, nullptr) << "sixteen buttons";
  EXPECT_EQ(editor.mode, findbutton("MOVE"));
  EXPECT_EQ(editor.shape, findbutton("BOX"));
  EXPECT_EQ(editor.texturenumber, 1);
  EXPECT_EQ(editor.gridsize, 10);
}

TEST_F(EditorLoop, AHoveredButtonsLabelIsDrawnAgainInColour128) {
  const Spot grid = button("GRID");
  play({at(grid.x, grid.y)});
  // The frame only moves the pointer, without a press, so hovering alone has to set this.
  EXPECT_EQ(windows.hovered, editor.grid);
  const Window *panel = editor.buttons;
  // Counted in the panel's own pixels, not in the frame, so the coordinates are the panel's: GRID
  // begins at x 95, and its four letters of 8 pixels are looked for from x 97 to 128. The exact
  // shape of the letters is left open, hence the test for more than 0.
  int highlighted = 0;
  // The label's row band inside the button.
  for (int y = 10; y < 18; y++)
    for (int x = 97; x < 97 + 4 * 8; x++) highlighted += panel->pixels[y * panel->width + x] == 128;
  EXPECT_GT(highlighted, 0);
}

TEST_F(EditorLoop, TheTitleBarDragsTheWindowAndRaisesIt) {
  const Spot t = title("YX view ( side/height )");
  // The drag starts in the frame after the press, from where the pointer is then.
  play({at(t.x, t.y, LEFT), at(t.x, t.y, LEFT), at(t.x + 10, t.y + 20, LEFT),
        at(t.x - 30, t.y + 40, LEFT), at(t.x - 30, t.y + 40)});
  EXPECT_EQ(windows.head, editor.front);
  // The window ends at its old place plus the pointer's whole way since the drag began. The stop
  // at (+10, +20) leaves no trace: x is 210 - 30 = 180, not 210 + 10 - 30 = 190.
  EXPECT_EQ(editor.front->x, 210 - 30);
  EXPECT_EQ(editor.front->y, 15 + 40);
  EXPECT_EQ(editor.top->x, 430) << "the other windows stay";
}

TEST_F(EditorLoop, TheRightButtonOnATitleBarFlipsShowworldOncePerPress) {
  const Spot t = title("XZ view (above view)");
  // Six equal frames with the button down. Were the flip made per frame held, an even number would
  // end where it began, at 1, and the 0 expected below would not appear.
  std::vector<InputFrame> held(6, at(t.x, t.y, RIGHT));
  play(held);
  EXPECT_EQ(editor.top->showworld, 0) << "six frames held: one flip";
  EXPECT_EQ(windows.head, editor.top);
  play(held);
  EXPECT_EQ(editor.top->showworld, 1) << "the second press flips it back";
  EXPECT_EQ(editor.front->showworld, 1);
}

TEST_F(EditorLoop, ALeftPressInAWireViewRaisesIt) {
  const Spot f = body("YX view ( side/height )");
  play(click(button("POINT")));  // a mode that does nothing in the views
  play(click(f));
  EXPECT_EQ(windows.head, editor.front);
}

struct ModeCase {
  const char *rule;
  const char *click;
  const char *mode;
  int shapesvisible;
};

// The rows build on one another: LIGHT comes once after MOVE and once after POINT, which shows
// that it keeps the shape buttons as they were instead of setting them itself.
TEST_F(EditorLoop, ModeButtonsSwitchTheModeAndTheShapeButtons) {
  const ModeCase cases[] = {
      {"POLY shows the shapes", "POLY", "POLY", 1},
      {"MOVE hides them", "MOVE", "MOVE", 0},
      {"LIGHT leaves them hidden", "LIGHT", "LIGHT", 0},
      {"POINT shows them", "POINT", "POINT", 1},
      {"LIGHT leaves them shown", "LIGHT", "LIGHT", 1},
      {"SELECT shows them", "SELECT", "SELECT", 1},
  };
  for (const ModeCase &c : cases) {
    play(click(button(c.click)));
    EXPECT_EQ(editor.mode, findbutton(c.mode)) << c.rule;
    // All five are checked after each click, so switching a mode on must also switch the previous
    // one off.
    for (const char *m : {"POINT", "POLY", "MOVE", "SELECT", "LIGHT"})
      EXPECT_EQ(findbutton(m)->on, std::strcmp(m, c.mode) == 0) << c.rule << ": " << m;
    for (const char *s : {"BOX", "WALL", "FLOOR"})
      EXPECT_EQ(findbutton(s)->visible, c.shapesvisible) << c.rule << ": " << s;
  }
}

TEST_F(EditorLoop, ExactlyOneShapeIsOnAndAShapeStaysOnWhenClickedAgain) {
  // Goes to a mode that shows the shape buttons, so that they can be clicked.
  play(click(button("POLY")));
  // WALL and BOX come twice in a row: a plain switch would go off at the second click and leave no
  // shape chosen.
  const char *const order[] = {"WALL", "WALL", "FLOOR", "BOX", "BOX"};
  for (const char *s : order) {
    play(click(button(s)));
    EXPECT_EQ(editor.shape, findbutton(s)) << s;
    for (const char *o : {"BOX", "WALL", "FLOOR"})
      EXPECT_EQ(findbutton(o)->on, std::strcmp(o, s) == 0) << "after " << s << ": " << o;
  }
}

TEST_F(EditorLoop, SwitchButtonsToggleOncePerClick) {
  // GRID starts on, so this click turns it off, and the long press at the end has to bring it back
  // on. INVERT and SECTORBOUND start off and go the other way.
  play(click(button("GRID")));
  EXPECT_EQ(editor.grid->on, 0);
  play(click(button("INVERT")));
  play(click(button("SECTORBOUND")));
  EXPECT_EQ(editor.invert->on, 1);
  EXPECT_EQ(editor.sectorbound->on, 1);
  play({at(button("GRID").x, button("GRID").y, LEFT), at(button("GRID").x, button("GRID").y, LEFT),
        at(button("GRID").x, button("GRID").y, LEFT)});
  EXPECT_EQ(editor.grid->on, 1) << "held for three frames: one toggle";
}

TEST_F(EditorLoop, DeleteMovesTheAimedPolyToTheDeletedList) {
  // The frame played by start() has already set the aimed poly; the assertion pins it to the
  // second of the room's polys, so the Delete below takes one from inside the list and not its
  // head.
  Poly *const far = render.aimpoly;
  ASSERT_EQ(polyindex(room->polys, far), 1);
  play(keys({editorkeys::DEL}));
  EXPECT_EQ(polyindex(room->polys, far), -1);
  EXPECT_EQ(count(room->polys), 5);
  render.aimpoly = far;  // as when the aimed poly is still the deleted one
  play(keys({editorkeys::DEL}));
  EXPECT_EQ(count(room->polys), 5) << "a second Delete finds the poly in no list";
  EXPECT_EQ(editor.deleted, far);
  EXPECT_EQ(editor.deletedtail, far);
  // The poly must end the deleted list and be in it once. Linking it a second time behind itself
  // would make its next pointer lead back to it, and a walk of the list would not end.
  EXPECT_EQ(far->next, nullptr);
  EXPECT_EQ(count(editor.deleted), 1);
}

TEST_F(EditorLoop, DeletingAPolyOfNoListOfTheCurrentSectorChangesNothing) {
  // A poly of the annex while the room is the current sector: deletepoly looks through the current
  // sector's lists alone, so neither sector loses a poly and nothing goes to the deleted list.
  Poly *const other = annex->polys->next;
  deletepoly(other);
  EXPECT_EQ(count(annex->polys), 6);
  EXPECT_EQ(count(room->polys), 6);
  EXPECT_EQ(editor.deleted, nullptr);
  model.cursector = nullptr;
  deletepoly(room->polys);
  EXPECT_EQ(count(room->polys), 6) << "without a current sector nothing is deleted";
}

TEST_F(EditorLoop, DeletingTheTailOfAListKeepsTheListWhole) {
  Poly *last = room->boundstail;
  Poly *before = room->bounds;
  while (before->next != last) before = before->next;
  // Removing the last poly has to move boundstail back by one. A tail left on the deleted poly
  // would make the next addpoly link the new one behind it, out of reach from room->bounds.
  deletepoly(last);
  EXPECT_EQ(room->boundstail, before);
  EXPECT_EQ(before->next, nullptr);
  Poly *fresh = createpoly4("sectorboundary", rendertest::at(0, 0, 0), rendertest::at(1, 0, 0),
                            rendertest::at(1, 1, 0), rendertest::at(0, 1, 0), 1, 0);
  // This poly goes to the bounds and not to the polys, which is why the old tail's neighbour is
  // where it must turn up.
  addpoly(room, fresh);
  EXPECT_EQ(before->next, fresh) << "later polys append after the new tail";
}

TEST_F(EditorLoop, InsertPutsDeletedPolysBackMostRecentFirst) {
  // The first and the third poly of the room. With a bound as the last one deleted, the order of
  // return shows, and also that a poly goes back to the kind of list it came from.
  Poly *const first = room->polys, *const second = room->polys->next->next;
  Poly *const bound = room->bounds;
  deletepoly(first);
  deletepoly(second);
  deletepoly(bound);
  play(keys({editorkeys::INSERT}));
  play(keys({editorkeys::INSERT}));
  // A poly comes back at the end of its list, not at its former place: once all three are back,
  // the poly that used to be first is the tail.
  EXPECT_EQ(room->boundstail, bound) << "the last deleted comes back first, to the bounds";
  EXPECT_EQ(room->polystail, second) << "then the one before, to the polys";
  EXPECT_EQ(polyindex(room->polys, first), -1) << "a third press was not made";
  EXPECT_EQ(editor.deleted, first);
  play(keys({editorkeys::INSERT}));
  EXPECT_EQ(room->polystail, first);
  EXPECT_EQ(editor.deleted, nullptr);
  EXPECT_EQ(count(room->polys), 6);
  EXPECT_EQ(count(room->bounds), 6);
}

struct RepeatCase {
  const char *rule;
  int frames;  // held, at the editor's 35 frames a second
  int acted;
};

// Delete and Insert act once per press; held for half a second (from the
// 19th frame on, 18 frames of 1/35 s after the press) they act again every frame.
TEST_F(EditorLoop, DeleteAndInsertActOncePerPressAndRepeatAfterHalfASecond) {
  // At the 18th frame 17 / 35 = 0.486 s have passed, at the 19th 18 / 35 = 0.514 s. Held for 20
  // frames, the key acts in frames 1, 19 and 20, so three polys go and three of the six are left.
  const RepeatCase cases[] = {
      {"a tap of 4 frames", 4, 1},
      {"held 17 frames, just under half a second", 17, 1},
      {"held 20 frames: the first, then the 19th and the 20th", 20, 3},
  };
  // Aiming again at each present gives a repeated Delete a new poly to take; one still aimed at
  // the deleted poly would change nothing. The limit of 5000 presents turns a loop that does not
  // end into an exception.
  platform::headless::onpresent([this](int n) {
    if (n > 5000) throw Runaway{};
    render.aimpoly = room->polys;  // every frame aims at the first wall left
  });
  for (const RepeatCase &c : cases) {
    play(keys({editorkeys::DEL}, c.frames));
    EXPECT_EQ(count(room->polys), 6 - c.acted) << c.rule << ": Delete";
    // Held for as many frames as Delete was, Insert acts as often and so empties the deleted list.
    // The next row then starts from six polys again.
    play(keys({editorkeys::INSERT}, c.frames));
    EXPECT_EQ(count(room->polys), 6) << c.rule << ": Insert";
    EXPECT_EQ(editor.deleted, nullptr) << c.rule;
  }
}

TEST_F(EditorLoop, TGivesTheAimedPolyTheTextureNumber) {
  editor.texturenumber = 9;
  Poly *const far = render.aimpoly;
  play(keys({editorkeys::T}));
  EXPECT_EQ(far->texture, 9);
  EXPECT_EQ(room->polys->texture, 5) << "only the aimed poly";
}

TEST_F(EditorLoop, PThenASectorClickMakesTheAimedPolyAPortal) {
  Poly *const far = render.aimpoly;
  const Spot annexline = sectorline(1);
  // P is down in the first frame alone, and the pointer reaches the list one frame before the
  // press, so the choice has to wait across frames. It gives the poly the sector's name, the
  // pointer to it and the portal type together.
  play({at(636, 470, 0, {editorkeys::P}), at(annexline.x, annexline.y),
        at(annexline.x, annexline.y, LEFT), at(annexline.x, annexline.y)});
  EXPECT_STREQ(far->name, "annex");
  EXPECT_EQ(far->portal, annex);
  EXPECT_EQ(far->type, POLY_PORTAL);
}

TEST_F(EditorLoop, PThenDOrAnEmptyLineChangesNothing) {
  Poly *const far = render.aimpoly;
  play({at(636, 470, 0, {editorkeys::P}), at(636, 470), at(636, 470, 0, {editorkeys::D})});
  EXPECT_STREQ(far->name, "wall");
  EXPECT_EQ(far->type, 1);
  EXPECT_EQ(far->portal, nullptr);
  const Spot empty = sectorline(5);
  play({at(636, 470, 0, {editorkeys::P}), at(empty.x, empty.y, LEFT), at(empty.x, empty.y)});
  EXPECT_STREQ(far->name, "wall") << "a line without a name makes no portal";
  EXPECT_EQ(far->type, 1);
  EXPECT_EQ(model.cursector, room) << "nor picks a sector";
}

TEST_F(EditorLoop, AClickOnASectorNameMakesItCurrent) {
  play(click(sectorline(1)));
  EXPECT_EQ(model.cursector, annex);
  play(click(sectorline(0)));
  EXPECT_EQ(model.cursector, room);
  play(click(sectorline(7)));
  EXPECT_EQ(model.cursector, room) << "a line without a name changes nothing";
}

TEST_F(EditorLoop, TheRightButtonOnASectorNameRenamesIt) {
  const Spot line = sectorline(1);
  // The right press opens the entry, and the text arrives in a later frame, after the release; the
  // \r ends the entry. The renamed sector also becomes the current one, although the room was
  // current before.
  play({at(line.x, line.y, RIGHT), at(line.x, line.y), at(line.x, line.y, 0, {}, "hall\r")});
  EXPECT_STREQ(annex->name, "hall");
  EXPECT_EQ(lines(editor.seclist), (std::vector<std::string>{"room", "hall"}));
  EXPECT_EQ(model.cursector, annex);
  // The entry must give the input back when it ends.
  EXPECT_EQ(windows.capture, 0);
}

struct RenameCase {
  const char *rule;
  std::string typed;
  std::string name;
  const char *notice;
};

TEST_F(EditorLoop, ARenameKeepsTheOldNameWhenTheNewOneCouldNotBeSaved) {
  // The rows rename the same sector one after another. The four that leave it called "room" have
  // to come first, since the last one gives it a new name.
  const RenameCase cases[] = {
      {"an empty name", "\r", "room", "Not renamed: a sector needs a name"},
      {"a name with a double quote", "a\"b\r", "room",
       "Not renamed: a name cannot hold a double quote"},
      {"the name of another sector", "annex\r", "room",
       "Not renamed: another sector is named \"annex\""},
      {"its own name again", "room\r", "room", ""},
      // Typing past the limit neither ends the entry nor lets the rest act
      // as commands (W, T, P): it waits for Enter.
      {"19 characters at most", "abcdefghijklmnopqrsWTPwtp\r", "abcdefghijklmnopqrs",
       "A name holds 19 characters: the rest was left out"},
  };
  const Spot line = sectorline(0);
  for (const RenameCase &c : cases) {
    // Emptied before each row, so that a message left by the row before cannot pass for this
    // one's, and so that the row without a message really shows that none was written.
    editor.notice[0] = '\0';
    play({at(line.x, line.y, RIGHT), at(line.x, line.y), at(line.x, line.y, 0, {}, c.typed)});
    EXPECT_EQ(std::string(room->name), c.name) << c.rule;
    EXPECT_EQ(lines(editor.seclist)[0], c.name) << c.rule;
    EXPECT_STREQ(editor.notice, c.notice) << c.rule;
    // Six letters follow the 19 that fit. Left waiting, they would reach the editor as commands
    // after the entry had closed.
    EXPECT_FALSE(platform::keywaiting()) << c.rule << ": every key typed went into the entry";
    EXPECT_EQ(windows.capture, 0) << c.rule;
  }
  const Spot empty = sectorline(4);
  play({at(empty.x, empty.y, RIGHT), at(empty.x, empty.y, 0, {}, "zz\r")});
  EXPECT_EQ(lines(editor.seclist).size(), 2u) << "no line, no rename";
  EXPECT_EQ(platform::headless::framesleft(), 0);
}

// The world written at Escape, read again as a later run would: the message
// the reading and linking end with, "<no exit>" when the file loads.
std::string escapeandreload() {
  // The script is queued first and editorframe() then plays it. The editor leaves through an exit,
  // which exitmessage catches and hands back as text.
  platform::headless::playscript({at(636, 470, 0, {editorkeys::ESC})});
  const std::string ending = exitmessage([] { editorframe(); });
  // Any other ending is returned with a prefix, so the caller's comparison fails with the real
  // reason in its output.
  if (ending != "Editor completed succesfully") return "the editor ended with: " + ending;
  // Clears the world in memory, so that what is found afterwards comes from test.txt. Callers look
  // sectors up by name again instead of using the pointers they held before.
  resetengine();
  return exitmessage([] {
    loadworld("test.txt");
    setportals();
    compilescriptuses("test.txt");
  });
}

TEST_F(EditorLoop, ARenameRenamesTheSectorOfTheLineAndThePortalsIntoIt) {
  play(click(button("NEW SECTOR")));
  play(click(button("NEW SECTOR")));
  // After the two clicks the list has two lines that both read "new sector", the third and the
  // fourth, and the current sector is the one made last. Renaming the fourth line must therefore
  // not touch annex->next, the first of that name.
  Sector *const second = model.cursector;
  const Spot fourth = sectorline(3);
  play({at(fourth.x, fourth.y, RIGHT), at(fourth.x, fourth.y),
        at(fourth.x, fourth.y, 0, {}, "store\r")});
  EXPECT_STREQ(second->name, "store") << "the line's own sector, not the first of its name";
  EXPECT_STREQ(annex->next->name, "new sector");
  EXPECT_EQ(model.cursector, second);

  Poly *const door = render.aimpoly, *const waiting = room->polys;
  // Makes two polys of the room into portals to the annex by hand. One stays in the room and one
  // goes to the deleted list, so the rename has to search both places.
  for (Poly *p : {door, waiting}) {
    setname(p->name, "annex", "poly");
    p->type = POLY_PORTAL;
    p->portal = annex;
  }
  // deletepoly searches the current sector, which is still the renamed one here; without this line
  // the poly would stay in the room.
  model.cursector = room;
  deletepoly(waiting);
  const Spot line = sectorline(1);
  play({at(line.x, line.y, RIGHT), at(line.x, line.y), at(line.x, line.y, 0, {}, "hall\r")});
  EXPECT_STREQ(door->name, "hall");
  EXPECT_STREQ(waiting->name, "hall") << "a deleted portal follows too";
  EXPECT_EQ(escapeandreload(), "<no exit>");
  ASSERT_NE(findsector("hall"), nullptr);
  // One portal and not two: the deleted one was renamed as well, but a poly waiting for Insert is
  // not written to the file.
  int portals = 0;
  for (const Poly *p = findsector("room")->polys; p; p = p->next)
    portals += p->portal == findsector("hall");
  EXPECT_EQ(portals, 1);
}

// Escape ends a text entry; it is still held when the entry returns, and must
// not end the editor then.
TEST_F(EditorLoop, EscapeInATextEntryEndsTheEntryNotTheEditor) {
  const Spot line = sectorline(1), one = button(editor.texture->name);
  // The entry reads one key a frame: the name first, then Escape, held.
  auto entry = [](Spot at0, const std::string &text) {
    // The text is handed over in one frame, and the idle frames after it give the entry time to
    // read it: "hall" needs four, and there is one to spare.
    std::vector<InputFrame> f{at(at0.x, at0.y, 0, {}, text)};
    for (size_t i = 0; i < text.size() + 1; i++) f.push_back(at(at0.x, at0.y));
    // Escape arrives in two ways, as a typed character in the first of three frames and as a key
    // held through all three. The entry uses up the character; the key is what the editor could
    // still see afterwards.
    for (int i = 0; i < 3; i++)
      f.push_back(at(at0.x, at0.y, 0, {editorkeys::ESC}, i ? "" : "\x1b"));
    f.push_back(at(at0.x, at0.y));
    return f;
  };
  // Both entries, a sector name and a texture number, are ended by Escape, and both keep what was
  // typed: the sector is "hall" and the number 7. An exit of the editor in either would show as
  // the ending.
  const std::string ending = exitmessage([&] {
    play(then({at(line.x, line.y, RIGHT), at(line.x, line.y)}, entry(line, "hall")));
    play(then({at(one.x, one.y, RIGHT), at(one.x, one.y)}, entry(one, "7")));
  });
  EXPECT_EQ(ending, "<no exit>");
  EXPECT_STREQ(annex->name, "hall");
  EXPECT_EQ(editor.texturenumber, 7);
}

// NEW SECTOR is an action on a press and a release over it; a press that
// slides off before the release does nothing, now or when the pointer passes
// over the button later.
TEST_F(EditorLoop, NewSectorActsOnlyOnAPressAndReleaseOverIt) {
  const Spot b = button("NEW SECTOR"), off = sectorline(6);
  // Press on the button, slide to the list with the button held, release there, then pass over the
  // button twice without a press, and leave. Neither the release elsewhere nor the later hovering
  // may add a sector.
  play({at(b.x, b.y, LEFT), at(off.x, off.y, LEFT), at(off.x, off.y), at(b.x, b.y), at(b.x, b.y),
        at(off.x, off.y)});
  EXPECT_EQ(lines(editor.seclist).size(), 2u);
  EXPECT_EQ(editor.newsector->on, 0);
  play(click(b));
  EXPECT_EQ(lines(editor.seclist).size(), 3u);
}

// While P waits for a sector the notice says what to do, until it is done.
TEST_F(EditorLoop, PShowsWhatItWaitsForUntilDone) {
  // Takes down the notice as it stands at each present. The text stays in editor.notice after its
  // time is up, so noticeframes decides whether it counts as shown.
  std::vector<std::string> shown;
  platform::headless::onpresent([&](int n) {
    if (n > 5000) throw Runaway{};
    shown.push_back(editor.noticeframes > 0 ? editor.notice : "");
  });
  const Spot annexline = sectorline(1);
  play({at(636, 470, 0, {editorkeys::P}), at(636, 470), at(636, 470),
        at(annexline.x, annexline.y, LEFT), at(annexline.x, annexline.y)});
  // Ends the test here when there are too few entries, before the indexes 1 and 2 are read.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[1], "pick the sector behind the portal (D cancels)");
  EXPECT_EQ(shown[2], "pick the sector behind the portal (D cancels)");
  EXPECT_EQ(shown.back(), "A portal to \"annex\"");
  // The callback is still in place and goes on adding to the same list, so back() is now the last
  // notice of this second run, the one D leaves.
  play({at(636, 470, 0, {editorkeys::P}), at(636, 470, 0, {editorkeys::D})});
  EXPECT_EQ(shown.back(), "No portal made");
}

// The line below the notice: mode, shape, the switches that are on, the
// current sector, the texture number and the polys waiting for Insert; the
// current sector's line of the list is drawn in the mark colour.
TEST_F(EditorLoop, TheStatusLineAndTheListShowTheEditorsState) {
  // The state at start: GRID is the one switch that is on. Below, INVERT is turned on and GRID
  // off, so the switches named in the line have to change both ways.
  EXPECT_EQ(statusline(), "MOVE BOX GRID  \"room\"  tex 1  deleted 0");
  play(click(button("POLY")));
  play(click(button("WALL")));
  play(click(button("INVERT")));
  play(click(button("GRID")));
  play(click(sectorline(1)));
  // Works because the click before it made the annex current; deletepoly would not find the poly
  // otherwise.
  deletepoly(annex->polys);
  editor.texturenumber = 12;
  EXPECT_EQ(statusline(), "POLY WALL INVERT  \"annex\"  tex 12  deleted 1");
  // The deletion and the texture number were set without a frame, so one more is played to draw
  // them before the pixels are read.
  play({at(636, 470)});
  int drawn = 0;
  // Each character is 8 pixels wide, so the text's own length gives the columns to search; the
  // rows 410 to 417 lie below the windows.
  for (int x = 0; x < 8 * int(statusline().size()); x++)
    for (int y = 410; y < 418; y++) drawn += frame.at(x, y) == 251;
  EXPECT_GT(drawn, 100) << "the status line is drawn below the notice";
  EXPECT_EQ(editor.seclist->marked, 1);
  const Spot annexline = sectorline(1), roomline = sectorline(0);
  // Counts the mark colour in a box of 48 x 9 pixels around the line's spot. The same box on the
  // room's line has to hold none, so the mark is on the current sector and not on the whole list.
  auto marked = [this](Spot line) {
    int n = 0;
    for (int x = line.x - 18; x < line.x + 30; x++)
      for (int y = line.y - 5; y < line.y + 4; y++) n += frame.at(x, y) == MARKCOLOUR;
    return n;
  };
  EXPECT_GT(marked(annexline), 10);
  EXPECT_EQ(marked(roomline), 0);
}

// Both steps are functions and not ready values: before() changes the editor when its row is
// reached, and frames() is called after that, so buttons and windows are looked up as they are
// then.
struct RefusalCase {
  const char *rule;
  std::function<void()> before;
  std::function<std::vector<InputFrame>()> frames;
  const char *notice;
};

// Whatever the editor refuses, it says so below the windows.
TEST_F(EditorLoop, EveryRefusalSaysWhy) {
  // The row with nothing deleted has to be the first, because the second one leaves a poly on the
  // deleted list.
  const RefusalCase cases[] = {
      {"Insert with nothing deleted", [] {}, [] { return keys({editorkeys::INSERT}); },
       "Nothing to put back"},
      {"Insert with no current sector",
       [this] {
         // The poly goes first and the current sector second: deletepoly does nothing without a
         // current sector, and with an empty deleted list Insert would answer "Nothing to put
         // back" instead.
         deletepoly(room->polys);
         model.cursector = nullptr;
       },
       [] { return keys({editorkeys::INSERT}); },
       "Not put back: no current sector (pick one in the sector list)"},
      {"a box with no current sector", [] { model.cursector = nullptr; },
       [] {
         const Spot top = body("XZ view (above view)");
         return then(click(button("POLY")), click(top));
       },
       "Nothing drawn: no current sector (pick one in the sector list)"},
  };
  for (const RefusalCase &c : cases) {
    editor.notice[0] = '\0';
    c.before();
    play(c.frames());
    EXPECT_STREQ(editor.notice, c.notice) << c.rule;
    // Two rows clear the current sector, and the next one must not begin without it.
    model.cursector = room;
  }
}

struct NumberCase {
  const char *rule;
  std::string typed;
  int number;
  const char *label;
};

TEST_F(EditorLoop, TypingIntoTheTextureButtonSetsTheTextureNumber) {
  // The order matters: "99" is refused, so the number stays at the 0 that the "x" before it left,
  // and the label goes from the typed text back to "0". A refused entry keeps the old number; it
  // does not set 0.
  const NumberCase cases[] = {
      {"two digits end the entry without Enter", "12", 12, "12"},
      {"one digit and Enter", "7\r", 7, "7"},
      {"no digits read as 0", "x\r", 0, "x"},
      {"a number beyond the texture sheet is not taken", "99", 0, "0"},
  };
  for (const NumberCase &c : cases) {
    editor.notice[0] = '\0';
    const Spot one = button(editor.texture->name);
    play({at(one.x, one.y, RIGHT), at(one.x, one.y), at(one.x, one.y, 0, {}, c.typed)});
    EXPECT_EQ(editor.texturenumber, c.number) << c.rule;
    EXPECT_STREQ(editor.texture->label, c.label) << c.rule;
    // The number alone cannot tell the two rows that end at 0 apart: "x" is read as 0 without a
    // message, "99" is refused with one. Hence the second condition.
    EXPECT_STREQ(editor.notice, c.number == 0 && c.typed == "99"
                                    ? "Texture 99 refused: the sheet holds textures 0 to 34"
                                    : "")
        << c.rule;
  }
}

TEST_F(EditorLoop, NewSectorAppendsASectorAndMakesItCurrent) {
  play(click(button("NEW SECTOR")));
  // Found from the links of the sectors and not from model.cursector, so that the two can be
  // compared below.
  const Sector *last = room;
  while (last->next) last = last->next;
  EXPECT_STREQ(last->name, "new sector");
  EXPECT_NE(last, annex);
  EXPECT_EQ(model.cursector, last);
  EXPECT_EQ(lines(editor.seclist), (std::vector<std::string>{"room", "annex", "new sector"}));
  EXPECT_EQ(editor.newsector->on, 0);
  play(click(button("NEW SECTOR")));
  EXPECT_EQ(lines(editor.seclist).size(), 4u) << "one sector per click";
  play(click(sectorline(3)));
  EXPECT_EQ(model.cursector, last) << "of equal names the first is picked";
}

TEST_F(EditorLoop, WSavesAScreenshotAndItsThumbnail) {
  play(keys({editorkeys::W}));
  struct stat st;
  // The counter is the last part of the name: the first picture is number 10, the counter then
  // stands at 11, and the second press uses that, so the first picture is not overwritten.
  EXPECT_EQ(stat("7-15-10.pcx", &st), 0);
  EXPECT_EQ(stat("t7-15-10.pcx", &st), 0);
  EXPECT_EQ(editor.shotcounter, 11);
  EXPECT_GE(platform::headless::delayedms(), 200);
  play(keys({editorkeys::W}));
  EXPECT_EQ(stat("7-15-11.pcx", &st), 0);
}

TEST_F(EditorLoop, EscapeWritesTheWorldAndEnds) {
  // The camera of the textured view is what the file gets as its viewpoint, so moving it here must
  // show in the first line.
  editor.textured->camera = rendertest::at(100, -300, 200);
  platform::headless::playscript(keys({editorkeys::ESC}));
  EXPECT_EQ(exitmessage([] { editorframe(); }), "Editor completed succesfully");
  std::ifstream in("test.txt");
  std::stringstream text;
  text << in.rdbuf();
  // rfind with position 0 can match at the very start alone, so this asks whether the text begins
  // with the line; a find would accept it anywhere.
  EXPECT_EQ(text.str().rfind("viewpoint 100,-300,200\n", 0), 0u) << text.str().substr(0, 80);
  EXPECT_NE(text.str().find("\"annex\""), std::string::npos);
  EXPECT_EQ(windows.head, nullptr) << "the windows are freed";
}

TEST_F(EditorLoop, AFailedWriteKeepsThePreviousFile) {
  { std::ofstream("test.txt") << "the previous world\n"; }
  // With a directory of that name in the way, the write fails before test.txt is touched. A writer
  // that opened test.txt itself would have emptied it by then.
  ASSERT_EQ(mkdir("test.txt.tmp", 0700), 0);  // the writer's temporary name cannot be opened
  platform::headless::playscript(keys({editorkeys::ESC}));
  EXPECT_NE(exitmessage([] { editorframe(); }), "Editor completed succesfully");
  std::ifstream in("test.txt");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "the previous world");
  rmdir("test.txt.tmp");
}

using BlankEditor = EditorTest;

// No world is loaded before start(), so the editor has to make one, enter it in the world list and
// leave it without sectors.
TEST_F(BlankEditor, WithoutAWorldTheEditorMakesAnEmptyOneAndNewSectorFillsIt) {
  ASSERT_EQ(model.curworld, nullptr);
  start();
  ASSERT_NE(model.curworld, nullptr);
  EXPECT_STREQ(model.curworld->name, "world");
  EXPECT_EQ(model.curworld->sectors, nullptr);
  EXPECT_EQ(model.worldlist, model.curworld);
  EXPECT_EQ(editor.seclist->lines, nullptr);
  const Spot any = sectorline(0);
  // A left click to pick, a right click to rename and typed text, all on the first line of an
  // empty list. Each of them has to cope with a line that has no sector behind it.
  play({at(any.x, any.y, LEFT), at(any.x, any.y), at(any.x, any.y, RIGHT), at(any.x, any.y),
        at(any.x, any.y, 0, {}, "x\r")});
  EXPECT_EQ(model.curworld->sectors, nullptr) << "an empty list: clicks change nothing";
  const Window *b = findwindow("BUTTONS");
  const Button *n = findbutton("NEW SECTOR");
  // A button's position is relative to its window, so the two are added; 5 more pixels each way
  // put the pointer inside the button.
  const int x = b->x + n->x + 5, y = b->y + n->y + 5;
  play({at(x, y, LEFT), at(x, y)});
  ASSERT_NE(model.curworld->sectors, nullptr);
  EXPECT_STREQ(model.curworld->sectors->name, "new sector");
  EXPECT_EQ(model.cursector, model.curworld->sectors);
  EXPECT_STREQ(editor.seclist->lines->text, "new sector");
}

// A world read from another folder keeps its scripts in the written test.txt,
// which lies in the current folder.
TEST_F(BlankEditor, ScriptNamesOfAWorldFromAnotherFolderResolveFromTestTxt) {
  // The script exists under maps/oas alone. The world names it "oas/spin.oas", seen from its own
  // folder, and the file written to the current folder has to say "maps/oas/spin.oas" for the
  // script to be found.
  ASSERT_EQ(mkdir("maps", 0700), 0);
  ASSERT_EQ(mkdir("maps/oas", 0700), 0);
  { std::ofstream("maps/oas/spin.oas") << ":top\n  return\n  jmp :top\n"; }
  {
    std::ofstream("maps/world.txt")
        << "world \"w\"\n{\n  sector \"s\"\n  {\n    putobject \"crate\" \"box\" (1, 2, 3);\n"
           "  }\n  object \"box\"\n  {\n  }\n  objectscript \"oas/spin.oas\" \"crate\" "
           "\"spin\";\n}\n";
  }
  // Loaded before start(), so that the editor takes this world instead of making an empty one.
  ASSERT_EQ(exitmessage([] {
              loadworld("maps/world.txt");
              setportals();
            }),
            "<no exit>");
  start();
  // The reload also compiles the scripts, so a name that no longer leads to the file would end it
  // with a message.
  EXPECT_EQ(escapeandreload(), "<no exit>");
  ASSERT_EQ(scriptuses.list.size(), 1u);
  EXPECT_EQ(scriptuses.list[0].file, "maps/oas/spin.oas");
}

struct SmallFrameCase {
  int width, height;
  bool starts;
};

// Its windows must fit the frame: a smaller one is refused before anything is
// drawn into it, with a message naming both sizes.
TEST_F(BlankEditor, AFrameTheWindowsDoNotFitIsRefusedAtStart) {
  // One pixel too narrow and one too low are refused, exactly 640 x 420 starts: both limits belong
  // to the sizes that fit.
  const SmallFrameCase cases[] = {
      {100, 240, false}, {639, 480, false}, {640, 419, false}, {640, 420, true}, {800, 600, true}};
  for (const SmallFrameCase &c : cases) {
    // The fixture has already opened a frame of its own size, which must be closed before one of
    // the row's size takes its place.
    frame.close();
    frame.open(c.width, c.height);
    const std::string message = exitmessage([] {
      starteditor();
      editorframe();
    });
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    if (c.starts) {
      EXPECT_EQ(message, "<no exit>") << size;
    } else {
      EXPECT_NE(message.find("at least 640 x 420"), std::string::npos) << message;
      EXPECT_NE(message.find(size), std::string::npos) << message;
    }
    // An editor that started leaves its windows and world behind; the next row has to begin
    // without them.
    resetengine();
  }
}

// Every frame the editor shows, in its loop and in the loops of a mode (here
// a box dragged in the top view), waits after it is shown until 1/maxfps
// seconds have passed since it began; maxfps 0 never waits. Each frame's own
// work takes 1000 microseconds of the headless clock, so at each present the
// frames before it have slept (period - 1000) each.
struct EditorPacing : EditorTest {
  // Unlike EditorLoop this does not call start(), since start() plays a frame and the test must
  // first set maxfps and its callback.
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
  }
};

struct PacingCase {
  const char *rule;
  int maxfps;
  long long sleepperframe;
};

TEST_F(EditorPacing, EveryFrameShownWaitsUntilItsPeriodIsOver) {
  // The periods are whole microseconds rounded down: 1000000 / 35 = 28571 and 1000000 / 60 =
  // 16666. Taking off the 1000 of work leaves 27571 and 15666 to sleep.
  const PacingCase cases[] = {
      {"the default 35 a second: 28571 us a frame", 35, 28571 - 1000},
      {"60 a second: 16666 us a frame", 60, 16666 - 1000},
      {"maxfps 0: no wait", 0, 0},
  };
  for (const PacingCase &c : cases) {
    // Has to come before the callback is set and the editor is started: the sums below expect the
    // slept time to begin at 0 in each row.
    platform::headless::reset();
    settings.maxfps = c.maxfps;
    std::vector<long long> slept;
    platform::headless::onpresent([&](int n) {
      if (n > 5000) throw Runaway{};
      // The sum is read before the clock moves on, and a frame's wait comes after its present, so
      // entry k holds the waits of k frames: at 35 a second 0, 27571, 55142 and so on.
      slept.push_back(platform::headless::sleptmicroseconds());
      platform::headless::advancemicroseconds(1000);
    });
    start();
    // Counted anew in each row, so that the check below sees the box of this row and not those of
    // earlier ones.
    const int polys = [this] {
      int n = 0;
      for (const Poly *p = room->polys; p; p = p->next) n++;
      return n;
    }();
    const Spot poly = button("POLY"), top = body("XZ view (above view)");
    // A click on POLY, then a press held in the top view, four frames that drag the box by 3 and
    // -3, and the release. BOX is the shape chosen at start, so no click is needed for it.
    std::vector<InputFrame> frames{at(poly.x, poly.y, LEFT), at(poly.x, poly.y),
                                   at(top.x, top.y, LEFT), at(top.x, top.y, LEFT)};
    for (int i = 0; i < 4; i++) frames.push_back(at(top.x, top.y, LEFT, {}, "", 3, -3));
    frames.push_back(at(top.x, top.y));
    frames.push_back(at(top.x, top.y));
    platform::headless::playscript(frames);
    // One editorframe() can use up several scripted frames while a mode runs its own loop. The
    // calls are therefore counted and compared with the presents; more presents than calls means
    // that the mode's loop showed frames too.
    int turns = 1;  // the frame start() played
    while (platform::headless::framesleft() > 0) editorframe(), turns++;

    // Starts at minus the old count, so after the walk it holds the difference: a box adds six
    // polys.
    int added = -polys;
    for (const Poly *p = room->polys; p; p = p->next) added++;
    EXPECT_EQ(added, 6) << c.rule << ": the box is drawn";
    EXPECT_GT(int(slept.size()), turns) << c.rule << ": the mode's own loop shows frames too";
    // Checks the whole series and not just the total, so one frame that waits too long cannot be
    // made up for by another that does not wait.
    for (size_t k = 0; k < slept.size(); k++)
      EXPECT_EQ(slept[k], (long long)k * c.sleepperframe) << c.rule << ", frame " << k;
  }
}

}  // namespace
