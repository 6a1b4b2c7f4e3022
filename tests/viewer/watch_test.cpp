// The live reload: a changed world runs with the camera where it stood, a
// broken one keeps the world before it and says why and where, a script or
// light file edit is taken, and a change is taken only once it has settled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "light/lightfile.h"
#include "platform/headless.h"
#include "script/compiler.h"
#include "script/machine.h"
#include "script/script.h"
#include "support/tempdir.h"
#include "viewer/watch.h"
#include "world/loader.h"
#include "world/prepare.h"
#include "worldbuilder.h"

using namespace testworld;

namespace {

// A room of 1600 units a side at x0, with a light.
std::string room(const std::string &name, int x0, const std::string &more = "") {
  // The room spans x0 to x0 + 1600, y from -800 to 0 and z from 0 to 1600, with its light in the
  // middle; room("b", 4000) ends at 5600 and is lit from x = 4800. The text in more goes inside
  // the sector's braces.
  const std::string x1 = std::to_string(x0 + 1600), x = std::to_string(x0);
  const std::string middle = std::to_string(x0 + 800);
  return "  sector \"" + name + "\"\n  {\n" + "    box \"sectorboundary\" (" + x + ", -800, 0, " +
         x1 + ", 0, 1600, 1, 0);\n" + "    box \"wall\" (" + x + ", -800, 0, " + x1 +
         ", 0, 1600, 1, 2);\n" + "    light pos(" + middle +
         ", -400, 800) distance(2000) intensity(30);\n" + more + "  }\n";
}

// The viewpoint is the middle of a room at x0 = 0. The tail follows the sectors inside the world's
// braces, where objects and object scripts belong.
std::string worldof(const std::string &sectors, const std::string &tail = "") {
  return "viewpoint 800, -400, 800\nworld \"w\"\n{\n" + sectors + tail + "}\n";
}

// Only defines the object; a putobject line in a room places it.
const std::string CRATE =
    "  object \"crate\"\n  {\n    box \"crate\" (100, 0, 100, -100, -200, -100, 1, 4);\n  }\n";

// The names in list order, joined by commas, so one comparison checks both which sectors exist and
// their order.
std::string sectornames() {
  std::string names;
  for (const Sector *s = model.curworld->sectors; s; s = s->next)
    names += std::string(names.empty() ? "" : ",") + s->name;
  return names;
}

// The model, scripts, settings and watch state are global, so they are reset on both sides of a
// test. Each test writes its files to a directory of its own, loads them with start(), changes
// them with rewrite(), and then either calls reloadworld() directly or lets look() find the
// change.
struct WatchTest : testing::Test {
  TempDir dir;
  std::string world;

  void SetUp() override {
    fresh();
    resetmodel();
    freescripts();
    resetwatch();
    registerbuiltins();
    watch.tell = false;
  }
  void TearDown() override {
    freescripts();
    resetmodel();
    resetwatch();
    resetsettings();
  }

  // Loads the world as the start-up does, and starts watching it.
  void start(const std::string &text) {
    world = dir.write("w.txt", text);
    // Sets the paths in settings that the loading below, and later the reloads, read.
    setworldpath(world);
    loadworld(settings.worldfile);
    prepareworld();
    compilescriptuses(settings.worldfile, false);
    startwatching();
  }
  // A new version of a file: its change time moves on even within the same
  // clock tick of the file system.
  void rewrite(const std::string &name, const std::string &text) {
    const std::string path = dir.write(name, text);
    const FileMark before = markof(path);
    // The access time is left alone and the change time set a second ahead. If the loaded version
    // was itself stamped ahead, say 101 while the clock still says 100, one more second would only
    // equal it, so the loop below goes to 102.
    struct timespec times[2] = {{0, UTIME_OMIT}, {before.seconds + 1, 0}};
    for (const WatchedFile &f : watch.files)
      if (f.path == path && f.loaded.seconds >= before.seconds)
        times[1].tv_sec = f.loaded.seconds + 1;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  // One look of the viewer's loop, the look's time come.
  void look() {
    // Makes the look due at once, so the tests need not wait for the interval to pass.
    watch.nextlook = 0;
    watchturn();
  }
};

TEST_F(WatchTest, TheNewWorldRunsWithTheCameraWhereItStood) {
  start(worldof(room("a", 0)));
  // Inside room a, but away from the file's viewpoint of 800, -400, 800, so a reload that used the
  // file's viewpoint would be noticed.
  model.viewpoint = at(300, -500, 1200);
  model.yaw = 700, model.pitch = 30;
  rewrite("w.txt", worldof(room("a", 0) + room("b", 4000)));
  ASSERT_TRUE(reloadworld(true));
  EXPECT_EQ(sectornames(), "a,b");
  EXPECT_EQ(model.viewpoint.x, 300);
  EXPECT_EQ(model.viewpoint.y, -500);
  EXPECT_EQ(model.viewpoint.z, 1200);
  EXPECT_EQ(model.yaw, 700);
  EXPECT_EQ(model.pitch, 30);
  ASSERT_NE(render.viewsector, nullptr);
  EXPECT_STREQ(render.viewsector->name, "a");
  // One light for each room; lights left over from the old world would make it three.
  EXPECT_EQ(model.lightcount, 2);
  EXPECT_TRUE(watch.error.empty());
}

TEST_F(WatchTest, ACameraWhoseSectorIsGoneMovesToTheNearestOne) {
  start(worldof(room("a", 0) + room("b", 4000) + room("c", 8000)));
  // In room b, which the rewrite removes. Room a ends at x = 1600, 2700 away, and room c begins at
  // 8000, 3700 away, so a is the nearest.
  model.viewpoint = at(4300, -400, 800);
  rewrite("w.txt", worldof(room("a", 0) + room("c", 8000)));
  ASSERT_TRUE(reloadworld(true));
  ASSERT_NE(render.viewsector, nullptr);
  EXPECT_STREQ(render.viewsector->name, "a");
  // The middle of room a.
  EXPECT_EQ(model.viewpoint.x, 800);
  EXPECT_EQ(model.viewpoint.z, 800);
}

struct BrokenCase {
  const char *rule;
  std::string text;
  const char *message;  // the first line shown, exactly as the engine prints it
  const char *where;    // the end of the line that says where
};

TEST_F(WatchTest, AFileThatDoesNotLoadKeepsTheRunningWorldAndSaysWhereUntilItIsFixed) {
  // The message is compared as a prefix of the first line. An empty where accepts any later line
  // that begins with the world file's path and a colon.
  const BrokenCase cases[] = {
      {"a poly command misspelt",
       worldof(room("a", 0, "    poly \"p\" textur(3) vertex(0,1,2);\n")),
       "(poly) Unknown Command : 'textur'", ": in poly \"p\""},
      {"a portal to no sector",
       worldof(room("a", 0, "    vwall \"nowhere\" (0, 0, 1, 0, 0, -800, 13, 0);\n")),
       "(findsector) sector not found when searching for it : nowhere", ""},
      {"a script file that is not there",
       worldof(room("a", 0, "    putobject \"box\" \"crate\" (800, 0, 800);\n"),
               CRATE + "  objectscript \"none.oas\" \"box\" \"s\";\n"),
       "Could not find an oas file, get the file", ": in objectscript \"s\""},
      {"a name without its closing quote", worldof(room("a", 0, "    box \"x (0, 0);\n")),
       "Name without closing quote", ""},
  };
  start(worldof(room("a", 0) + room("b", 4000)));
  // Comparing the pointer shows that the running world itself was kept, not replaced by an equal
  // one.
  const World *running = model.curworld;
  for (const BrokenCase &c : cases) {
    rewrite("w.txt", c.text);
    EXPECT_FALSE(reloadworld(true)) << c.rule;
    EXPECT_EQ(model.curworld, running) << c.rule;
    EXPECT_EQ(sectornames(), "a,b") << c.rule;
    EXPECT_EQ(model.lightcount, 2) << c.rule;
    // Must stop the test when it fails, since the lines below read the first entry and search from
    // the second.
    ASSERT_FALSE(watch.error.empty()) << c.rule;
    EXPECT_EQ(watch.error.front().rfind(c.message, 0), 0u) << c.rule << ": " << watch.error.front();
    // Then, on a line of its own, where: the file and line, and what it is in.
    const auto where = std::find_if(watch.error.begin() + 1, watch.error.end(), [&](auto &line) {
      return line.rfind(world + ":", 0) == 0 && line.find(c.where) != std::string::npos;
    });
    EXPECT_NE(where, watch.error.end()) << c.rule << ": " << watch.error.back();
  }
  rewrite("w.txt", worldof(room("a", 0)));
  EXPECT_TRUE(reloadworld(true));
  EXPECT_TRUE(watch.error.empty());
  EXPECT_EQ(sectornames(), "a");
}

TEST_F(WatchTest, AScriptEditTakesEffect) {
  // One run of the script moves its object by the pushed number along x and then returns. The %d
  // is filled in by snprintf, so the two versions differ only in the step.
  const std::string script =
      "\n:top\n  push %d\n  push 0\n  push 0\n  call sincpos\n  return\n  jmp :top\n";
  char text[256];
  std::snprintf(text, sizeof text, script.c_str(), 10);
  // Written before start(), which compiles the scripts the world names.
  dir.write("move.oas", text);
  start(worldof(room("a", 0, "    putobject \"box\" \"crate\" (800, 0, 800);\n"),
                CRATE + "  objectscript \"move.oas\" \"box\" \"mover\";\n"));
  ASSERT_NE(scripts.list, nullptr);
  runscript(scripts.list);
  EXPECT_EQ(model.putobjects->pos->x, 810);

  std::snprintf(text, sizeof text, script.c_str(), 30);
  rewrite("move.oas", text);
  look();  // the change seen
  look();  // and still the same: taken
  EXPECT_EQ(watch.reloads, 1);
  ASSERT_NE(scripts.list, nullptr);
  // The reload places the crate anew from the world file, so the 10 from the old script is gone
  // and the next run gives 830, not 840.
  EXPECT_EQ(model.putobjects->pos->x, 800);
  runscript(scripts.list);
  EXPECT_EQ(model.putobjects->pos->x, 830);
}

TEST_F(WatchTest, AChangeIsTakenOnceItHasSettled) {
  start(worldof(room("a", 0)));
  look();
  EXPECT_EQ(watch.reloads, 0) << "nothing changed";
  rewrite("w.txt", worldof(room("a", 0) + room("b", 4000)));
  look();
  EXPECT_EQ(watch.reloads, 0) << "seen once: it may still be being written";
  // A second edit between two looks starts the wait again: the next look finds yet another
  // version, and only the one after it finds the file unchanged.
  rewrite("w.txt", worldof(room("a", 0) + room("b", 4000) + room("c", 8000)));
  look();
  EXPECT_EQ(watch.reloads, 0) << "changed again since the last look";
  look();
  EXPECT_EQ(watch.reloads, 1);
  EXPECT_EQ(sectornames(), "a,b,c");
  // Two looks are enough to take a settled change, so a count that stays at 1 shows the loaded
  // version was recorded.
  look();
  look();
  EXPECT_EQ(watch.reloads, 1) << "taken once";
}

TEST_F(WatchTest, ABrokenFileIsReadOnceAndTheFixedOneIsTaken) {
  start(worldof(room("a", 0)));
  rewrite("w.txt", "viewpoint 0, 0, 0\nworld \"w\"\n{\n  sector \"a\"\n  {\n    oops;\n  }\n}\n");
  // The first look sees the change, and the second finds it settled, reads it and fails.
  look();
  look();
  EXPECT_FALSE(watch.error.empty());
  const std::vector<std::string> shown = watch.error;
  // Two more looks would be enough for another attempt, which would raise the failure count.
  look();
  look();
  EXPECT_EQ(watch.error, shown);
  EXPECT_EQ(watch.failures, 1) << "a file that did not load is not read again until it changes";
  rewrite("w.txt", worldof(room("a", 0) + room("b", 4000)));
  look();
  look();
  EXPECT_TRUE(watch.error.empty());
  EXPECT_EQ(sectornames(), "a,b");
}

TEST_F(WatchTest, TheLightFileIsTakenWhenItChangedAndTheWorldIsLitOnTheSpotWhenOnlyItChanged) {
  settings.dolight = 1;
  settings.loadlight = 1;
  start(worldof(room("a", 0)));
  ASSERT_TRUE(writelightfile(settings.almfile));
  // Called again because the light file did not exist when start() began watching.
  startwatching();
  ASSERT_EQ(watch.files.size(), 2u) << "the world and its light file";

  rewrite("w.txt", worldof(room("a", 0) + room("b", 4000)));
  ASSERT_TRUE(reloadworld(true));
  EXPECT_EQ(watch.light, ReloadLight::Compiled) << "the light file is the old world's";

  settings.savelight = 1;
  rewrite("w.txt", worldof(room("a", 0) + room("b", 4000) + room("c", 8000)));
  // Taken before the reload, so that a differing mark afterwards proves the light file was written
  // again.
  const FileMark before = markof(settings.almfile);
  ASSERT_TRUE(reloadworld(true));
  EXPECT_EQ(watch.light, ReloadLight::Compiled);
  EXPECT_NE(markof(settings.almfile), before) << "written, as savelight asks";
  // The reload must record the mark of the light file it has just written, or these two looks
  // would take it as an edit and reload again.
  look();
  look();
  EXPECT_EQ(watch.reloads, 2) << "the light file it wrote itself is no change";

  ASSERT_TRUE(reloadworld(false));
  EXPECT_EQ(watch.light, ReloadLight::File) << "the world did not change: its light file fits";

  // Bytes for the lights of the world now running, so the rewritten file fits it. The string is
  // built from iterators because the data may contain zero bytes.
  const std::vector<uint8_t> maps = lightfilebytes();
  rewrite("w.alm", std::string(maps.begin(), maps.end()));
  look();
  look();
  // Direct calls count too: two with a changed world, one without, and this one found by looking.
  EXPECT_EQ(watch.reloads, 4);
  EXPECT_EQ(watch.light, ReloadLight::File) << "only the light file changed: it is loaded";
}

}  // namespace
