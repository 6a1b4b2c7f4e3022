/*
 * Checks what the author of a world is told after a load: the line and block a failed load ended
 * in, and the warnings for a world that loads but has doubtful parts. The fixture writes a text to
 * world.txt, loads and links it as at start, and returns the final message, empty for success.
 * whereline then works on that message, while lintwarnings and skippedwarnings take no argument
 * and answer from what the load left behind. So the engine is reset before a further load, not
 * between a load and its questions.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "support/reset.h"
#include "world/lint.h"
#include "world/places.h"
#include "world/prepare.h"
#include "worldfile.h"

namespace {

// A sector block around body, inside a world block; body starts on line 5.
std::string sector(const std::string &body) {
  return "world \"w\"\n{\n  sector \"s\"\n  {\n" + body + "  }\n}\n";
}

// Both ways of loading end in startfile, which turns the loader's exceptions into a message. Only
// startwith sets path, so a test that calls startfile itself has to build the expected file name
// on its own.
class Lint : public WorldFile {
 protected:
  // The base is set up first here and torn down last in TearDown, so both engine resets run while
  // what WorldFile provides still exists.
  void SetUp() override {
    WorldFile::SetUp();
    resetengine();
  }
  void TearDown() override {
    resetengine();
    WorldFile::TearDown();
  }

  // Loads text as world.txt the way the engine starts (camera at 0, -400, 0,
  // the default world when there is none, portals linked); returns the
  // message the load ended with, empty when it loaded.
  std::string startwith(const std::string &text) {
    // Kept for the expected texts: where lines and warnings begin with the file name just as it
    // was passed to the loader.
    path = dir.write("world.txt", text);
    return startfile(path);
  }

  // An empty result means the world was loaded and prepared. StatusExit and SyntaxAbort are the
  // two exits turned into text; another exception passes through and fails the test that caused
  // it.
  std::string startfile(const std::string &file) {
    try {
      // The camera is set before the load because a viewpoint line in the file overwrites it. Set
      // afterwards, it would hide the file's own viewpoint from the lint.
      model.viewpoint.x = 0;
      model.viewpoint.y = -400;
      model.viewpoint.z = 0;
      loadworld(file.c_str());
      // Part of the try as well: a portal or a placement may name a block that comes later in the
      // file, so names are looked up after the reading, and a missing one ends the start here.
      prepareworld();
    } catch (const StatusExit &e) {
      return e.message;
    } catch (const SyntaxAbort &e) {
      return e.text;
    }
    return "";
  }

  std::string path;
};

TEST_F(Lint, TheWhereLineNamesTheLineAndTheBlockTheLoadEndedIn) {
  const struct {
    const char *rule;
    std::string text;
    std::string line;  // after "FILE:"
  } cases[] = {
      {"a keyword typo: its own line, in its sector",
       sector("    vertex (0, 0, 0);\n    polly \"p\" vertex(0);\n"), "6: in sector \"s\""},
      {"a missing \";\" after a poly: the poly's line, not the next one",
       sector("    poly \"a\" texture(1)\n    poly \"b\" texture(2);\n"), "5: in poly \"a\""},
      {"a missing \";\" after a light: the light's line",
       sector("    light pos(1, 2, 3)\n    poly \"b\" texture(2);\n"), "5: in sector \"s\""},
      {"an unclosed sector: the block still open when the next one began",
       "world \"w\"\n{\n  sector \"s\"\n  {\n    poly \"a\" texture(1);\n"
       "  sector \"t\"\n  {\n  }\n}\n",
       "6: in sector \"s\""},
      {"an unclosed object",
       "world \"w\"\n{\n  object \"lamp\"\n  {\n  sector \"t\"\n  {\n  }\n}\n",
       "5: in object \"lamp\""},
      {"a portal to a missing sector: the portal's line, in the sector that holds it",
       sector("    poly \"wall\" texture(1);\n    poly \"kitchen\" type(13);\n"),
       "6: in sector \"s\""},
      {"a portal made by a box", sector("    box \"cellar\" (0, 0, 0, 10, 10, 10, 13, 1);\n"),
       "5: in sector \"s\""},
      {"a placement of a missing definition",
       sector("    putobject \"lamp1\" \"lamp\" (0, 0, 0);\n") +
           "world \"v\"\n{\n  object \"chair\"\n  {\n  }\n}\n",
       "5: in sector \"s\""},
      {"a placement with no definitions at all",
       sector("    poly \"a\" texture(1);\n    putobject \"lamp1\" \"lamp\" (0, 0, 0);\n"),
       "6: in sector \"s\""},
      {"a poly command typo", sector("    poly \"p\" textur(1);\n"), "5: in poly \"p\""},
      {"a world block statement", "world \"w\"\n{\n  sectr \"s\"\n}\n", "3: in world \"w\""},
      {"the top level", "viewpoint 0,0,0\n\nbogus\n", "3: at the top level"},
      {"a bad number", sector("\n    vertex (0, a b, 0);\n"), "6: in sector \"s\""},
  };
  for (const auto &c : cases) {
    // The previous case broke off midway, and its half-built world and tables would otherwise
    // still be there.
    resetengine();
    const std::string message = startwith(c.text);
    // Tells a case that loads by mistake apart from one that fails but is reported at the wrong
    // place.
    EXPECT_NE(message, "") << c.rule;
    EXPECT_EQ(whereline(message), path + ":" + c.line) << c.rule << "\nmessage: " << message;
  }
}

// This load ends before a line has been read, so there is no place to name, and whereline gives an
// empty string in place of a file name with a made-up line.
TEST_F(Lint, AFileThatCannotBeOpenedHasNoWhereLine) {
  const std::string message = startfile(dir.file("nothere.txt"));
  EXPECT_EQ(message, "Could not find world files " + dir.file("nothere.txt") +
                         " --Check name and try again");
  EXPECT_EQ(whereline(message), "");
}

std::string fixture() { return readfile(std::string(OSTREL_FIXTURES) + "/world/two-rooms.txt"); }

// The fixture with each (from, to) replaced once; from must be in it.
std::string edited(std::vector<std::pair<std::string, std::string>> edits) {
  // Edits are applied in turn, each to the result of the one before, and replace the first match
  // only. That is why the boundary case changes sector "west", the one its warning names. A from
  // that matches earlier in the file than intended would quietly edit another statement.
  std::string text = fixture();
  for (const auto &[from, to] : edits) {
    const size_t at = text.find(from);
    // ADD_FAILURE and not an ASSERT macro, because those return without a value and do not compile
    // in a function that returns a string. The remaining edits are still made.
    if (at == std::string::npos) ADD_FAILURE() << "not in the fixture: " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

// The wall of "west" between its vertices 1, 2, 6 and 5. The doorway cases replace it with 1, 8,
// 9, 5, where 8 and 9 are vertices added through westcorners.
const std::string westportal = "    poly \"east\" type(13) vertex(1, 2, 6, 5);\n";
// The last of the eight vertices of "west", index 7. Vertices written behind it on the same line
// become 8 and 9, without renumbering the others or moving a later line.
const std::string westcorners = "    vertex (0, -800, 1600);\n";
// The end of the last sector and of the world. With one of the two braces gone, the one that is
// left closes the sector, so in both cases it is the world that is reported as open.
const std::string theend = "  }\n}\n";
// A room north of "east" (z 1600 to 3200), joined to it both ways once
// "east"'s north wall is made a portal.
const std::string northroom =
    "  sector \"north\"\n  {\n"
    "    vertex (1600, 0, 1600); vertex (3200, 0, 1600); vertex (3200, 0, 3200);\n"
    "    vertex (1600, 0, 3200); vertex (1600, -800, 1600); vertex (3200, -800, 1600);\n"
    "    vertex (3200, -800, 3200); vertex (1600, -800, 3200);\n"
    "    poly \"sectorboundary\" vertex(0, 3, 2, 1);\n    poly \"sectorboundary\" vertex(4, 5, 6, "
    "7);\n"
    "    poly \"sectorboundary\" vertex(0, 1, 5, 4);\n    poly \"sectorboundary\" vertex(2, 3, 7, "
    "6);\n"
    "    poly \"sectorboundary\" vertex(3, 0, 4, 7);\n    poly \"sectorboundary\" vertex(1, 2, 6, "
    "5);\n"
    "    poly \"floor\" texture(3) vertex(0, 3, 2, 1);\n"
    "    poly \"ceiling\" texture(2) vertex(4, 5, 6, 7);\n"
    "    poly \"east\" type(13) vertex(0, 1, 5, 4);\n"
    "    poly \"north\" texture(2) vertex(2, 3, 7, 6);\n"
    "    poly \"west\" texture(2) vertex(3, 0, 4, 7);\n"
    "    poly \"far\" texture(2) vertex(1, 2, 6, 5);\n"
    "  }\n";

// These worlds all load; the warnings are about what then cannot be seen, lit or passed. Limits
// are tried from both sides: a doorway ending at z 400 is 400 wide and too narrow, one ending at
// 401 passes. A light at y 0 lies on the floor and counts as inside, one at y 600 is below it,
// since y grows downwards.
TEST_F(Lint, EachWarningWithTheLineOfWhatCausedIt) {
  // A portal counts as two-way only if the sector behind it has a portal to this very sector. In
  // the three-room case "east" does have a portal, but it leads to "north", so "west" is still
  // warned about.
  const struct {
    const char *rule;
    std::string text;
    // Skipped text is quoted without its blanks and cut after 40 characters:
    // "lightpos(800,-600,800)distance(2000)" has 36 and appears whole, while the longer statement
    // stops at "inte" and gets three dots.
    std::vector<std::string> warnings;  // after "FILE:"
  } cases[] = {
      {"two rooms joined both ways, the viewer inside: nothing to say", fixture(), {}},
      {"a viewpoint in no sector",
       edited({{"viewpoint 800,-400,800", "viewpoint 5000,-400,800"}}),
       {"1: warning: the viewpoint 5000, -400, 800 is in no sector of world \"two rooms\""}},
      {"a boundary wound the wrong way (which also leaves the viewer and the light outside)",
       edited({{"\"sectorboundary\" vertex(4, 5, 6, 7)", "\"sectorboundary\" vertex(7, 6, 5, 4)"}}),
       {"1: warning: the viewpoint 800, -400, 800 is in no sector of world \"two rooms\"",
        "17: warning: a boundary of sector \"west\" faces out of it, so a viewer inside is "
        "outside the sector and sees solid black",
        "28: warning: the light at 800, -600, 800 is in no sector: it lies below a floor, above a "
        "ceiling or beyond a wall of every room"}},
      {"a light below the floor",
       edited({{"light pos(800, -600, 800)", "light pos(800, 600, 800)"}}),
       {"28: warning: the light at 800, 600, 800 is in no sector: it lies below a floor, above a "
        "ceiling or beyond a wall of every room"}},
      {"a light on the floor is in its room",
       edited({{"light pos(800, -600, 800)", "light pos(800, 0, 800)"}}),
       {}},
      {"a portal whose twin is a wall",
       edited({{"\"west\" type(13)", "\"west\" texture(2)"}}),
       {"27: warning: portal \"east\" of sector \"west\" leads one way: sector \"east\" has no "
        "portal back to \"west\""}},
      {"a portal into a room whose only portal leads on to a third room: no way back",
       edited({{"    poly \"north\" texture(2) vertex(2, 3, 7, 6);\n    poly \"west\" type(13)",
                "    poly \"north\" type(13) vertex(2, 3, 7, 6);\n    poly \"west\" texture(2)"},
               {theend, "  }\n" + northroom + "}\n"}}),
       {"27: warning: portal \"east\" of sector \"west\" leads one way: sector \"east\" has no "
        "portal back to \"west\""}},
      {"the last of two lights alone in its room: the moving light meant as the room's light",
       edited({{"    poly \"east\" texture(2) vertex(1, 2, 6, 5);\n",
                "    poly \"east\" texture(2) vertex(1, 2, 6, 5);\n"
                "    light pos(2400, -600, 800) distance(2000);\n"}}),
       {"53: warning: the last light is the viewer's moving light, and it is the only light of "
        "sector \"east\": the room is lit by it only in the maps made at start, and the light "
        "itself leaves to follow the viewer; give the room a light before it"}},
      {"the last light shares its room with another: a moving light of its own",
       edited({{"    light pos(800, -600, 800) distance(2000);\n",
                "    light pos(800, -600, 800) distance(2000);\n"
                "    light pos(400, -600, 400) distance(500);\n"}}),
       {}},
      {"a wall that faces out of its sector",
       edited({{"\"south\" texture(2) vertex(0, 1, 5, 4)",
                "\"south\" texture(2) vertex(4, 5, 1, 0)"}}),
       {"24: warning: wall \"south\" of sector \"west\" faces out of its sector: it can never "
        "be seen from inside"}},
      {"a wall whose corners lie on one line",
       edited({{"\"south\" texture(2) vertex(0, 1, 5, 4)",
                "\"south\" texture(2) vertex(0, 1, 1, 0)"}}),
       {"24: warning: wall \"south\" of sector \"west\" has no area: nothing of it can be seen"}},
      {"a doorway of 400 units",
       edited({{westcorners, "    vertex (0, -800, 1600); vertex (1600, 0, 400); "
                             "vertex (1600, -800, 400);\n"},
               {westportal, "    poly \"east\" type(13) vertex(1, 8, 9, 5);\n"}}),
       {"27: warning: doorway \"east\" of sector \"west\" is 400 units wide; a viewer needs "
        "more than 400 to pass"}},
      {"a doorway of 401 units is wide enough",
       edited({{westcorners, "    vertex (0, -800, 1600); vertex (1600, 0, 401); "
                             "vertex (1600, -800, 401);\n"},
               {westportal, "    poly \"east\" type(13) vertex(1, 8, 9, 5);\n"}}),
       {}},
      {"a world block without its \"}\"",
       edited({{theend, "  }\n"}}),
       {"3: warning: world \"two rooms\" has no closing \"}\""}},
      {"a sector without its \"}\": the world's closes it, so the world is left open",
       edited({{theend, "}\n"}}),
       {"3: warning: world \"two rooms\" has no closing \"}\""}},
      {"an object block without its \"}\" at the end of the file",
       edited({{theend, "  }\n  object \"lamp\"\n  {\n    vertex (0, 0, 0);\n"}}),
       {"3: warning: world \"two rooms\" has no closing \"}\"",
        "54: warning: object \"lamp\" has no closing \"}\""}},
      {"a comment left open to the end of the file",
       edited({{theend, "  }\n  /* the rooms end here\n}\n"}}),
       {"3: warning: world \"two rooms\" has no closing \"}\"",
        "54: warning: comment \"/*\" runs to the end of the file"}},
      {"a box without its \";\": the light after it is skipped",
       edited({{"    light pos(800, -600, 800) distance(2000);\n",
                "    box \"crate\" (200, -200, 200, 400, 0, 400, 1, 4)\n"
                "    light pos(800, -600, 800) distance(2000);\n"}}),
       {"28: warning: box statement without its \";\": the text after it, "
        "\"lightpos(800,-600,800)distance(2000)\", was skipped up to the next \";\""}},
      {"a solid box on the floor: its bottom lies back to back with the floor, hidden on purpose",
       edited({{"    light pos(800, -600, 800) distance(2000);\n",
                "    box \"crate\" (400, 0, 400, 200, -200, 200, 1, 4);\n"
                "    light pos(800, -600, 800) distance(2000);\n"}}),
       {}},
      {"a solid box sunk into the floor: its bottom faces into the ground",
       edited({{"    light pos(800, -600, 800) distance(2000);\n",
                "    box \"crate\" (400, 100, 400, 200, -200, 200, 1, 4);\n"
                "    light pos(800, -600, 800) distance(2000);\n"}}),
       {"28: warning: wall \"crate\" of sector \"west\" faces out of its sector: it can never "
        "be seen from inside"}},
      {"a vwall without its \";\", a long text skipped",
       edited(
           {{"    light pos(800, -600, 800) distance(2000);\n",
             "    vwall \"wall\" (0, 0, 1, 0, -800, 0, 1, 2)\n"
             "    light pos(800, -600, 800) distance(2000) intensity(30) color(63, 50, 30);\n"}}),
       {"28: warning: vwall statement without its \";\": the text after it, "
        "\"lightpos(800,-600,800)distance(2000)inte...\", was skipped up to the next \";\""}},
      {"a \";\" on the next line is only late",
       edited({{"    vertex (0, 0, 0);\n", "    vertex (0, 0, 0)\n    ;\n"}}),
       {}},
      {"a closed comment at the end is fine", edited({{theend, "  }\n  /* the end */\n}\n"}}), {}},
  };
  for (const auto &c : cases) {
    resetengine();
    // ASSERT, because the warnings of a world that did not load completely would say nothing about
    // the rule.
    ASSERT_EQ(startwith(c.text), "") << c.rule;
    std::vector<std::string> expected;
    // The list is built only now because startwith has just set path.
    for (const std::string &w : c.warnings) expected.push_back(path + ":" + w);
    EXPECT_EQ(lintwarnings(), expected) << c.rule;
  }
}

TEST_F(Lint, AStatementWithoutItsSemicolonIsNamedAfterTheErrorItCaused) {
  // The second vertex goes with the first one's statement, so the block has
  // three vertices and the poly's index 3 is outside them.
  const std::string message =
      startwith(sector("    vertex (0, 0, 0);\n    vertex (800, 0, 0)\n    vertex (800, 0, 800);\n"
                       "    vertex (0, 0, 800);\n    poly \"floor\" vertex(0, 1, 2, 3);\n"));
  EXPECT_NE(message.find("Vertex index 3 is outside the 3 vertices"), std::string::npos) << message;
  EXPECT_EQ(whereline(message), path + ":9: in poly \"floor\"");
  EXPECT_EQ(skippedwarnings(),
            std::vector<std::string>{path + ":6: warning: vertex statement without its \";\": the "
                                            "text after it, \"vertex(800,0,800)\", was skipped up "
                                            "to the next \";\""});
}

// With the first-world tutorial's world. The generated bench world ends with a
// moving light of its own after its last room's light.
TEST_F(Lint, TheDemoWorldsAndTheGuidesExampleAreClean) {
  const std::string bench = std::string(OSTREL_DATA) + "/bench-world.txt";
  const struct {
    std::string file;
    std::vector<std::string> warnings;
  } cases[] = {
      {std::string(OSTREL_DATA) + "/world.txt", {}},
      {bench, {}},
      {std::string(OSTREL_FIXTURES) + "/world/example.txt", {}},
      {std::string(OSTREL_FIXTURES) + "/world/two-rooms.txt", {}},
      {std::string(OSTREL_DATA) + "/../docs/first-world/first.txt", {}},
  };
  for (const auto &c : cases) {
    resetengine();
    // startfile is called directly so that the files are read where they lie and not from a copy;
    // path stays empty.
    ASSERT_EQ(startfile(c.file), "") << c.file;
    // No warning is expected for these worlds. A new or stricter lint rule that objects to one of
    // them fails here, and then either the rule or the world has to change.
    EXPECT_EQ(lintwarnings(), c.warnings) << c.file;
  }
}

}  // namespace
