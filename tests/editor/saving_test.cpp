// Saving never ends the editor: Ctrl+S, Escape and W on a disk that fills up,
// in a folder that takes nothing, with test.txt turned into a folder. The
// files already there stay whole, the notice says why, the editor goes on,
// and a later save succeeds.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/savefile.h"
#include "core/settings.h"
#include "editor/keys.h"
#include "editor/session.h"
#include "editorharness.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "support/tempdir.h"

namespace {

using namespace editortest;
namespace key = platform::key;

constexpr int AWAY_X = 636, AWAY_Y = 470;

std::vector<InputFrame> joined(std::vector<InputFrame> a, const std::vector<InputFrame> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The keys are held for the given number of frames and then let go for one, so the next script
// starts with a new press. keys({}) is two idle frames, a turn for the editor without input.
std::vector<InputFrame> keys(std::vector<int> held, int frames = 1) {
  std::vector<InputFrame> f(frames, at(AWAY_X, AWAY_Y, 0, held));
  f.push_back(at(AWAY_X, AWAY_Y));
  return f;
}

// Plain texts, so a comparison shows whether a file was touched. OLDWORLD is 20 bytes with its
// line end, the number the full disk cases count from.
const char *const OLDWORLD = "the world as it was\n";
const char *const OLDBACKUP = "the backup before it\n";

// Starts each test with two rooms in the editor, known text in test.txt and its backup, and one
// edit not yet saved, so a save has something to write and two old files to lose.
struct SavingTest : EditorTest {
  std::string oldstate;
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
    std::ofstream("test.txt") << OLDWORLD;
    std::ofstream("test.txt.bak") << OLDBACKUP;
    play(keys({editorkeys::DEL}));  // an edit not saved
  }
  void TearDown() override {
    // The budget is global: a test that stops at a failed ASSERT would otherwise leave the next
    // one a full disk. -1 lifts the limit.
    savefilebudget = -1;
    EditorTest::TearDown();
  }
  // What a save of the present world should hold, from the same writer with the textured view's
  // camera. The budget applies here too, so savefilebudget has to be back at -1 first.
  static std::string expected() {
    writeworld("expected.txt", editor.textured->camera);
    return readfile("expected.txt");
  }
  static std::string firstline() {
    const std::string n = editor.notice;
    return n.substr(0, n.find('\n'));
  }
  static std::string secondline() {
    const std::string n = editor.notice;
    const size_t cut = n.find('\n');
    return cut == std::string::npos ? "" : n.substr(cut + 1);
  }
  // A failed save may leave no half-written .tmp file beside the two old ones. A window list that
  // is not empty stands for an editor still running.
  void expectwhole(const std::string &rule) {
    EXPECT_EQ(readfile("test.txt"), OLDWORLD) << rule;
    EXPECT_EQ(readfile("test.txt.bak"), OLDBACKUP) << rule;
    EXPECT_FALSE(std::filesystem::exists("test.txt.tmp")) << rule;
    EXPECT_FALSE(std::filesystem::exists("test.txt.bak.tmp")) << rule;
    EXPECT_NE(windows.head, nullptr) << rule << ": the editor goes on";
  }
};

// One save on a disk that takes budget bytes, and the two lines of the notice it should give. The
// bytes are counted over the whole save, the backup first and then the world.
struct FullDisk {
  const char *rule;
  long long budget;  // bytes the disk takes before it is full
  const char *first, *second;
};

TEST_F(SavingTest, CtrlSOnAFullDiskKeepsBothFilesWholeAndALaterSaveSucceeds) {
  const long long old = (long long)std::string(OLDWORLD).size();
  // With old at 20 bytes the budgets are 0, 10 and 30. At 10 the backup stops halfway; at 30 it
  // takes its 20 bytes and the world fails after the 10 left over.
  const FullDisk cases[] = {
      {"full at once", 0, "test.txt.bak could not be written: nothing saved",
       "test.txt.bak: No space left on device"},
      {"full halfway through the backup", old / 2,
       "test.txt.bak could not be written: nothing saved", "test.txt.bak: No space left on device"},
      {"the backup made, full in the world", old + 10,
       "(writeworld) Could not write world file test.txt : No space left on device",
       "nothing saved; the editor goes on"},
  };
  for (const FullDisk &c : cases) {
    SCOPED_TRACE(c.rule);
    std::ofstream("test.txt.bak") << OLDBACKUP;
    savefilebudget = c.budget;
    play(keys({key::lcontrol, key::s}));
    savefilebudget = -1;
    EXPECT_EQ(readfile("test.txt"), OLDWORLD);
    // Of the three budgets just the 30 is over 20: there the backup was complete before the world
    // failed. With 0 and 10 the old backup must survive the attempt.
    EXPECT_EQ(readfile("test.txt.bak"), c.budget > old ? OLDWORLD : OLDBACKUP)
        << "the backup is the old backup or the old world, whole";
    EXPECT_EQ(firstline(), c.first);
    EXPECT_EQ(secondline(), c.second);
    EXPECT_NE(windows.head, nullptr) << "the editor goes on";
  }
  // The last case left the old world in the backup already. With the old text put back, the check
  // at the end shows that this save made the backup itself.
  std::ofstream("test.txt.bak") << OLDBACKUP;
  play(keys({key::lcontrol, key::s}));
  EXPECT_STREQ(editor.notice, "Saved test.txt");
  EXPECT_EQ(readfile("test.txt"), expected());
  EXPECT_EQ(readfile("test.txt.bak"), OLDWORLD);
}

// The backup comes first and has to read test.txt, so the notice speaks of the backup while its
// second line names the folder as the cause.
TEST_F(SavingTest, TestTxtTurnedIntoAFolderIsSaidAndLeftAlone) {
  std::remove("test.txt");
  ASSERT_EQ(mkdir("test.txt", 0700), 0);
  play(keys({key::lcontrol, key::s}));
  EXPECT_EQ(firstline(), "test.txt.bak could not be written: nothing saved");
  EXPECT_EQ(secondline(), "test.txt: Is a directory");
  EXPECT_EQ(readfile("test.txt.bak"), OLDBACKUP);
  EXPECT_NE(windows.head, nullptr);
  // rmdir takes an empty folder only, so this also shows that the save put nothing inside. The
  // next save has no test.txt to back up and must go through without one.
  ASSERT_EQ(rmdir("test.txt"), 0);
  play(keys({key::lcontrol, key::s}));
  EXPECT_STREQ(editor.notice, "Saved test.txt");
  EXPECT_EQ(readfile("test.txt"), expected());
}

TEST_F(SavingTest, EscapeOnAFullDiskGoesOnAndEscapeLaterSavesAndLeaves) {
  savefilebudget = 0;
  // Three frames held are one press. Were each frame a press, the second would count as Escape
  // again and end the editor.
  play(keys({editorkeys::ESC}, 3));
  expectwhole("a failed Escape");
  EXPECT_EQ(firstline(),
            "(writeworld) Could not write world file test.txt : No space left on device");
  EXPECT_EQ(secondline(), "Escape again within 5 s leaves, the edits kept in test.rescue.txt");
  savefilebudget = -1;
  // One microsecond past the time in which a second Escape leaves, so the next press is a first
  // one again and tries to save.
  platform::headless::advancemicroseconds(LEAVEAGAINUS + 1);
  const std::string world = expected();
  platform::headless::playscript(keys({editorkeys::ESC}));
  EXPECT_EQ(exitmessage([] { runwithrescue(editorframe); }), "Editor completed succesfully");
  EXPECT_EQ(readfile("test.txt"), world);
  EXPECT_FALSE(std::filesystem::exists("test.rescue.txt"));
}

TEST_F(SavingTest, ASecondEscapeSoonAfterLeavesWithTheEditsInTheRescueFile) {
  savefilebudget = 0;
  play(keys({editorkeys::ESC}));
  // There is room again before the second press, yet the message gives the first failure and
  // test.txt stays old: the second Escape does not try the save again but goes to the rescue file.
  savefilebudget = -1;
  const std::string world = expected();
  platform::headless::playscript(keys({editorkeys::ESC}));
  const std::string message = exitmessage([] { runwithrescue(editorframe); });
  EXPECT_EQ(message,
            "(writeworld) Could not write world file test.txt : No space left on device; the edits "
            "were written to test.rescue.txt");
  EXPECT_EQ(readfile("test.rescue.txt"), world);
  EXPECT_EQ(readfile("test.txt"), OLDWORLD) << "the rescue never goes over test.txt";
}

// A rescue left by an earlier run is named at start and never replaced: the
// next one takes a name of its own.
TEST_F(SavingTest, ARescueFromAnEarlierRunIsNamedAndKept) {
  std::ofstream("test.rescue.txt") << "an earlier run's edits\n";
  tellofautosave();  // as at start
  EXPECT_EQ(firstline(), "test.rescue.txt holds edits an earlier run could not save");
  savefilebudget = 0;
  play(keys({editorkeys::ESC}));
  savefilebudget = -1;
  EXPECT_EQ(secondline(), "Escape again within 5 s leaves, the edits kept in test.rescue-2.txt");
  const std::string world = expected();
  platform::headless::playscript(keys({editorkeys::ESC}));
  const std::string message = exitmessage([] { runwithrescue(editorframe); });
  EXPECT_NE(message.find("; the edits were written to test.rescue-2.txt"), std::string::npos)
      << message;
  EXPECT_EQ(readfile("test.rescue-2.txt"), world);
  EXPECT_EQ(readfile("test.rescue.txt"), "an earlier run's edits\n");
}

// One setting of the environment and the folder the rescue should then land in. Both paths begin
// with a slash because they are joined to the test's own folder.
struct StateCase {
  const char *rule;
  const char *xdgstate;  // nullptr: unset
  const char *folder;    // under the test's folder
};

TEST_F(SavingTest, WhenTheFolderTakesNothingTheRescueGoesToTheUsersStateFolder) {
  const std::string here = dir.path();
  const char *oldhome = std::getenv("HOME");
  // Copied before setenv, which may change or move the text getenv pointed to.
  const std::string home = oldhome ? oldhome : "";
  setenv("HOME", (here + "/home").c_str(), 1);
  const StateCase cases[] = {
      {"XDG_STATE_HOME set", "/xdg", "/xdg/ostrel"},
      {"XDG_STATE_HOME unset", nullptr, "/home/.local/state/ostrel"},
  };
  // The writer fills a .tmp file first, so a folder of that name makes the write fail with "Is a
  // directory" while test.txt itself stays as it was.
  ASSERT_EQ(mkdir("test.txt.tmp", 0700), 0);         // test.txt cannot be written
  ASSERT_EQ(mkdir("test.rescue.txt.tmp", 0700), 0);  // nor the rescue beside it
  for (const StateCase &c : cases) {
    SCOPED_TRACE(c.rule);
    if (c.xdgstate) setenv("XDG_STATE_HOME", (here + c.xdgstate).c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    const std::string world = expected();
    // Past the time for a second Escape, so in each case the first of the two presses fails and
    // stays, and the second leaves.
    platform::headless::advancemicroseconds(LEAVEAGAINUS + 1);
    platform::headless::playscript(joined(keys({editorkeys::ESC}), keys({editorkeys::ESC})));
    const std::string message = exitmessage([] { runwithrescue(editorframe); });
    const std::string rescue = here + c.folder + "/test.rescue.txt";
    EXPECT_EQ(message,
              "(writeworld) Could not write world file test.txt : Is a directory; the edits were "
              "written to " +
                  rescue);
    EXPECT_EQ(readfile(rescue), world);
    EXPECT_EQ(readfile("test.txt"), OLDWORLD);
    // The failed Escape is remembered in this global; cleared, the next case begins with no press
    // to follow up.
    leaving = Leaving{};
  }
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", home.c_str(), 1);
}

TEST_F(SavingTest, AScreenshotThatCannotBeWrittenIsANoticeAndLeavesNoPicture) {
  savefilebudget = 1000;  // the picture starts, and the disk is full
  play(keys({editorkeys::W}));
  EXPECT_EQ(firstline(), "Saving PCX Graphics File (7-15-10.pcx).... FAILED ");
  EXPECT_EQ(secondline(), "No space left on device");
  EXPECT_FALSE(std::filesystem::exists("7-15-10.pcx"));
  EXPECT_FALSE(std::filesystem::exists("7-15-10.pcx.tmp"));
  EXPECT_NE(windows.head, nullptr);
  savefilebudget = -1;
  // A number is used up by a picture that was written, not by a failed one, so this press tries 10
  // again.
  play(keys({editorkeys::W}));
  EXPECT_TRUE(std::filesystem::exists("7-15-10.pcx")) << "the next picture keeps the number";
  EXPECT_TRUE(std::filesystem::exists("t7-15-10.pcx"));
}

// 10 is taken, so the two presses give 11 and 12, and the counter ends at 13, the next number to
// try.
TEST_F(SavingTest, TheEditorsScreenshotsSkipPicturesAlreadyThere) {
  std::ofstream("7-15-10.pcx") << "an earlier run's picture";
  play(keys({editorkeys::W}));
  play(keys({editorkeys::W}));
  EXPECT_EQ(readfile("7-15-10.pcx"), "an earlier run's picture");
  EXPECT_TRUE(std::filesystem::exists("7-15-11.pcx"));
  EXPECT_TRUE(std::filesystem::exists("7-15-12.pcx"));
  EXPECT_EQ(editor.shotcounter, 13);
}

TEST_F(SavingTest, UnsavedEditsAreAutosavedEveryPeriodAndNotWhenSaved) {
  settings.autosave = 10;
  autosaving.since = platform::microseconds();
  // 9 s of the 10 have gone, and the two frames of keys({}) add too little to reach the end of the
  // period.
  platform::headless::advancemicroseconds(9000000);  // each frame shown adds its 1/maxfps
  play(keys({}));
  EXPECT_FALSE(std::filesystem::exists("test.autosave.txt")) << "not before the period is over";
  platform::headless::advancemicroseconds(1000000);
  play(keys({}));
  ASSERT_TRUE(std::filesystem::exists("test.autosave.txt"));
  EXPECT_EQ(readfile("test.autosave.txt"), expected());
  EXPECT_FALSE(std::filesystem::exists("test.autosave.txt.tmp"));
  EXPECT_STREQ(editor.notice, "Autosaved the edits to test.autosave.txt");
  EXPECT_EQ(readfile("test.txt"), OLDWORLD) << "an autosave is not a save";

  play(keys({key::lcontrol, key::s}));
  EXPECT_FALSE(std::filesystem::exists("test.autosave.txt"))
      << "the save holds what the autosave held";
  platform::headless::advancemicroseconds(30000000);
  play(keys({}));
  EXPECT_FALSE(std::filesystem::exists("test.autosave.txt"))
      << "nothing unsaved, nothing autosaved";

  settings.autosave = 0;
  // A new unsaved edit, so that the setting of 0 is the one thing that holds the autosave back for
  // the 1000 s that follow.
  play(keys({editorkeys::DEL}));
  platform::headless::advancemicroseconds(1000000000);
  play(keys({}));
  EXPECT_FALSE(std::filesystem::exists("test.autosave.txt")) << "0: no autosave";
  settings.autosave = 120;
}

TEST_F(SavingTest, AnAutosaveThatFailsIsSaidAndKeepsTheLastOne) {
  settings.autosave = 10;
  std::ofstream("test.autosave.txt") << "the last autosave\n";
  // Five bytes are less than the world needs, so the write breaks off after it has begun, and the
  // file from before must outlive that.
  savefilebudget = 5;
  platform::headless::advancemicroseconds(10000000);
  play(keys({}));
  savefilebudget = -1;
  EXPECT_EQ(readfile("test.autosave.txt"), "the last autosave\n");
  EXPECT_STREQ(editor.notice,
               "The autosave failed: (writeworld) Could not write world file test.autosave.txt : "
               "No space left on device");
  EXPECT_NE(windows.head, nullptr);
  settings.autosave = 120;
}

TEST_F(SavingTest, AtTheStartAnAutosaveNewerThanTheWorldIsNamedWithItsCommand) {
  std::snprintf(settings.worldfile, sizeof settings.worldfile, "%s", "world.txt");
  settings.blankwld = 0;
  std::ofstream("world.txt") << "the world\n";
  std::ofstream("test.autosave.txt") << "edits\n";
  // The cases lie a minute to either side of the world file's own time and right on it, so none
  // depends on how fast the test runs.
  const auto now = std::filesystem::last_write_time("world.txt");
  struct Case {
    const char *rule;
    std::filesystem::file_time_type autosaved;
    bool named;
  };
  const Case cases[] = {
      {"newer", now + std::chrono::seconds(60), true},
      {"older", now - std::chrono::seconds(60), false},
      {"as old", now, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rule);
    std::filesystem::last_write_time("test.autosave.txt", c.autosaved);
    // The notice is given when the editor starts, so each case takes the editor and the model down
    // and starts them again once the autosave has its time.
    reseteditor();
    resetmodel();
    tworooms();
    start();
    EXPECT_STREQ(editor.notice, c.named ? "test.autosave.txt holds edits newer than world.txt\n"
                                          "to open it: ostrel test.autosave.txt --editor"
                                        : "");
  }
}

}  // namespace
