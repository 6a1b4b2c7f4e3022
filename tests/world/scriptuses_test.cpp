/*
 * Checks how objectscript statements are read from a world file: which are recorded, which abort
 * the load and with what message, and how a script's path is derived from the world's. Loading
 * only appends entries to scriptuses.list, so the tests inspect that shared list instead of
 * running a script. resetengine stands between loads in one test, because the engine state is
 * global.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/reset.h"
#include "worldfile.h"

namespace {

using namespace std::string_literals;

using ScriptStatement = WorldFile;

// Four lines of text; the line number expected for a statement after it depends on that.
const std::string placed = "  sector \"s\"\n  {\n    putobject \"crate\" \"box\" (1, 2, 3);\n  }\n";

TEST_F(ScriptStatement, IsRecordedWithItsLineAndMakesNothing) {
  load("world \"w\"\n{\n  objectscript \"turn.oas\" \"crate\" \"turner\";\n" + placed +
       "  objectscript  \"sub/a b.oas\"   \"crate\"\"second\" ;\n}\n");
  ASSERT_EQ(scriptuses.list.size(), 2u);
  EXPECT_EQ(scriptuses.list[0].file, "turn.oas");
  EXPECT_EQ(scriptuses.list[0].putobject, "crate");
  EXPECT_EQ(scriptuses.list[0].name, "turner");
  EXPECT_EQ(scriptuses.list[0].line, 3);
  EXPECT_EQ(scriptuses.list[1].file, "sub/a b.oas");
  EXPECT_EQ(scriptuses.list[1].name, "second");
  EXPECT_EQ(scriptuses.list[1].line, 8);
  EXPECT_EQ(scriptuses.compiling, -1);
  EXPECT_EQ(listlength(model.worldlist->sectors->polys), 1) << "only the placement's marker";
}

// The list is checked after both resetengine and a second load, whose world has no objectscript.
TEST_F(ScriptStatement, ANewLoadForgetsTheLastFilesStatements) {
  load("world \"w\"\n{\n  objectscript \"turn.oas\" \"crate\" \"turner\";\n}\n");
  resetengine();
  load("world \"w\"\n{\n}\n");
  EXPECT_TRUE(scriptuses.list.empty());
}

TEST_F(ScriptStatement, Errors) {
  const std::string f = path();
  const std::string start = "world \"w\"\n{\n  ";
  // One character over the file name limit, and exactly at it. The other names stop at 19, which
  // the twenty-character name below exceeds by one.
  const std::string longfile(128, 'f'), longestfile(127, 'f');
  const struct {
    std::string statement;
    std::string message;
  } cases[] = {
      // Text before a name's quote is dropped, so the third name is missing.
      {"objectscript turn.oas \"crate\" \"t\";",
       "Name without quotes in " + f + " at line 3 : ';'"},
      {"objectscript \"turn.oas\" \"crate\";", "Name without quotes in " + f + " at line 3 : ';'"},
      {"objectscript \"turn.oas\" \"crate\" \"t\"",
       "objectscript needs its three names and a ; on one line in " + f + " at line 3 : ''"},
      {"objectscript \"turn.oas\" \"crate\" \"t\" x;",
       "objectscript needs its three names and a ; on one line in " + f + " at line 3 : ' x'"},
      {"objectscript \"turn.oas\" \"crate\" \"a name of twenty chr\";",
       "Name longer than 19 characters in " + f + " at line 3 : 'a name of twenty chr'"},
      {"objectscript \"" + longfile + "\" \"crate\" \"t\";",
       "Name longer than 127 characters in " + f + " at line 3 : '" + longfile + "'"},
      // A name is text up to its first NUL wherever it is kept, so the writer
      // would write another name.
      {"objectscript \"turn.oas\" \"crate\" \"tu\0rner\";"s,
       "Name holding a NUL byte in " + f + " at line 3 : 'tu\\0rner'"},
      {"objectscript \"turn.oas\" \"cr\0ate\" \"t\";"s,
       "Name holding a NUL byte in " + f + " at line 3 : 'cr\\0ate'"},
      {"objectscript \"tu\0rn.oas\" \"crate\" \"t\";"s,
       "Name holding a NUL byte in " + f + " at line 3 : 'tu\\0rn.oas'"},
  };
  for (const auto &c : cases) {
    // The previous case aborted partway through a load, so its leftovers are cleared first.
    resetengine();
    EXPECT_EQ(failure(start + c.statement + "\n}\n"),
              "<abort> " + c.message + "\nAborting due to error")
        << c.statement;
  }
  resetengine();
  load(start + "objectscript \"" + longestfile + "\" \"crate\" \"t\";\n}\n");
  EXPECT_EQ(scriptuses.list.at(0).file, longestfile) << "the longest file name fits";
}

// A relative script name replaces the last part of the world's path, so "sub/turn.oas" with
// "/a/b/world.txt" gives "/a/b/sub/turn.oas". An absolute name is kept as it is, and a world path
// without a folder adds nothing.
TEST_F(ScriptStatement, FilesAreFoundBesideTheWorldFile) {
  const struct {
    const char *file, *world, *path;
  } cases[] = {
      {"turn.oas", "world.txt", "turn.oas"},
      {"turn.oas", "data/world.txt", "data/turn.oas"},
      {"sub/turn.oas", "/a/b/world.txt", "/a/b/sub/turn.oas"},
      {"/elsewhere/turn.oas", "data/world.txt", "/elsewhere/turn.oas"},
      {"turn.oas", "/world.txt", "/turn.oas"},
  };
  for (const auto &c : cases) EXPECT_EQ(scriptpath(c.file, c.world), c.path) << c.world;
}

}  // namespace
