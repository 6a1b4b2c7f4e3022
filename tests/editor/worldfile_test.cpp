// The file the editor writes, driven by scripted input: a world named for the
// run is written by Ctrl+S and Escape with its previous version kept as
// NAME.bak; Ctrl+Shift+S saves under a name typed; without a name the editor
// writes test.txt as it always has.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "editor/keys.h"
#include "editor/session.h"
#include "editor/worldfile.h"
#include "editorharness.h"

namespace {

using namespace editortest;
namespace key = platform::key;

struct WorldFileTest : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    ASSERT_EQ(mkdir("maps", 0755), 0);
    std::ofstream("maps/w.txt") << "the world as it was\n";
  }
  void TearDown() override {
    reseteditorfile();
    EditorTest::TearDown();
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
  static std::vector<InputFrame> keys(std::vector<int> held, std::string typed = "") {
    // What is typed comes a frame after the keys that ask for it.
    return {at(636, 470), at(636, 470, 0, std::move(held)), at(636, 470, 0, {}, std::move(typed)),
            at(636, 470)};
  }
};

TEST_F(WorldFileTest, CtrlSWritesTheNamedWorldAndKeepsItsPreviousVersion) {
  seteditorfile("maps/w.txt");
  start();
  play(keys({key::lcontrol, key::s}));
  EXPECT_EQ(contents("maps/w.txt.bak"), "the world as it was\n");
  EXPECT_NE(contents("maps/w.txt").find("sector \"annex\""), std::string::npos);
  EXPECT_STREQ(editor.notice, "Saved maps/w.txt");
  EXPECT_FALSE(exists("test.txt")) << "the named world instead of test.txt";
  EXPECT_FALSE(exists("test.txt.bak"));
}

TEST_F(WorldFileTest, EscapeWritesTheNamedWorldKeepingItsBackup) {
  seteditorfile("maps/w.txt");
  start();
  platform::headless::playscript({at(636, 470, 0, {editorkeys::ESC})});
  EXPECT_EQ(exitmessage([] { runwithrescue(editorframe); }), "Editor completed succesfully");
  EXPECT_EQ(contents("maps/w.txt.bak"), "the world as it was\n");
  EXPECT_NE(contents("maps/w.txt").find("sector \"room\""), std::string::npos);
  EXPECT_FALSE(exists("test.txt"));
}

struct SaveAsCase {
  const char *typed;
  bool saved;
};

// Ctrl+Shift+S: Enter saves under the name typed and Ctrl+S goes on writing
// it; Escape or an empty name saves nothing; plain Ctrl+S is not Save as.
TEST_F(WorldFileTest, CtrlShiftSSavesUnderANameTyped) {
  start();
  play(keys({key::lcontrol, key::lshift, key::s}, "maps/other.txt\x1b"));
  EXPECT_FALSE(exists("maps/other.txt")) << "Escape keeps the old name";
  EXPECT_EQ(editorfile(), "test.txt");
  play(keys({key::lcontrol, key::rshift, key::s}, "   \r"));
  EXPECT_EQ(editorfile(), "test.txt") << "blanks are no name";
  play(keys({key::rcontrol, key::lshift, key::s}, "maps/w.txt\r"));
  EXPECT_EQ(editorfile(), "maps/w.txt");
  EXPECT_EQ(contents("maps/w.txt.bak"), "the world as it was\n");
  const std::string first = contents("maps/w.txt");
  EXPECT_NE(first.find("sector \"annex\""), std::string::npos);
  EXPECT_FALSE(exists("test.txt")) << "Save as wrote no test.txt";
  play(keys({key::lcontrol, key::s}));
  EXPECT_EQ(contents("maps/w.txt.bak"), "the world as it was\n")
      << "Ctrl+S now writes the new name, whose original stays its backup";
  EXPECT_EQ(contents("maps/w.txt"), first);
  EXPECT_FALSE(exists("test.txt"));
}

// The backup of a named world is the file as the run found it: a later save
// (Ctrl+S again, or Escape) never puts the run's own work in its place.
TEST_F(WorldFileTest, EverySaveOfARunKeepsTheOriginalAsTheBackup) {
  seteditorfile("maps/w.txt");
  start();
  play(keys({key::lcontrol, key::s}));
  play(keys({key::lcontrol, key::s}));
  EXPECT_EQ(contents("maps/w.txt.bak"), "the world as it was\n") << "after a second Ctrl+S";
  platform::headless::playscript({at(636, 470, 0, {editorkeys::ESC})});
  EXPECT_EQ(exitmessage([] { runwithrescue(editorframe); }), "Editor completed succesfully");
  EXPECT_EQ(contents("maps/w.txt.bak"), "the world as it was\n") << "after Escape";
  EXPECT_NE(contents("maps/w.txt").find("sector \"annex\""), std::string::npos);
}

TEST_F(WorldFileTest, WithoutANameTheEditorWritesTestTxt) {
  start();
  EXPECT_EQ(editorfile(), "test.txt");
  play(keys({key::lcontrol, key::s}));
  EXPECT_TRUE(exists("test.txt"));
  EXPECT_EQ(contents("maps/w.txt"), "the world as it was\n");
}

}  // namespace
