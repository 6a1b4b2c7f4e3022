/*
 * Takes script statements from world text through to compiled scripts. The world is loaded and
 * linked first and its statements are compiled last, so a statement may name a placement that
 * appears further down. The tests then look at the global script list, or at the exit message and
 * the index of the statement that failed.
 */
#include <filesystem>
#include <string>

#include "scriptfile.h"
#include "world/loader.h"

namespace {

// Script files named in a statement are written to the same temporary folder as world.txt, since
// the tests name them by relative path.
class WorldScripts : public ScriptFile {
 protected:
  // Loads and links world text from world.txt in the test folder, then
  // compiles its script statements.
  std::string start(const std::string &world) {
    const std::string path = dir.write("world.txt", world);
    return exitmessage([&] {
      loadworld(path.c_str());
      setportals();
      compilescriptuses(path.c_str(), false);
    });
  }
};

const std::string crate = "  object \"box\"\n  {\n    box \"b\" (1, 1, 1, 0, 0, 0, 1, 0);\n  }\n"
                          "  sector \"s\"\n  {\n    putobject \"crate\" \"box\" (0, 0, 0);\n"
                          "    putobject \"other\" \"box\" (5, 0, 0);\n  }\n";

TEST_F(WorldScripts, StatementsCompileInFileOrderOnceTheWorldIsLinked) {
  // Drops the placement made by the fixture, leaving the world to the loaded text.
  resetscripting();
  // Writing a file does not create its folder, so sub must exist first.
  std::filesystem::create_directory(dir.file("sub"));
  dir.write("turn.oas", "push 0\npush 8\npush 0\ncall sincrot\nreturn\n");
  dir.write("sub/step.oas", "push 1\npush 0\npush 0\ncall sincpos\nreturn\n");
  // The statements stand before the placements they name.
  EXPECT_EQ(start("world \"w\"\n{\n  objectscript \"turn.oas\" \"crate\" \"turner\";\n"
                  "  objectscript \"sub/step.oas\" \"other\" \"stepper\";\n" +
                  crate + "}\n"),
            "<no exit>");
  const Script *first = scripts.list;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_STREQ(first->name, "turner");
  EXPECT_STREQ(first->putobject->name, "crate");
  EXPECT_STREQ(first->next->name, "stepper");
  EXPECT_STREQ(first->next->putobject->name, "other");
  // Three pushes of four bytes, a call of two and a return of one: 15.
  EXPECT_EQ(first->next->codelength, 15);
  // -1 means that no statement is being compiled.
  EXPECT_EQ(scriptuses.compiling, -1);
}

TEST_F(WorldScripts, FailuresEndWithTheCompilersMessages) {
  // The compiling column counts statements from 0: in the first case the first one succeeds and
  // the second fails, so it is 1.
  const struct {
    std::string statement;
    std::string message;
    int compiling;
  } cases[] = {
      {"objectscript \"turn.oas\" \"crate\" \"ok\";\n  objectscript \"turn.oas\" \"nothere\" "
       "\"t\";",
       "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT", 1},
      {"objectscript \"none.oas\" \"crate\" \"t\";", "Could not find an oas file, get the file", 0},
      {"objectscript \"bad.oas\" \"crate\" \"t\";",
       "<abort> Unknown Command : 'spin'\n" + dir.file("bad.oas") +
           ":1: in script \"t\"\nAborting due to error",
       0},
  };
  for (const auto &c : cases) {
    // A failed case leaves its index and half-built world behind; the reset clears them for the
    // next.
    resetscripting();
    dir.write("turn.oas", "return\n");
    dir.write("bad.oas", "spin\n");
    EXPECT_EQ(start("world \"w\"\n{\n  " + c.statement + "\n" + crate + "}\n"), c.message)
        << c.statement;
    EXPECT_EQ(scriptuses.compiling, c.compiling) << "the statement that failed is marked";
  }
}

}  // namespace
