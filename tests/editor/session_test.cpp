// Undo and redo, saving without leaving, the rescue file and walking the world
// being built, driven by scripted input.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "editor/history.h"
#include "editor/keys.h"
#include "editor/session.h"
#include "editor/worldcopy.h"
#include "editorharness.h"
#include "platform/keys.h"
#include "support/reset.h"
#include "world/loader.h"
#include "world/prepare.h"

namespace {

using namespace editortest;
namespace key = platform::key;

constexpr int AWAY_X = 636, AWAY_Y = 470;  // the pointer over no window

// Starts each test with the two rooms in the editor. The helpers play frames and compare the world
// as text, because undo and redo rebuild its sectors and polys: a pointer such as room or annex
// taken before an undo may no longer lead into the world shown.
struct SessionTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
  // The world as the writer writes it, always with the same camera.
  static std::string written() {
    writeworld("probe.txt", rendertest::at(1, 2, 3));
    return contents("probe.txt");
  }
  static std::string contents(const char *name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool exists(const char *name) {
    struct stat st;
    return stat(name, &st) == 0;
  }
  // Every step undone (or redone); a restore that does not give a step back
  // exactly would make a new step each time, so the steps are counted.
  static void undoall() {
    for (size_t i = 0; i <= UNDOSTEPS && undo(); i++) {}
  }
  static void redoall() {
    for (size_t i = 0; i <= UNDOSTEPS && redo(); i++) {}
  }
  // Held for the given frames, then let go for one, so the next call is a new press. keys({})
  // gives two idle frames.
  static std::vector<InputFrame> keys(std::vector<int> held, int frames = 1) {
    std::vector<InputFrame> f(frames, at(AWAY_X, AWAY_Y, 0, held));
    f.push_back(at(AWAY_X, AWAY_Y));
    return f;
  }
  static std::vector<InputFrame> click(Spot s, int buttons = LEFT) {
    return {at(s.x, s.y, buttons), at(s.x, s.y)};
  }
  // Whether the editor's pointers lead into the world it shows (its portals
  // into a sector of some world).
  static void expectpointersintoworld(const std::string &rule) {
    // A restore makes new sectors and polys, so what the editor points at has to be moved over to
    // them: the current sector, the names in the list, the portals and the aimed poly. They are
    // checked here against the world now shown.
    const Sector *sectors = model.curworld->sectors;
    EXPECT_GE(sectorplace(sectors, model.cursector), 0) << rule;
    std::vector<std::string> names, listed;
    for (const Sector *s = sectors; s; s = s->next) names.push_back(s->name);
    for (const TextLine *l = editor.seclist->lines; l; l = l->next) listed.push_back(l->text);
    EXPECT_EQ(listed, names) << rule << ": the sector list names the sectors";
    // All worlds are searched, not just the one edited, because a portal may lead into another
    // world block.
    auto live = [](const Sector *target) {
      for (const World *w = model.worldlist; w; w = w->next)
        if (sectorplace(w->sectors, target) >= 0) return true;
      return false;
    };
    for (const Sector *s = sectors; s; s = s->next)
      for (const Poly *list : {s->polys, s->bounds})
        for (const Poly *p = list; p; p = p->next)
          EXPECT_TRUE(!p->portal || live(p->portal)) << rule << ": " << p->name;
    // Having no aimed poly is fine. Otherwise its address is compared with those of the world's
    // polys and not followed, so a pointer to a freed poly is found out without reading through
    // it.
    if (!render.aimpoly) return;
    bool found = false;
    for (const Sector *s = sectors; s; s = s->next)
      for (const Poly *list : {s->polys, s->bounds})
        for (const Poly *p = list; p; p = p->next) found = found || p == render.aimpoly;
    EXPECT_TRUE(found) << rule << ": the aimed poly is one of the world";
  }
};

// The frames come from a function so that they are worked out when the edit's turn comes: the
// places of list lines and buttons are those of the editor at that moment.
struct Edit {
  const char *name;
  std::function<std::vector<InputFrame>()> frames;
};

TEST_F(SessionTest, EveryKindOfChangeIsUndoneAndRedoneByteForByte) {
  editor.texturenumber = 9;
  const Edit edits[] = {
      {"texture", [] { return keys({editorkeys::T}); }},
      {"portal",
       [] {
         const Spot annexline = sectorline(1);
         std::vector<InputFrame> f = keys({editorkeys::P});
         f.push_back(at(annexline.x, annexline.y, LEFT));
         f.push_back(at(annexline.x, annexline.y));
         return f;
       }},
      {"delete", [] { return keys({editorkeys::DEL}); }},
      {"insert", [] { return keys({editorkeys::INSERT}); }},
      {"rename",
       [] {
         const Spot line = sectorline(1);
         return std::vector<InputFrame>{at(line.x, line.y, RIGHT), at(line.x, line.y),
                                        at(line.x, line.y, 0, {}, "hall\r")};
       }},
      {"new sector", [] { return click(button("NEW SECTOR")); }},
      {"box",
       [] {
         std::vector<InputFrame> f = click(button("POLY"));
         const Spot p = topview(0, 0);
         // Two frames with the button held still, then the drag: 10 mickeys right and 20 up, 200
         // by 400 units at the 20 units a mickey has in this view.
         for (int i = 0; i < 2; i++) f.push_back(at(p.x, p.y, LEFT));
         f.push_back(at(p.x, p.y, LEFT, {}, "", 10, -20));
         f.push_back(at(p.x, p.y));
         return f;
       }},
      {"light",
       [] {
         std::vector<InputFrame> f = click(button("LIGHT"));
         const Spot p = topview(13, -12);
         f.push_back(at(p.x, p.y, LEFT));
         f.push_back(at(p.x, p.y));
         return f;
       }},
  };
  // Eight edits give nine texts: states[i] is the world after i edits. The undos go from states[7]
  // down to states[0] and the redos from states[1] up to states[8], so a step that restores almost
  // everything still shows.
  std::vector<std::string> states{written()};
  for (const Edit &e : edits) {
    play(e.frames());
    states.push_back(written());
    // An edit that changed nothing would let the check of its undo pass without testing anything.
    ASSERT_NE(states.back(), states[states.size() - 2]) << e.name << " changed nothing";
  }
  const int n = int(std::size(edits));
  for (int i = n; i > 0; i--) {
    play(keys({key::lcontrol, key::z}));
    EXPECT_EQ(written(), states[i - 1]) << "undoing " << edits[i - 1].name;
    expectpointersintoworld(std::string("after undoing ") + edits[i - 1].name);
  }
  play(keys({key::lcontrol, key::z}));
  EXPECT_EQ(written(), states[0]) << "nothing is left to undo";
  EXPECT_STREQ(editor.notice, "Nothing to undo");
  for (int i = 1; i <= n; i++) {
    // Ctrl+Y and Ctrl+Shift+Z in turn.
    play(keys(i % 2 ? std::vector<int>{key::rcontrol, key::y}
                    : std::vector<int>{key::lcontrol, key::lshift, key::z}));
    EXPECT_EQ(written(), states[i]) << "redoing " << edits[i - 1].name;
    expectpointersintoworld(std::string("after redoing ") + edits[i - 1].name);
  }
  play(keys({key::lcontrol, key::y}));
  EXPECT_STREQ(editor.notice, "Nothing to redo");
  EXPECT_EQ(written(), states[n]);
}

// The demo world: portals between its sectors, placed objects and their
// script statements, lights, all of which the writer writes.
struct DemoSession : SessionTest {
  // EditorTest's SetUp is called in place of SessionTest's, which would build the two rooms.
  // Portals, planes and texture spaces have to be ready when start() puts the world on show.
  void SetUp() override {
    EditorTest::SetUp();
    loadworld(OSTREL_DATA "/world.txt");
    setportals();
    for (Sector *s = model.curworld->sectors; s; s = s->next)
      for (Poly *p = s->polys; p; p = p->next) makeplane(p), texturespace(p);
    start();
  }
};

TEST_F(DemoSession, UndoingEveryChangeGivesTheDemoWorldBackByteForByte) {
  const std::string loaded = written();
  const Spot second = sectorline(1);
  std::vector<std::vector<InputFrame>> edits{keys({editorkeys::DEL}), click(second),
                                             keys({editorkeys::DEL}), click(button("NEW SECTOR")),
                                             click(button("LIGHT"))};
  // Where the light goes in the top view. The press and release are added to the last edit, the
  // click on LIGHT, so that button and place are played in one go.
  const Spot p = topview(5, -5);
  edits.back().push_back(at(p.x, p.y, LEFT));
  edits.back().push_back(at(p.x, p.y));
  for (auto &e : edits) play(e);
  const std::string edited = written();
  ASSERT_NE(edited, loaded);
  undoall();
  EXPECT_EQ(written(), loaded);
  expectpointersintoworld("all undone");
  redoall();
  EXPECT_EQ(written(), edited);
  expectpointersintoworld("all redone");
}

// Two world blocks joined by portals (tests/fixtures/world/two-worlds.txt):
// the yard of the first world leads into the room of the second (the one the
// editor edits) and back, and through its far wall into the hall beside the
// room; each sector holds its own light.
struct TwoWorldSession : SessionTest {
  void SetUp() override {
    EditorTest::SetUp();
    loadworld(OSTREL_FIXTURES "/world/two-worlds.txt");
    prepareworld();
    model.cursector = model.curworld->sectors;  // the room
    start();
  }
  // The last poly of the first sector in the first world, which is not the world being edited. It
  // is looked up anew at each call because a restore may replace it.
  static Poly *yardportal() { return model.worldlist->sectors->polystail; }
  // Every portal of every world leads into a sector of some world.
  static void expectportalsintoworlds(const std::string &rule) {
    // A null portal passes; another must be the address of a sector now in one of the worlds. As
    // the address is just compared, one left over from a freed sector fails the check without
    // being followed.
    std::vector<const Sector *> live;
    for (const World *w = model.worldlist; w; w = w->next)
      for (const Sector *s = w->sectors; s; s = s->next) live.push_back(s);
    auto alive = [&](const Sector *s) {
      return !s || std::find(live.begin(), live.end(), s) != live.end();
    };
    for (const World *w = model.worldlist; w; w = w->next)
      for (const Sector *s = w->sectors; s; s = s->next)
        for (const Poly *list : {s->polys, s->bounds})
          for (const Poly *p = list; p; p = p->next)
            EXPECT_TRUE(alive(p->portal))
                << rule << ": portal \"" << p->name << "\" of " << w->name << "/" << s->name;
    // Polys waiting for Insert hang in no sector, so the loops above miss them. Their portals must
    // be moved to the rebuilt sectors too, or Insert would bring back a portal into a freed one.
    for (const Poly *p = editor.deleted; p; p = p->next)
      EXPECT_TRUE(alive(p->portal)) << rule << ": deleted \"" << p->name << "\"";
  }
  // The written world loads again with every portal found.
  static void expectloads(const std::string &text, const std::string &rule) {
    { std::ofstream("reload.txt") << text; }
    // The model is emptied and loaded afresh. A load that works ends in the StatusExit thrown here
    // and gives "loaded"; one that fails gives its own message. The edited world is gone
    // afterwards, so the test calls this last, with texts taken before.
    const std::string message = exitmessage([] {
      resetmodel();
      loadworld("reload.txt");
      prepareworld();
      throw StatusExit{"loaded", EXIT_DONE, ""};
    });
    EXPECT_EQ(message, "loaded") << rule;
  }
};

TEST_F(TwoWorldSession, UndoAndRedoGiveBackThePortalsOfEveryWorldAndLeaveNoneIntoFreedSectors) {
  const Spot roomline = sectorline(0);
  const Edit edits[] = {
      // the yard's portal takes the new name with the room
      {"rename the room",
       [roomline] {
         return std::vector<InputFrame>{at(roomline.x, roomline.y, RIGHT),
                                        at(roomline.x, roomline.y),
                                        at(roomline.x, roomline.y, 0, {}, "x\r")};
       }},
      {"delete", [] { return keys({editorkeys::DEL}); }},
      {"new sector", [] { return click(button("NEW SECTOR")); }},
  };
  ASSERT_STREQ(yardportal()->name, "room");
  std::vector<std::string> states{written()};
  for (const Edit &e : edits) {
    play(e.frames());
    states.push_back(written());
    ASSERT_NE(states.back(), states[states.size() - 2]) << e.name << " changed nothing";
  }
  EXPECT_STREQ(yardportal()->name, "x");
  const int n = int(std::size(edits));
  // The textured view looks through the room's portal into the yard, whose
  // portal leads back into the room: drawn after every undo and redo.
  auto draw = [this] {
    // dirtyall() makes the idle frames draw the views again, so a portal left pointing at a freed
    // sector would be followed right here.
    dirtyall();
    play(keys({}));
  };
  for (int i = n; i > 0; i--) {
    play(keys({key::lcontrol, key::z}));
    const std::string rule = std::string("after undoing ") + edits[i - 1].name;
    EXPECT_EQ(written(), states[i - 1]) << rule;
    expectportalsintoworlds(rule);
    expectpointersintoworld(rule);
    draw();
  }
  EXPECT_STREQ(yardportal()->name, "room");
  // The name could be right while the pointer still led to the room from before the undo, so the
  // address is checked as well.
  EXPECT_EQ(yardportal()->portal, model.curworld->sectors);
  for (int i = 1; i <= n; i++) {
    play(keys({key::lcontrol, key::y}));
    const std::string rule = std::string("after redoing ") + edits[i - 1].name;
    EXPECT_EQ(written(), states[i]) << rule;
    expectportalsintoworlds(rule);
    expectpointersintoworld(rule);
    draw();
  }
  const std::string edited = written();
  undoall();
  const std::string undone = written();
  EXPECT_EQ(undone, states[0]);
  expectloads(undone, "all undone");
  expectloads(edited, "all done");
}

// The lights written into the sector block of that name.
int lightsin(const std::string &text, const std::string &sector) {
  const size_t from = text.find("  sector \"" + sector + "\"");
  // -1 differs from any real count, so a sector missing from the text fails the comparison and
  // does not pass for one without lights.
  if (from == std::string::npos) return -1;
  const size_t to = text.find("  }\n", from);
  int n = 0;
  // When no further light is found, find() gives npos, which is not below to even if to is npos
  // itself, so the count ends.
  for (size_t at = text.find("    light ", from); at < to; at = text.find("    light ", at + 1))
    n++;
  return n;
}

TEST_F(TwoWorldSession, PickingASectorMovesNoLightAndAPlacedLightStaysWhereItWasPlaced) {
  const std::string loaded = written();
  for (const char *s : {"yard", "room", "hall"}) EXPECT_EQ(lightsin(loaded, s), 1) << s;
  // Picking is compared as text: a light written under whichever sector is current would move from
  // the room's block to the hall's here.
  play(click(sectorline(1)));
  ASSERT_STREQ(model.cursector->name, "hall");
  EXPECT_EQ(written(), loaded) << "picking a sector is no edit";
  play(click(button("LIGHT")));
  const Spot p = topview(5, -5);
  play({at(p.x, p.y, LEFT), at(p.x, p.y)});
  const std::string placed = written();
  EXPECT_EQ(lightsin(placed, "hall"), 2);
  play(click(sectorline(0)));
  EXPECT_EQ(written(), placed) << "the light placed in the hall stays there";
  for (const char *s : {"yard", "room"}) EXPECT_EQ(lightsin(placed, s), 1) << s;
  undoall();
  EXPECT_EQ(written(), loaded);
  redoall();
  EXPECT_EQ(written(), placed);
}

TEST_F(TwoWorldSession, PickingASectorTakesTheEditedWorldsOneOfThatName) {
  // The first world heads the list, so a search by name over all worlds would stop at the yard,
  // now called hall as well.
  std::strcpy(model.worldlist->sectors->name, "hall");  // the yard, in the first world
  play(click(sectorline(1)));
  EXPECT_EQ(model.cursector, model.curworld->sectors->next) << "the hall of the edited world";
}

TEST_F(SessionTest, UndoActsOncePerPressAndInsertWorksOnTheRebuiltWorld) {
  editor.texturenumber = 9;
  play(keys({editorkeys::T}));
  const std::string textured = written();
  play(keys({editorkeys::DEL}));
  const std::string deleted = written();
  // The key stays down for four frames and then comes up. Acting on each frame would take the
  // texture back too and end at the world as loaded.
  play(keys({key::lcontrol, key::z}, 4));
  EXPECT_EQ(written(), textured) << "held for four frames: one step back";
  EXPECT_EQ(editor.deleted, nullptr)
      << "the deleted poly is back in the world, not waiting for Insert";
  play(keys({key::lcontrol, key::y}));
  EXPECT_EQ(written(), deleted);
  ASSERT_NE(editor.deleted, nullptr) << "redone, the poly waits for Insert again";
  play(keys({editorkeys::INSERT}));
  EXPECT_EQ(editor.deleted, nullptr);
  int polys = 0;
  for (const Poly *p = model.cursector->polys; p; p = p->next) polys++;
  EXPECT_EQ(polys, 6) << "Insert put the rebuilt poly back";
  // Insert is a step of its own: the first undo takes it back, the second the redone delete.
  play(keys({key::lcontrol, key::z}));
  EXPECT_EQ(written(), deleted);
  play(keys({key::lcontrol, key::z}));
  EXPECT_EQ(written(), textured);
}

TEST_F(SessionTest, ANewChangeAfterUndoDropsTheStepsThatCouldBeRedone) {
  const std::string loaded = written();
  editor.texturenumber = 9;
  play(keys({editorkeys::T}));
  play(keys({key::lcontrol, key::z}));
  EXPECT_EQ(written(), loaded);
  editor.texturenumber = 11;
  play(keys({editorkeys::T}));
  const std::string eleven = written();
  play(keys({key::lcontrol, key::y}));
  EXPECT_EQ(written(), eleven) << "the texture 9 step is gone";
  EXPECT_STREQ(editor.notice, "Nothing to redo");
  play(keys({key::lcontrol, key::z}));
  EXPECT_EQ(written(), loaded) << "one step back from texture 11 is the world as loaded";
}

TEST_F(SessionTest, TheHistoryKeepsUndoStepsChangesAndLetsTheOldestGo) {
  const std::string loaded = written();
  std::vector<std::string> states;
  // With N for UNDOSTEPS there are N + 5 commits after the loaded world. N undos lead from
  // states[N + 4] back to states[4]; the loaded world and states[0] to states[3] are the five let
  // go.
  for (size_t i = 0; i < UNDOSTEPS + 5; i++) {
    // The numbers 0 to 29 come round again, but the light's x is new in every pass, so no two
    // commits give the same world.
    room->polys->texture = int32_t(i % 30);
    model.lights[0].x = int32_t(i);  // lights are part of every step
    model.lightcount = 1;
    commitchanges();
    states.push_back(written());
  }
  // The loop may go one past UNDOSTEPS: a history that keeps too much then shows as a wrong count
  // and not as a test that does not end.
  size_t undone = 0;
  while (undo() && undone <= UNDOSTEPS) undone++;
  EXPECT_EQ(undone, UNDOSTEPS);
  EXPECT_GE(UNDOSTEPS, 100u);
  EXPECT_EQ(written(), states[4]) << "the five oldest states were let go";
  EXPECT_NE(written(), loaded);
  redoall();
  EXPECT_EQ(written(), states.back());
}

TEST_F(SessionTest, StepsShareTheSectorsThatDidNotChange) {
  editor.texturenumber = 9;
  play(keys({editorkeys::T}));  // a wall of the room
  play(keys({}));
  ASSERT_EQ(history.steps.size(), 2u);
  const Snapshot &before = *history.steps[0], &after = *history.steps[1];
  ASSERT_EQ(after.sectors.size(), 2u);
  EXPECT_NE(after.sectors[0], before.sectors[0]) << "the room changed";
  EXPECT_EQ(after.sectors[1], before.sectors[1]) << "the annex is kept once for both steps";
}

TEST_F(SessionTest, APortalGivenAnotherSectorIsAStepAndUndoGivesItsTargetBack) {
  Poly *door = room->polys;
  door->type = POLY_PORTAL;
  door->portal = annex;
  // The change was made on the model directly and no frame is played, so the step is kept by
  // calling commitchanges().
  commitchanges();
  door->portal = room;  // the same name, type and corners: only the target differs
  commitchanges();
  // The undo rebuilds the sectors: from here on door, room and annex are left alone, and the polys
  // are reached through curworld again.
  ASSERT_TRUE(undo());
  const Poly *back = model.curworld->sectors->polys;
  EXPECT_EQ(back->portal, model.curworld->sectors->next) << "the rebuilt annex";
  ASSERT_TRUE(redo());
  EXPECT_EQ(model.curworld->sectors->polys->portal, model.curworld->sectors);
}

TEST_F(SessionTest, CtrlSWritesTheWorldWithoutLeavingAndKeepsThePreviousFile) {
  { std::ofstream("test.txt") << "the world as it was\n"; }
  play(keys({key::lcontrol, key::s}, 3));
  EXPECT_NE(windows.head, nullptr) << "the editor goes on";
  writeworld("expected.txt", editor.textured->camera);
  const std::string first = contents("test.txt");
  EXPECT_EQ(first, contents("expected.txt"));
  EXPECT_EQ(contents("test.txt.bak"), "the world as it was\n")
      << "held for three frames: one save, so the backup is the file from before";
  EXPECT_STREQ(editor.notice, "Saved test.txt");
  EXPECT_FALSE(exists("test.txt.tmp"));
  play(keys({editorkeys::DEL}));
  play(keys({key::rcontrol, key::s}));
  EXPECT_EQ(contents("test.txt.bak"), first);
  EXPECT_NE(contents("test.txt"), first);
}

TEST_F(SessionTest, ASaveThatCannotKeepTheBackupWritesNothing) {
  { std::ofstream("test.txt") << "the world as it was\n"; }
  // A folder with the backup's name cannot be written over. The save must then stop before the
  // world, since going on would lose the one copy of the old file.
  ASSERT_EQ(mkdir("test.txt.bak", 0700), 0);
  play(keys({key::lcontrol, key::s}));
  EXPECT_EQ(contents("test.txt"), "the world as it was\n");
  EXPECT_STREQ(editor.notice,
               "test.txt.bak could not be written: nothing saved\ntest.txt.bak: Is a directory");
  EXPECT_NE(windows.head, nullptr) << "the editor goes on";
  rmdir("test.txt.bak");
}

// Makes the next coordinate read-out fail: the editor ends through the
// window system's message, whatever the edits.
void losethebuttonswindow() { std::strcpy(findwindow("BUTTONS")->name, "gone"); }

struct RescueCase {
  const char *rule;
  bool edit, save;
  bool rescued;
};

TEST_F(SessionTest, AFailureAfterUnsavedEditsLeavesThemInTheRescueFile) {
  const RescueCase cases[] = {
      {"edits not saved", true, false, true},
      {"no edits", false, false, false},
      {"edits saved with Ctrl+S", true, true, false},
  };
  for (const RescueCase &c : cases) {
    SCOPED_TRACE(c.rule);
    // Each case ends the editor by an exit, so the next begins with a fresh engine, world and
    // editor, and without the rescue file of the case before.
    resetengine();
    tworooms();
    start();
    std::remove("test.rescue.txt");
    if (c.edit) play(keys({editorkeys::DEL}));
    if (c.save) play(keys({key::lcontrol, key::s}));
    losethebuttonswindow();
    // With the pointer over the textured view the next frame reads out coordinates, looks for the
    // BUTTONS window and fails.
    const Spot over = body("Textured view");
    platform::headless::playscript({at(over.x, over.y)});
    const std::string message = exitmessage([] { runwithrescue(editorframe); });
    EXPECT_EQ(message.rfind("Could not find the specified window for BUTTONS", 0), 0u) << message;
    EXPECT_EQ(message.find("; the edits were written to test.rescue.txt") != std::string::npos,
              c.rescued)
        << message;
    ASSERT_EQ(exists("test.rescue.txt"), c.rescued);
    if (!c.rescued) continue;
    const std::string rescued = contents("test.rescue.txt");
    // The failure leaves the model in place, so the world can be written once more and compared
    // with the rescue.
    writeworld("probe.txt", editor.textured->camera);
    EXPECT_EQ(rescued, contents("probe.txt")) << "the edited world, with the textured camera";
  }
}

// An edit that no turn has kept as a step yet (a failure in the very turn of
// the edit) is unsaved too, and the rescue writes it.
TEST_F(SessionTest, AnEditNotYetKeptAsAStepIsUnsaved) {
  EXPECT_FALSE(unsaved()) << "the world as loaded counts as saved";
  // Set straight on the poly with no commitchanges() after it, so unsaved() has to look at the
  // world itself and not just at the kept steps.
  room->polys->texture = 9;
  EXPECT_TRUE(unsaved());
  marksaved();
  EXPECT_FALSE(unsaved());
  room->polys->texture = 10;
  EXPECT_TRUE(unsaved()) << "changed since it was saved, in this turn";
  StatusExit failure{"a failure in the same turn", EXIT_FAILED, {}};
  std::remove("test.rescue.txt");
  // The rescue adds its words behind the message it is given, so the reason the editor ended is
  // not lost.
  rescueedits(failure);
  EXPECT_EQ(failure.message,
            "a failure in the same turn; the edits were written to test.rescue.txt");
  writeworld("probe.txt", editor.textured->camera);
  EXPECT_EQ(contents("test.rescue.txt"), contents("probe.txt"));
}

TEST_F(SessionTest, ARescueThatCannotBeWrittenSaysWhy) {
  // More corner positions in one sector than the writer's table holds: the
  // save fails, and so would the rescue.
  for (int i = 0; i <= MAXWRITEVERTICES / 4; i++) {
    // With the table at 500 positions the loop makes 126 polys of 4 corners, 504 in all. Steps of
    // 10 in x and heights of 0 to 3 keep these apart, so none of them can share an entry.
    const int x = 10 * i;
    addpoly(room, createpoly4("wall", rendertest::at(x, 0, 0), rendertest::at(x, 1, 0),
                              rendertest::at(x, 2, 0), rendertest::at(x, 3, 0), 1, 5));
  }
  { std::ofstream("test.txt") << "the world as it was\n"; }
  play(keys({key::lcontrol, key::s}));
  EXPECT_EQ(std::string(editor.notice).rfind("(writeworld) More than 500 corner positions", 0), 0u)
      << editor.notice;
  EXPECT_NE(windows.head, nullptr) << "a failed save does not end the editor";
  // Escape fails the same way; asked again at once, the editor goes and
  // tries the rescue file.
  std::vector<InputFrame> twice = keys({editorkeys::ESC});
  const std::vector<InputFrame> again = keys({editorkeys::ESC});
  twice.insert(twice.end(), again.begin(), again.end());
  platform::headless::playscript(twice);
  const std::string message = exitmessage([] { runwithrescue(editorframe); });
  EXPECT_EQ(message.rfind("(writeworld) More than 500 corner positions", 0), 0u) << message;
  EXPECT_NE(
      message.find("; the edits could not be written to test.rescue.txt either: (writeworld)"),
      std::string::npos)
      << message;
  EXPECT_EQ(contents("test.txt"), "the world as it was\n")
      << "the failed save left the file in place";
  EXPECT_FALSE(exists("test.rescue.txt"));
}

TEST_F(SessionTest, EscapeEndsWithoutARescueAndAFailedEscapeGoesOnUntilAskedAgain) {
  play(keys({editorkeys::DEL}));
  // A folder in the place of the writer's .tmp file makes the save fail but leaves the rescue's
  // own name free.
  ASSERT_EQ(mkdir("test.txt.tmp", 0700), 0);
  play(keys({editorkeys::ESC}, 3));
  EXPECT_NE(windows.head, nullptr) << "a failed write at Escape does not end the editor";
  EXPECT_STREQ(editor.notice, "(writeworld) Could not write world file test.txt : Is a directory\n"
                              "Escape again within 5 s leaves, the edits kept in test.rescue.txt");
  EXPECT_FALSE(exists("test.rescue.txt"));
  // One microsecond too late for a second Escape, so the next press tries the save again and fails
  // again; the one after it comes in time and leaves.
  platform::headless::advancemicroseconds(LEAVEAGAINUS + 1);
  play(keys({editorkeys::ESC}));
  EXPECT_NE(windows.head, nullptr) << "Escape long after is a first Escape again";
  platform::headless::playscript(keys({editorkeys::ESC}));
  const std::string failed = exitmessage([] { runwithrescue(editorframe); });
  EXPECT_EQ(failed,
            "(writeworld) Could not write world file test.txt : Is a directory; the edits were "
            "written to test.rescue.txt");
  EXPECT_TRUE(exists("test.rescue.txt"));
  EXPECT_FALSE(exists("test.txt"));
  rmdir("test.txt.tmp");
  std::remove("test.rescue.txt");

  resetengine();
  tworooms();
  start();
  play(keys({editorkeys::DEL}));
  platform::headless::playscript(keys({editorkeys::ESC}));
  EXPECT_EQ(exitmessage([] { runwithrescue(editorframe); }), "Editor completed succesfully");
  EXPECT_FALSE(exists("test.rescue.txt"));
}

// What the editor shows and keeps besides the world, to compare before and after a walk.
struct EditorView {
  // Nine numbers a window: place, size, camera position, yaw and pitch, in the order now() fills
  // them.
  std::vector<std::array<int32_t, 9>> windows;
  Point viewpoint;
  int16_t pitch, yaw, roll;
  // The poly and sectors are kept as addresses: the walk must give back the very same ones, not
  // copies that look alike.
  Poly *aim;
  Sector *cursector, *sectors, *sectorstail;
  int32_t editorswitch, timedemo, lightcount;
  std::vector<uint8_t> pointlights;  // every corner's light, in list order

  static EditorView now() {
    EditorView v;
    // The leading :: reaches the global window list; plain windows would be this struct's own
    // member.
    for (const Window *w = ::windows.head; w; w = w->next)
      v.windows.push_back({w->x, w->y, w->width, w->height, w->camera.x, w->camera.y, w->camera.z,
                           w->yaw, w->pitch});
    v.viewpoint = model.viewpoint;
    v.pitch = model.pitch, v.yaw = model.yaw, v.roll = model.roll;
    v.aim = render.aimpoly;
    v.cursector = model.cursector;
    v.sectors = model.curworld->sectors;
    v.sectorstail = model.curworld->sectorstail;
    v.editorswitch = settings.editor;
    v.timedemo = settings.timedemo;
    v.lightcount = model.lightcount;
    v.pointlights = pointlightsof(model.curworld->sectors);
    return v;
  }
  void expectsame(const EditorView &o) const {
    EXPECT_EQ(windows, o.windows) << "window places and cameras";
    EXPECT_EQ(viewpoint.x, o.viewpoint.x);
    EXPECT_EQ(viewpoint.y, o.viewpoint.y);
    EXPECT_EQ(viewpoint.z, o.viewpoint.z);
    EXPECT_EQ(pitch, o.pitch);
    EXPECT_EQ(yaw, o.yaw);
    EXPECT_EQ(roll, o.roll);
    EXPECT_EQ(aim, o.aim);
    EXPECT_EQ(cursector, o.cursector);
    EXPECT_EQ(sectors, o.sectors);
    EXPECT_EQ(sectorstail, o.sectorstail) << "the tail is the editor's last sector again";
    EXPECT_EQ(editorswitch, o.editorswitch);
    EXPECT_EQ(timedemo, o.timedemo);
    EXPECT_EQ(lightcount, o.lightcount);
    EXPECT_EQ(pointlights, o.pointlights) << "the editor's corners keep their light";
  }
  // Goes through the polys and then the bounds of each sector in turn, so an unchanged world gives
  // the same list twice. A poly without points adds nothing, and a corner shared by several polys
  // is listed once for each.
  static std::vector<uint8_t> pointlightsof(const Sector *sectors) {
    std::vector<uint8_t> lights;
    for (const Sector *s = sectors; s; s = s->next)
      for (const Poly *list : {s->polys, s->bounds})
        for (const Poly *p = list; p; p = p->next)
          for (int32_t i = 0; p->points && i < p->count; i++) lights.push_back(p->points[i]->light);
    return lights;
  }
};

// What each frame of a walk showed.
struct WalkFrame {
  bool walking;  // the viewer's world, not the editor's
  int32_t z;
  bool lit;
  bool plain;  // every corner at the viewer's plain light, 63
};

struct WalkTest : SessionTest {
  // watch() records the editor's frames here too, so the tests look at walking before they judge a
  // frame.
  std::vector<WalkFrame> seen;

  void watch() {
    // Called for each frame shown. A walk that Escape did not end would go on without limit, so
    // past 5000 frames Runaway breaks it off.
    platform::headless::onpresent([this](int n) {
      if (n > 5000) throw Runaway{};
      const Sector *s = model.curworld->sectors;
      const std::vector<uint8_t> lights = EditorView::pointlightsof(s);
      // A frame counts as the walk's when the editor switch is 0 and the first sector is not the
      // editor's room, since the walk goes through a copy of the world.
      seen.push_back(
          {settings.editor == 0 && s != room, model.viewpoint.z,
           s && s->polys && s->polys->lightmap != nullptr,
           std::all_of(lights.begin(), lights.end(), [](uint8_t l) { return l == 63; })});
    });
  }
  // F5, forward for the given frames, Escape held, then released.
  void walk(int forward, int escapeframes = 3) {
    // The walk begins in the frame F5 goes down in, so n frames forward are expected to show n + 1
    // walking frames.
    std::vector<InputFrame> f{at(AWAY_X, AWAY_Y, 0, {key::f5})};
    for (int i = 0; i < forward; i++) f.push_back(at(AWAY_X, AWAY_Y, 0, {key::up}));
    for (int i = 0; i < escapeframes; i++) f.push_back(at(AWAY_X, AWAY_Y, 0, {key::escape}));
    play(f);
  }
  int walkingframes() const {
    return int(
        std::count_if(seen.begin(), seen.end(), [](const WalkFrame &w) { return w.walking; }));
  }
};

TEST_F(WalkTest, F5WalksFromTheTexturedCameraUntilEscapeAndTheEditorComesBackAsItWas) {
  editor.textured->camera = rendertest::at(0, -400, -200);
  editor.textured->yaw = 0;
  play(keys({}));
  const std::string before = written();
  const EditorView view = EditorView::now();
  watch();
  // Escape stays down for six frames: the walk ends on the first, and the five after it must not
  // reach the editor as an Escape of its own.
  walk(20, 6);
  EXPECT_EQ(walkingframes(), 21) << "the frame F5 went down in, and the 20 forward";
  // From z -200 the 20 frames must carry the viewer more than 600 units, past 400, but not beyond
  // 800, which is 200 short of the wall.
  int32_t furthest = -1 << 30;
  for (const WalkFrame &w : seen)
    if (w.walking) furthest = std::max(furthest, w.z);
  EXPECT_GT(furthest, 400) << "walked forward along +z from -200";
  EXPECT_LE(furthest, 800) << "and stopped short of the wall at 1000";
  EXPECT_EQ(written(), before);
  view.expectsame(EditorView::now());
  EXPECT_NE(windows.head, nullptr) << "the Escape that ended the walk did not end the editor";
  EXPECT_EQ(room->polys->lightmap, nullptr);
  play(keys({key::lcontrol, key::z}));
  EXPECT_STREQ(editor.notice, "Nothing to undo") << "a walk is no change";
}

TEST_F(WalkTest, WithLightAskedForTheWalkedWorldIsLitAndTheEditorsIsNot) {
  // A light in the middle of the room, with light asked for below: the walked copy gets lightmaps
  // while the editor's first poly still has none.
  model.lights[0] = Light{0, -400, 0, 1500, 40, 0, 0, 0};
  model.lightcount = 1;
  settings.dolight = 1;
  const std::string before = written();
  watch();
  walk(3);
  ASSERT_EQ(walkingframes(), 4);
  for (const WalkFrame &w : seen)
    if (w.walking) {
      EXPECT_TRUE(w.lit);
    }
  EXPECT_EQ(room->polys->lightmap, nullptr);
  EXPECT_EQ(written(), before) << "the light the viewer moves is the walk's own";
}

// The editor marks its aimed poly in the corners' light; the walk's world is
// a copy at the viewer's plain light, so the mark does not show in an unlit
// walk, and the editor's own corners keep it.
TEST_F(WalkTest, TheWalkedCopyIsAtPlainLightAndTheEditorsWorldKeepsItsMark) {
  editor.textured->camera = rendertest::at(0, -400, -200);
  editor.textured->yaw = 0;
  // The idle frames let the editor draw and mark its aimed poly; the 32 checked below is what sets
  // the mark off from the plain 63.
  play(keys({}));
  ASSERT_NE(render.aimpoly, nullptr);
  ASSERT_EQ(render.aimpoly->points[0]->light, 32) << "the aim mark";
  const EditorView view = EditorView::now();
  watch();
  walk(3);
  ASSERT_EQ(walkingframes(), 4);
  for (const WalkFrame &w : seen)
    if (w.walking) {
      EXPECT_TRUE(w.plain) << "a corner of the walked world is not at plain light";
    }
  view.expectsame(EditorView::now());
}

// The configuration's timedemo is for the viewer run, not the editor's walk:
// the walk is a walk, and the editor goes on after it.
TEST_F(WalkTest, F5WalksWithTimedemoSetAndTheEditorGoesOn) {
  // Five timed frames against nine walked: a walk that heeded timedemo would stop before Escape
  // and show a smaller count.
  settings.timedemo = 5;
  const EditorView view = EditorView::now();
  watch();
  walk(8);
  EXPECT_EQ(walkingframes(), 9) << "walked until Escape, not for the timed frames";
  EXPECT_NE(windows.head, nullptr);
  view.expectsame(EditorView::now());
  EXPECT_EQ(settings.timedemo, 5);
  // addsector() appends at the world's tail. Were sectorstail still that of the walked copy, the
  // new sector would hang on the wrong list and not follow the annex.
  addsector(model.curworld, startserctor("after the walk"));
  EXPECT_EQ(annex->next, model.curworld->sectorstail)
      << "a sector added after the walk follows the annex";
}

TEST_F(WalkTest, AFailureDuringTheWalkRescuesTheEditorsWorld) {
  play(keys({editorkeys::DEL}));
  room->polys->texture = 99;  // the walk's first frame cannot draw it
  platform::headless::playscript(keys({key::f5}));
  const std::string message = exitmessage([] { runwithrescue(editorframe); });
  EXPECT_NE(message.find("(drawpoly)"), std::string::npos) << message;
  EXPECT_NE(message.find("written to test.rescue.txt"), std::string::npos) << message;
  // The failure leaves from the middle of the walk, so the editor's world and switch have to be
  // put back on the way out, before the rescue writes; otherwise the file would hold the walk's
  // copy.
  EXPECT_EQ(model.curworld->sectors, room) << "the editor's world is back";
  EXPECT_EQ(settings.editor, 1);
  writeworld("probe.txt", editor.textured->camera);
  EXPECT_EQ(contents("test.rescue.txt"), contents("probe.txt"));
}

}  // namespace
