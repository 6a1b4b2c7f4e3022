/*
 * Checks the world writer by comparing what it writes with exact text, or by loading the written
 * file again and looking at the model. A case fills the global model, either from world text
 * through load or with the building calls, and then has writeworld turn that model into a file in
 * the temporary folder. Cases that read their output back call resetengine in between, so that
 * what they check comes from the written file and not from the first load. Others work on
 * VertexTable alone, or expect a run to end and compare the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "worldfile.h"

namespace {

class Writer : public WorldFile {
 protected:
  // Writes whatever the model holds at the moment of the call, so a case may change the model and
  // call again. The file stays behind as out.txt, which the reload cases open by that name; a
  // second call replaces it.
  std::string written(const Point &camera) {
    const std::string out = dir.file("out.txt");
    writeworld(out.c_str(), camera);
    return readfile(out);
  }
  static Point at(int x, int y, int z) {
    Point p;
    p.x = x, p.y = y, p.z = z;
    return p;
  }
};

// Shared corners once per sector, lights only in the last sector read (the
// current one), type left out for walls of type 1 but not for boundaries.
TEST_F(Writer, Format) {
  // The floor is read before the boundary but is expected after it, as boundaries form a group of
  // their own ahead of the other polys. The expected corner numbers equal those read; numbered
  // from the floor's 3,2,1,0 instead, (0,0,800) would be vertex 0.
  load("world \"w\"\n{\n"
       "  sector \"a\"\n  {\n"
       "    vertex (0,0,0);\n    vertex (800,0,0);\n    vertex (800,0,800);\n"
       "    vertex (0,0,800);\n    vertex (0,-800,0);\n"
       "    poly \"floor\" texture(3) vertex(3,2,1,0);\n"
       "    poly \"sectorboundary\" vertex(0,1,2,3);\n"
       "    poly \"wall\" type(3) texture(2) vertex(0,1,4);\n"
       "  }\n"
       "  sector \"b\"\n  {\n"
       "    vertex (0,0,0);\n    vertex (1,0,0);\n    vertex (1,1,0);\n"
       "    poly \"a\" type(13) vertex(0,1,2);\n"
       "    light pos(1,2,3);\n    light distance(5) color(1,2,3);\n    light ;\n"
       "  }\n}\n");
  // The camera becomes the viewpoint line. Lights come out with every field spelled out, so the
  // bare "light ;" shows the defaults: position 0,0,0, distance 1000, intensity 23, colour
  // 43,43,43. The blank lines between groups stay when a group is empty, as with the lights of
  // sector a and the boundaries of sector b.
  EXPECT_EQ(written(at(10, -20, 30)),
            "viewpoint 10,-20,30\n"
            "\n"
            "world \"w\"\n"
            "{\n"
            "  sector \"a\"\n"
            "  {\n"
            "    vertex ( 0, 0, 0 );  // 0\n"
            "    vertex ( 800, 0, 0 );  // 1\n"
            "    vertex ( 800, 0, 800 );  // 2\n"
            "    vertex ( 0, 0, 800 );  // 3\n"
            "    vertex ( 0, -800, 0 );  // 4\n"
            "\n"
            "\n"
            "    poly \"sectorboundary\"  texture(0)  type(1)  vertex(0, 1, 2, 3 );\n"
            "\n"
            "    poly \"floor\"  texture(3)  vertex(3, 2, 1, 0 );\n"
            "    poly \"wall\"  texture(2)  type(3)  vertex(0, 1, 4 );\n"
            "  }\n"
            "  sector \"b\"\n"
            "  {\n"
            "    vertex ( 0, 0, 0 );  // 0\n"
            "    vertex ( 1, 0, 0 );  // 1\n"
            "    vertex ( 1, 1, 0 );  // 2\n"
            "\n"
            "    light  pos(1, 2, 3)  distance(1000)  intensity(23)  color(43, 43, 43);\n"
            "    light  pos(0, 0, 0)  distance(5)  intensity(23)  color(1, 2, 3);\n"
            "    light  pos(0, 0, 0)  distance(1000)  intensity(23)  color(43, 43, 43);\n"
            "\n"
            "\n"
            "    poly \"a\"  texture(0)  type(13)  vertex(0, 1, 2 );\n"
            "  }\n"
            "}\n");
}

// Each light is written into the sector it was read in, whichever sector is
// current; so a world written again is the file it was read from.
TEST_F(Writer, ALightStaysInTheSectorItWasReadIn) {
  // The comparison is byte for byte, so the fixture has to be in the writer's own layout, with the
  // camera passed below as its viewpoint.
  const std::string file = readfile(OSTREL_FIXTURES "/world/two-worlds.txt");
  load(file);
  // The cast gives the list one element type; a bare nullptr beside the pointers would not
  // compile.
  for (Sector *current : {model.curworld->sectors, model.worldlist->sectors, (Sector *)nullptr}) {
    model.cursector = current;
    EXPECT_EQ(written(at(0, -400, 0)), file) << (current ? current->name : "no current sector");
  }
}

// Six faces of four corners name 24 corners, but only eight positions differ, so the highest
// vertex number is 7.
TEST_F(Writer, BoxSharesItsEdgeVertices) {
  load(
      "world \"w\"\n{\n  sector \"s\"\n  {\n    box \"b\" (0, -10, 0, 10, 0, 10, 1, 2);\n  }\n}\n");
  const std::string text = written(at(0, 0, 0));
  EXPECT_NE(text.find("  // 7\n"), std::string::npos);
  EXPECT_EQ(text.find("  // 8\n"), std::string::npos) << "eight corners for six faces";
}

// A poly without corners is written with no vertex clause at all, not with an empty one.
TEST_F(Writer, GridAndCornerlessPolys) {
  load("world \"w\"\n{\n  sector \"s\"\n  {\n"
       "    vertex (0,0,0);\n    vertex (1,0,0);\n    vertex (1,1,0);\n"
       "    poly \"g\" grid(4, 2) vertex(0,1,2);\n    poly \"empty\" texture(5);\n  }\n}\n");
  const std::string text = written(at(0, 0, 0));
  EXPECT_NE(text.find("    poly \"g\"  texture(0)  grid(4, 2)  vertex(0, 1, 2 );\n"),
            std::string::npos);
  EXPECT_NE(text.find("    poly \"empty\"  texture(5) ;\n"), std::string::npos);
}

// In the model a placement is both an entry in model.putobjects and a marker poly of type 15 in
// the sector's list. The writer has to turn the marker back into a putobject statement at the same
// place among the polys.
TEST_F(Writer, PlacementsAndDefinitionsSurviveAReload) {
  load("world \"w\"\n{\n  sector \"s\"\n  {\n"
       "    vertex (0,0,0);\n    vertex (1,0,0);\n    vertex (1,1,0);\n"
       "    poly \"before\" vertex(0,1,2);\n"
       "    putobject \"lamp1\" \"lamp\" (10, -20, 30);\n"
       "    poly \"after\" vertex(0,1,2);\n  }\n"
       "  object \"lamp\"\n  {\n    vertex (0,0,0);\n    vertex (5,0,0);\n    vertex (5,5,0);\n"
       "    poly \"shade\" texture(2) vertex(0,1,2);\n  }\n}\n");
  const std::string text = written(at(0, 0, 0));
  EXPECT_NE(text.find("    poly \"before\"  texture(0)  vertex(0, 1, 2 );\n"
                      "    putobject \"lamp1\" \"lamp\" ( 10, -20, 30 );\n"
                      "    poly \"after\""),
            std::string::npos)
      << "the placement stands where its marker was";
  EXPECT_EQ(text.find("\"lamp1\"  texture"), std::string::npos) << "no marker poly";
  // The trailing "//" matters: vertex lines carry a number comment, while the putobject line holds
  // the same coordinates without one.
  EXPECT_EQ(text.find("( 10, -20, 30 );  //"), std::string::npos) << "no marker vertex";
  EXPECT_NE(text.find("  object \"lamp\"\n  {\n    vertex ( 0, 0, 0 );  // 0\n"),
            std::string::npos);

  resetengine();
  loadworld(dir.file("out.txt").c_str());
  setportals();
  // The checks below follow this pointer, so the case stops here when it is null.
  ASSERT_NE(model.putobjects, nullptr);
  EXPECT_EQ(model.putobjects->next, nullptr);
  EXPECT_EQ(model.putobjects->object, model.objects);
  EXPECT_EQ(model.putobjects->pos->y, -20);
  const Sector *s = model.worldlist->sectors;
  // Three polys are "before", the marker and "after"; the object's own "shade" is counted in
  // model.objects and not in the sector.
  ASSERT_EQ(listlength(s->polys), 3);
  EXPECT_STREQ(nthpoly(s->polys, 1)->name, "lamp1");
  EXPECT_EQ(nthpoly(s->polys, 1)->type, 15);
  EXPECT_EQ(listlength(model.objects->polys), 1);
}

TEST_F(Writer, APlacementIsWrittenWhereItsOwnMarkerStands) {
  // Two placements of one name in two worlds: each marker takes its own.
  load("world \"one\"\n{\n  sector \"a\"\n  {\n    putobject \"p\" \"o\" (1, 2, 3);\n  }\n}\n"
       "world \"two\"\n{\n  sector \"b\"\n  {\n    putobject \"p\" \"o\" (4, 5, 6);\n  }\n}\n");
  const std::string text = written(at(0, 0, 0));
  const size_t first = text.find("    putobject \"p\" \"o\" ( 1, 2, 3 );\n");
  const size_t second = text.find("    putobject \"p\" \"o\" ( 4, 5, 6 );\n");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  // Together the three comparisons fix the order: sector a, first placement, sector b, second
  // placement. Matching markers by name alone could not tell the two apart.
  EXPECT_LT(text.find("sector \"a\""), first) << text;
  EXPECT_LT(text.find("sector \"b\""), second) << text;
  EXPECT_LT(first, text.find("sector \"b\"")) << text;
}

TEST_F(Writer, TheWidestPolyLineReadsBack) {
  // The world comes first, because addsector is handed model.curworld.
  addworld(startsectorout("w"));
  addsector(model.curworld, startserctor("s"));
  for (int n = 0; n < 12; n++) {  // 480 positions: indices of three digits
    // The x values n * 100 + i never repeat, since i stays below 100. No corner is shared, and 12
    // * 40 = 480 positions stay under the table's 500.
    makepoly("ring", 40, 1, 0);
    // The widest coordinates a world file may give.
    for (int i = 0; i < 40; i++) addpoint(n * 100 + i, -MAXCOORDINATE, MAXCOORDINATE);
  }
  Poly *wide = model.cursector->polystail;
  // Written as a subtraction because 2147483648 does not fit an int. The value prints as eleven
  // characters, the longest an int can give.
  wide->texture = wide->type = -2147483647 - 1;
  wide->gridu = wide->gridv = 256;  // the widest grid the loader takes
  const std::string widest = dir.file("widest.txt");
  // This file must be written before the texture is changed below, as both files come from the
  // same poly.
  writeworld(widest.c_str(), Point{});
  // A texture outside the sheet is refused, but only once the whole statement
  // was read: the widest line fits.
  wide->texture = TEXTURECOUNT - 1;
  const std::string out = dir.file("out.txt");
  writeworld(out.c_str(), Point{});
  resetengine();
  const std::string refused =
      "<abort> Texture -2147483648 is outside the texture sheet (0 to 34) in " + widest;
  // Only the start of the message is compared, up to and including the path. That the refusal
  // quotes the full number shows it was read whole.
  EXPECT_EQ(exitmessage([&] { loadworld(widest.c_str()); }).substr(0, refused.size()), refused);
  resetengine();
  loadworld(out.c_str());
  // The tail is the last ring, the one given the extreme values, and points[39] is its last
  // corner.
  const Poly *back = model.worldlist->sectors->polystail;
  EXPECT_EQ(back->count, 40);
  EXPECT_EQ(back->texture, TEXTURECOUNT - 1);
  EXPECT_EQ(back->type, -2147483647 - 1);
  EXPECT_EQ(back->gridv, 256);
  EXPECT_EQ(back->points[39]->z, MAXCOORDINATE);
}

TEST_F(Writer, VertexIndexFindsTheFirstMatchOrAppends) {
  VertexTable table;
  EXPECT_EQ(table.index(at(1, 2, 3)), 0);
  EXPECT_EQ(table.index(at(4, 5, 6)), 1);
  EXPECT_EQ(table.index(at(1, 2, 3)), 0);
  EXPECT_EQ(table.size(), 2);
}

// A block may have as many corner positions as the table holds; one more ends
// the run.
TEST_F(Writer, TheVertexTableHoldsItsSizeAndRefusesOneMore) {
  VertexTable table;
  // Each x is new, so the numbers handed out run from 0 to MAXWRITEVERTICES - 1. ASSERT stops at
  // the first wrong one.
  for (int i = 0; i < MAXWRITEVERTICES; i++) ASSERT_EQ(table.index(at(i, 0, 0)), i);
  EXPECT_EQ(table.index(at(MAXWRITEVERTICES - 1, 0, 0)), MAXWRITEVERTICES - 1)
      << "a position held is found in a full table";
  // x = -1 is not among the positions held, so this lookup has to append. The 500 in the text is a
  // literal and must follow MAXWRITEVERTICES.
  EXPECT_EQ(exitmessage([&] { table.index(at(-1, 0, 0)); }),
            "(writeworld) More than 500 corner positions in one block; the world was not written");
}

TEST_F(Writer, FileThatCannotBeOpened) {
  addworld(startsectorout("w"));
  addsector(model.curworld, startserctor("s"));
  // The message names the path asked for and ends with the system's own error text.
  EXPECT_EQ(exitmessage([] { writeworld("/nonexistent-folder/out.txt", Point{}); }),
            "(writeworld) Could not write world file /nonexistent-folder/out.txt : "
            "No such file or directory");
}

TEST_F(Writer, FailedWriteLeavesTheOldFile) {
  addworld(startsectorout("w"));
  addsector(model.curworld, startserctor("s"));
  makepoly("big", MAXWRITEVERTICES + 1, 1, 0);
  // The loop includes its upper bound, giving 501 different corners, one more than a block may
  // have.
  for (int i = 0; i <= MAXWRITEVERTICES; i++) addpoint(i, 0, 0);
  const std::string out = dir.write("out.txt", "old");
  EXPECT_EQ(exitmessage([&] { writeworld(out.c_str(), Point{}); }),
            "(writeworld) More than 500 corner positions in one block; the world was not written");
  EXPECT_EQ(readfile(out), "old");
  // Neither the old content nor the folder may show a trace of the failed attempt.
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

}  // namespace

namespace {

// Statements whose placement exists are kept in the order read and gathered after the sectors,
// just before the world's closing brace, even if they stood ahead of the sector. The one for
// "gone" is dropped, as nothing places an object of that name.
TEST_F(Writer, ScriptStatementsOfWrittenPlacementsSurviveAReload) {
  load("world \"w\"\n{\n  objectscript \"turn.oas\" \"crate\" \"turner\";\n"
       "  objectscript \"lost.oas\" \"gone\" \"lost\";\n"
       "  sector \"s\"\n  {\n    putobject \"crate\" \"box\" (1, 2, 3);\n  }\n"
       "  objectscript \"sub/bob.oas\" \"crate\" \"bobber\";\n}\n");
  const std::string text = written(at(0, 0, 0));
  EXPECT_NE(text.find("  objectscript \"turn.oas\" \"crate\" \"turner\";\n"
                      "  objectscript \"sub/bob.oas\" \"crate\" \"bobber\";\n}\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("lost"), std::string::npos)
      << "a statement without its placement would not load";

  resetengine();
  loadworld(dir.file("out.txt").c_str());
  ASSERT_EQ(scriptuses.list.size(), 2u);
  EXPECT_EQ(scriptuses.list[0].file, "turn.oas");
  EXPECT_EQ(scriptuses.list[0].putobject, "crate");
  EXPECT_EQ(scriptuses.list[0].name, "turner");
  EXPECT_EQ(scriptuses.list[1].file, "sub/bob.oas");
  EXPECT_EQ(scriptuses.list[1].name, "bobber");
}

}  // namespace

namespace {

// One row of the table below; rule labels the row in a failure, and expected is the script name
// found after the written file is loaded.
struct ScriptNameCase {
  const char *rule;
  const char *written;  // in the statement of the file written
  const char *into;     // the written file, relative to the loaded world's folder
  const char *expected;
};

// The loaded world lies in maps/; a statement's file must name the same script
// from wherever the world is written.
TEST_F(Writer, ScriptNamesResolveFromTheFolderOfTheWrittenFile) {
  // For example, "oas/turn.oas" read in maps/ means maps/oas/turn.oas; seen from the folder above
  // it needs the maps/ prefix, while from maps/sub a script in maps/ is reached through "../". No
  // script file is created, as only the names are compared.
  const ScriptNameCase cases[] = {
      {"the same folder keeps the name", "oas/turn.oas", "out.txt", "oas/turn.oas"},
      {"the folder above", "oas/turn.oas", "../out.txt", "maps/oas/turn.oas"},
      {"a folder below", "turn.oas", "sub/out.txt", "../turn.oas"},
      {"an absolute name stays", "/usr/share/turn.oas", "../out.txt", "/usr/share/turn.oas"},
  };
  // The row writing to sub/out.txt needs this folder, since writing into a missing one ends the
  // run.
  std::filesystem::create_directories(dir.file("maps/sub"));
  for (const ScriptNameCase &c : cases) {
    // The fixture resets once per test, not per row, so scripts of the previous row would
    // otherwise still be in the list.
    resetengine();
    const std::string world =
        dir.write("maps/world.txt", std::string("world \"w\"\n{\n  sector \"s\"\n  {\n"
                                                "    putobject \"crate\" \"box\" (1, 2, 3);\n"
                                                "  }\n  objectscript \"") +
                                        c.written + "\" \"crate\" \"turner\";\n}\n");
    loadworld(world.c_str());
    // For "../out.txt" the path keeps its ".." part, so the writer has to work out the folder from
    // a path that is not in its simplest form.
    const std::string out = dir.file("maps/") + c.into;
    writeworld(out.c_str(), Point{});
    resetengine();
    loadworld(out.c_str());
    ASSERT_EQ(scriptuses.list.size(), 1u) << c.rule;
    EXPECT_EQ(scriptuses.list[0].file, c.expected) << c.rule;
  }
}

}  // namespace
