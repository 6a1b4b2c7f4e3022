// Endings from outside while the editor runs, in its loop and in each of the
// inner loops that wait for the user: the window's close request ends the
// editor as Escape does, at once; a signal ends it with the edits in the
// rescue file, never in test.txt; a lost display seen by the main thread
// ends the same way and is marked for main to leave the display alone.
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/outside.h"
#include "core/settings.h"
#include "editor/keys.h"
#include "editor/session.h"
#include "editorharness.h"
#include "platform/endings.h"
#include "platform/keys.h"
#include "script/script.h"
#include "world/loader.h"

namespace {

using namespace editortest;
namespace key = platform::key;

constexpr int AWAY_X = 636, AWAY_Y = 470;
constexpr int HELD = 300;  // frames an inner loop is kept waiting, far past the event

bool exists(const char *name) {
  struct stat st;
  return stat(name, &st) == 0;
}

// The number of sectors of a written world, as it loads again (in place of
// the editor's, which is ended first: its history shares the world's sectors).
int sectorsin(const char *name) {
  reseteditor();
  resetmodel();
  loadworld(name);
  int n = 0;
  for (const Sector *s = model.curworld ? model.curworld->sectors : nullptr; s; s = s->next) n++;
  return n;
}

std::vector<InputFrame> repeated(const InputFrame &f, int n) {
  return std::vector<InputFrame>(n, f);
}

std::vector<InputFrame> joined(std::vector<InputFrame> a, const std::vector<InputFrame> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Event {
  const char *name;
  void (*send)();
  int status;
  const char *message;
};

const Event events[] = {
    {"close request", [] { platform::askclose(); }, 0, "Editor completed succesfully"},
    {"SIGINT", [] { platform::asksignal(SIGINT); }, 130,
     "Ended by SIGINT; the edits were written to test.rescue.txt"},
    {"SIGTERM", [] { platform::asksignal(SIGTERM); }, 143,
     "Ended by SIGTERM; the edits were written to test.rescue.txt"},
    {"SIGHUP", [] { platform::asksignal(SIGHUP); }, 129,
     "Ended by SIGHUP; the edits were written to test.rescue.txt"},
};

// An inner loop, and the frames that bring the editor into it and keep it
// there for HELD frames.
struct Loop {
  const char *name;
  std::vector<InputFrame> (*frames)();
};

Spot topview(int dx = 0, int dy = 0) {
  const Window *w = findwindow("XZ view (above view)");
  return {w->x + w->width / 2 + dx, w->y + w->height / 2 + dy};
}

std::vector<InputFrame> pressat(Spot s, int buttons, std::vector<int> keys = {}) {
  return repeated(at(s.x, s.y, buttons, std::move(keys)), HELD);
}

std::vector<InputFrame> inpolymode(std::vector<InputFrame> then) {
  const Spot poly = button("POLY");
  return joined({at(poly.x, poly.y, LEFT), at(poly.x, poly.y), at(AWAY_X, AWAY_Y)}, then);
}

const Loop loops[] = {
    {"the editor's own loop", [] { return repeated(at(AWAY_X, AWAY_Y), HELD); }},
    {"a title bar dragged", [] { return pressat(title("Sectors"), LEFT); }},
    {"a title bar held with the right button", [] { return pressat(title("Sectors"), RIGHT); }},
    {"a box dragged", [] { return inpolymode(pressat(topview(), LEFT)); }},
    {"a drag cancelled with D and D still held",
     [] {
       const Spot p = topview();
       return inpolymode(joined({at(p.x, p.y, LEFT)}, pressat(p, LEFT, {editorkeys::D})));
     }},
    {"a wire view held with the right button",
     [] { return inpolymode(pressat(topview(), RIGHT)); }},
    {"the textured view looked around", [] { return pressat(body("Textured view"), LEFT); }},
    {"a view panned", [] { return pressat(topview(), LEFT); }},
    {"a view held with the right button in MOVE", [] { return pressat(topview(), RIGHT); }},
    {"a button held down", [] { return pressat(button("GRID"), LEFT); }},
    {"a sector's name being typed",
     [] {
       const Spot line = sectorline(0);
       return joined({at(line.x, line.y, RIGHT), at(line.x, line.y)},
                     repeated(at(line.x, line.y), HELD));
     }},
    {"the portal's sector being picked",
     [] {
       return joined({at(AWAY_X, AWAY_Y, 0, {editorkeys::P})}, repeated(at(AWAY_X, AWAY_Y), HELD));
     }},
    {"the walk (F5)",
     [] { return joined({at(AWAY_X, AWAY_Y, 0, {key::f5})}, repeated(at(AWAY_X, AWAY_Y), HELD)); }},
    {"the walk's Escape still held",
     [] {
       return joined({at(AWAY_X, AWAY_Y, 0, {key::f5}), at(AWAY_X, AWAY_Y, 0, {key::escape})},
                     repeated(at(AWAY_X, AWAY_Y, 0, {key::escape}), HELD));
     }},
};

// The frame (counted from the start of the loop's frames) the event comes in.
constexpr int EVENTFRAME = 8;

struct OutsideTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    freescripts();  // the walk runs every script: none of an earlier test's world
    tworooms();
    start();
  }
};

TEST_F(OutsideTest, EveryEventEndsEveryLoopAtOnceAndKeepsTheEdits) {
  for (const Event &e : events)
    for (const Loop &l : loops) {
      SCOPED_TRACE(std::string(e.name) + " in " + l.name);
      reseteditor();
      resetmodel();
      platform::resetendings();
      std::remove("test.txt");
      std::remove("test.rescue.txt");
      tworooms();
      start();
      const Spot add = button("NEW SECTOR");
      play({at(add.x, add.y, LEFT), at(add.x, add.y)});  // a third sector, not saved
      static const Event *sending;
      sending = &e;
      platform::headless::oninput([](int turn) {
        if (turn == EVENTFRAME) sending->send();
        if (turn > EVENTFRAME + 2 * HELD) throw Runaway{};
      });
      // A loop that stays after the event shows its frames, or spins on its
      // input till the script is out: either ends the test.
      platform::headless::onpresent([](int n) {
        if (n > 5000) throw Runaway{};
      });
      std::vector<InputFrame> frames = l.frames();
      const int total = int(frames.size());
      platform::headless::playscript(std::move(frames));
      int status = -1;
      std::string message = "<no exit>";
      try {
        runwithrescue(editorframe);
      } catch (const StatusExit &x) {
        status = x.status;
        message = x.message;
      } catch (const Runaway &) {
        message = "<runaway>";
      }
      const int after = total - platform::headless::framesleft() - 1 - EVENTFRAME;
      platform::headless::oninput(nullptr);
      EXPECT_EQ(status, e.status);
      EXPECT_EQ(message, e.message);
      EXPECT_LE(after, 2) << "input frames taken after the event";
      const char *kept = e.status == 0 ? "test.txt" : "test.rescue.txt";
      const char *notwritten = e.status == 0 ? "test.rescue.txt" : "test.txt";
      EXPECT_FALSE(exists(notwritten));
      ASSERT_TRUE(exists(kept));
      EXPECT_EQ(sectorsin(kept), 3) << "the new sector is in " << kept;
    }
}

TEST_F(OutsideTest, WithNothingUnsavedASignalEndsWithoutARescue) {
  platform::asksignal(SIGTERM);
  platform::headless::playscript(repeated(at(AWAY_X, AWAY_Y), 3));
  const std::string message = exitmessage([] { runwithrescue(editorframe); });
  EXPECT_EQ(message, "Ended by SIGTERM");
  EXPECT_FALSE(exists("test.rescue.txt"));
  EXPECT_FALSE(exists("test.txt"));
}

TEST_F(OutsideTest, ALostDisplaySeenByTheMainThreadUnwindsMarkedAndRescues) {
  const Spot add = button("NEW SECTOR");
  play({at(add.x, add.y, LEFT), at(add.x, add.y)});
  platform::losedisplay("the X connection closed");
  platform::headless::playscript(repeated(at(AWAY_X, AWAY_Y), 3));
  bool marked = false;
  std::string message;
  try {
    runwithrescue(editorframe);
  } catch (const StatusExit &x) {
    marked = x.displaylost;
    message = x.message;
  }
  EXPECT_TRUE(marked) << "main ends it without touching the display";
  EXPECT_EQ(
      message,
      "The display was lost: the X connection closed; the edits were written to test.rescue.txt");
  EXPECT_EQ(sectorsin("test.rescue.txt"), 3);
}

TEST_F(OutsideTest, ALostDisplayDuringTheWalkRescuesTheEditorsWorldNotTheWalks) {
  model.lights[0] = Light{0, -400, 0, 1500, 40, 0, 0, 0};
  model.lightcount = 1;  // the walk moves the last light with the viewer
  const Spot add = button("NEW SECTOR");
  play({at(add.x, add.y, LEFT), at(add.x, add.y)});
  writeworld("expected.txt", editor.textured->camera);
  static std::string said;
  said = "<not walking>";
  platform::headless::onpresent([](int) {
    if (settings.editor == 0 && said == "<not walking>") said = rescueforlostdisplay();
  });
  platform::headless::playscript(joined(
      joined({at(AWAY_X, AWAY_Y, 0, {key::f5})}, repeated(at(AWAY_X, AWAY_Y, 0, {key::up}), 5)),
      {at(AWAY_X, AWAY_Y, 0, {key::escape}), at(AWAY_X, AWAY_Y)}));
  editorframe();
  EXPECT_EQ(said, "; the edits were written to test.rescue.txt");
  std::ifstream a("test.rescue.txt"), b("expected.txt");
  std::stringstream rescued, expected;
  rescued << a.rdbuf();
  expected << b.rdbuf();
  EXPECT_EQ(rescued.str(), expected.str());
}

TEST_F(OutsideTest, TheLostDisplaysRescueWritesOnlyUnsavedEdits) {
  EXPECT_EQ(rescueforlostdisplay(), "") << "nothing to rescue";
  EXPECT_FALSE(exists("test.rescue.txt"));
  const Spot add = button("NEW SECTOR");
  play({at(add.x, add.y, LEFT), at(add.x, add.y)});
  EXPECT_EQ(rescueforlostdisplay(), "; the edits were written to test.rescue.txt");
  EXPECT_EQ(sectorsin("test.rescue.txt"), 3);
}

}  // namespace
