/*
 * Feeds small world files to the loader and checks what it leaves in model, values and reader, or
 * the full message it ends with. load reads a text for the checks that follow, while failure
 * returns the exit message, or "<no exit>" when the text loads. Names in portals and placements
 * are not resolved by loading; tests that need those links call setportals afterwards. The tables
 * in values outlive the load, so the vertices of the last block can be inspected. Tests that load
 * more than once reset the engine in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "worldfile.h"

namespace {

using namespace std::string_literals;

// A sector block around body, inside a world block.
std::string sector(const std::string &body) {
  return "world \"w\"\n{\n  sector \"s\"\n  {\n" + body + "  }\n}\n";
}

const std::string square = "    vertex (0, 0, 0);\n    vertex (800, 0, 0);\n"
                           "    vertex (800, 0, 800);\n    vertex (0, 0, 800);\n";

// firstsector follows worldlist without a check, so a world must have been loaded before it is
// called. It looks in the first world of the file, even when a later one is the current world.
class Loader : public WorldFile {
 protected:
  Sector *firstsector() const { return model.worldlist->sectors; }
};

TEST_F(Loader, OnePolyFromFourVertices) {
  // The statement gives a name and corners only, so the type 1, texture 0, texsize 80 and grid of
  // 16 checked below are the defaults.
  load(sector(square + "    poly \"floor\" vertex(0,1,2,3);\n"));
  // ASSERT ends the test here; the checks after it would follow a null pointer.
  ASSERT_NE(model.worldlist, nullptr);
  EXPECT_STREQ(model.worldlist->name, "w");
  EXPECT_EQ(model.worldlist->next, nullptr);
  const Sector *s = firstsector();
  EXPECT_STREQ(s->name, "s");
  ASSERT_EQ(listlength(s->polys), 1);
  EXPECT_EQ(s->bounds, nullptr);
  const Poly *p = s->polys;
  EXPECT_STREQ(p->name, "floor");
  EXPECT_EQ(p->count, 4);
  EXPECT_EQ(p->type, 1);
  EXPECT_EQ(p->texture, 0);
  EXPECT_EQ(p->texsize, 80);
  EXPECT_EQ(p->gridu, 16);
  // The corners must keep the order of the vertex command, because that order decides which way a
  // poly faces.
  const int expected[4][3] = {{0, 0, 0}, {800, 0, 0}, {800, 0, 800}, {0, 0, 800}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(p->points[i]->x, expected[i][0]);
    EXPECT_EQ(p->points[i]->z, expected[i][2]);
  }
}

// The name alone makes the difference: the statement that put "floor" into polys puts this one
// into bounds, and into bounds only.
TEST_F(Loader, SectorboundaryPolyIsABoundary) {
  load(sector(square + "    poly \"sectorboundary\" vertex(0,1,2,3);\n"));
  EXPECT_EQ(firstsector()->polys, nullptr);
  EXPECT_EQ(listlength(firstsector()->bounds), 1);
}

TEST_F(Loader, GlobalsAndDefines) {
  // The #define is computed as a value: a is already 2, so c is stored as 2*3 = 6. b is declared
  // but not assigned and stays 0. The vertex then uses all three from inside a sector.
  load("global a;b\na = 2;\n#define c a*3\n" + sector("    vertex (a, b, c);\n"));
  const struct {
    const char *name;
    int32_t value;
  } cases[] = {{"a", 2}, {"b", 0}, {"c", 6}};
  for (const auto &c : cases) {
    const NamedValue *g = findnamed(values.globals, c.name);
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_EQ(g->value, c.value) << c.name;
  }
  EXPECT_EQ(values.vertices[0].z, 6);
}

TEST_F(Loader, VariablesBelongToTheirBlock) {
  // The second sector knows neither w nor the first sector's vertices.
  const std::string text =
      "world \"w\"\n{\n"
      "  sector \"one\"\n  {\n    variable w, h;\n    w = 800;\n    vertex ( w, 0, w*2 );\n  }\n"
      "  sector \"two\"\n  {\n    w = 1;\n  }\n}\n";
  EXPECT_EQ(failure(text), "<abort> Unknown Command : 'w'\nAborting due to error");
  // The vertex of sector "one" is gone, so the table was emptied for the second block before its
  // first statement failed.
  EXPECT_EQ(values.vertexcount, 0);
  resetengine();
  // The same text cut off before the second sector, with the world closed again. No later block
  // empties the table now, so the vertex can still be read after the load: w is 800 and w*2 gives
  // z 1600.
  load(text.substr(0, text.find("  sector \"two\"")) + "}\n");
  EXPECT_EQ(values.vertexcount, 1);
  EXPECT_EQ(values.vertices[0].x, 800);
  EXPECT_EQ(values.vertices[0].y, 0);
  EXPECT_EQ(values.vertices[0].z, 1600);
}

TEST_F(Loader, VariableHidesALaterKeyword) {
  // Once box is declared, a statement that begins with it is an assignment. The empty poly list
  // shows that the box command did not run as well.
  load(sector("    variable box;\n    box = 5;\n    vertex (box, 0, 0);\n"));
  EXPECT_EQ(values.vertices[0].x, 5);
  EXPECT_EQ(firstsector()->polys, nullptr);
}

TEST_F(Loader, PolyCommands) {
  // Three vertices, so the rows can use the indices 0 to 2.
  const std::string vertices =
      "    vertex (0,0,0);\n    vertex (800,0,0);\n    vertex (0,0,800);\n";
  const struct {
    const char *statement;
    // Commands that a row leaves out must leave the defaults 1, 0, 80, 16, 16 and no corners, so a
    // row also shows that a command touches no value but its own. The rows mix the order of the
    // commands, since texture may stand before or after vertex.
    int type, texture, texsize, gridu, gridv, count;
    const char *rule;
  } cases[] = {
      {"poly \"p\" vertex(0,1,2) texture(3) junk;", 1, 3, 80, 16, 16, 3,
       "a trailing bare word is ignored"},
      {"poly \"p\" texture(2) plane(1,2,3) type(3) vertex(0,1,2);", 3, 2, 80, 16, 16, 3,
       "plane with three numbers disturbs nothing"},
      {"poly \"p\" grid(4, 8) texsize(100) vertex(0,1,2);", 1, 0, 100, 4, 8, 3, "grid and texsize"},
      {"poly \"p\" type( 1+2 ) vertex( 0 , 1 , 2 );", 3, 0, 80, 16, 16, 3,
       "spaces inside arguments"},
      {"poly \"p\" vertex(0,1,2) vertex(2,1);", 1, 0, 80, 16, 16, 2,
       "a second vertex command replaces the corners"},
      {"poly \"p\" texture(1);", 1, 1, 80, 16, 16, 0, "a poly without corners"},
  };
  for (const auto &c : cases) {
    resetengine();
    load(sector(vertices + "    " + c.statement + "\n"));
    const Poly *p = firstsector()->polys;
    // ASSERT leaves the whole test and not just this row, so the rows after a missing poly are not
    // tried.
    ASSERT_NE(p, nullptr) << c.rule;
    EXPECT_EQ(p->type, c.type) << c.rule;
    EXPECT_EQ(p->texture, c.texture) << c.rule;
    EXPECT_EQ(p->texsize, c.texsize) << c.rule;
    EXPECT_EQ(p->gridu, c.gridu) << c.rule;
    EXPECT_EQ(p->gridv, c.gridv) << c.rule;
    EXPECT_EQ(p->count, c.count) << c.rule;
  }
}

TEST_F(Loader, Lights) {
  // Colours and intensities out of range are moved to the nearest bound and do not end the load:
  // colour 300 becomes 63 and -1 becomes 0, intensity 128 becomes 127 and -3 becomes 0. Values at
  // or inside a bound, such as 63 and 62, stay as they are.
  load(sector("    light ;\n    light pos(1, 2, 3) distance(500) intensity(9) color(300, 63, -1);\n"
              "    light intensity(128);\n    light intensity(-3) color(64, 0, 62);\n"));
  // The count guards the indexing below; lights are kept in the order of the file.
  ASSERT_EQ(model.lightcount, 4);
  // A light statement without a single command is valid and shows the defaults.
  const Light &d = model.lights[0];
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.distance, 1000);
  EXPECT_EQ(d.intensity, 23);
  EXPECT_EQ(d.r, 43);
  EXPECT_EQ(d.g, 43);
  EXPECT_EQ(d.b, 43);
  const Light &l = model.lights[1];
  EXPECT_EQ(l.x, 1);
  EXPECT_EQ(l.y, 2);
  EXPECT_EQ(l.z, 3);
  EXPECT_EQ(l.distance, 500);
  EXPECT_EQ(l.intensity, 9);
  EXPECT_EQ(l.r, 63) << "colours are clamped to 0..63 on input";
  EXPECT_EQ(l.g, 63);
  EXPECT_EQ(l.b, 0);
  EXPECT_EQ(model.lights[2].intensity, 127) << "intensities are clamped to 0..127";
  EXPECT_EQ(model.lights[3].intensity, 0);
  EXPECT_EQ(model.lights[3].r, 63);
  EXPECT_EQ(model.lights[3].b, 62);
}

TEST_F(Loader, BoxesAndWalls) {
  load(sector("    vwall \"w\" (0, 0, 1, 0, -800, 0, 3, 4);\n"
              "    box \"b\" (0, -10, 0, 10, 0, 10, 16, 7);\n"));
  const Sector *s = firstsector();
  // One poly for the vwall and six for the faces of the box. They are kept in file order, so index
  // 0 is the wall and 1 to 6 are the box, which is where the loop starts and the last check looks.
  ASSERT_EQ(listlength(s->polys), 7);
  for (const Poly *b = nthpoly(s->polys, 1); b; b = b->next) {
    EXPECT_EQ(b->type, 16) << "box arguments: ..., type, texture";
    EXPECT_EQ(b->texture, 7) << "box arguments: ..., type, texture";
  }
  const Poly *w = s->polys;
  EXPECT_EQ(w->type, 3);
  EXPECT_EQ(w->texture, 4);
  // The third argument, 1, becomes x 800, while the heights -800 and 0 are taken as they stand.
  // The corners begin on the lower edge, at y 0, and end on the upper one, at y -800.
  const int corners[4][3] = {{0, 0, 0}, {800, 0, 0}, {800, -800, 0}, {0, -800, 0}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(w->points[i]->x, corners[i][0]) << "vwall x counts in units of 800";
    EXPECT_EQ(w->points[i]->y, corners[i][1]);
  }
  EXPECT_STREQ(nthpoly(s->polys, 6)->name, "b");
}

TEST_F(Loader, ObjectModeAndForwardReferences) {
  // The placement comes before the definition, and the object block lies between two sectors, so
  // one load shows both the late lookup and the change of where boxes go.
  load("world \"w\"\n{\n"
       "  sector \"s\"\n  {\n    putobject \"lamp1\" \"lamp\" (10, -20, 30);\n  }\n"
       "  object \"lamp\"\n  {\n    box \"shade\" (0, -10, 0, 10, 0, 10, 1, 2);\n  }\n"
       "  sector \"t\"\n  {\n    box \"crate\" (0, -10, 0, 10, 0, 10, 1, 2);\n  }\n}\n");
  // If this stayed on after the object block, the box of sector "t" would be added to the lamp.
  EXPECT_FALSE(construction.objectmode);
  ASSERT_NE(model.objects, nullptr);
  EXPECT_EQ(listlength(model.objects->polys), 6) << "the box went into the object";
  const Sector *s = firstsector();
  ASSERT_EQ(listlength(s->polys), 1);
  // A placement leaves two things: this marker poly in its sector, which carries the placement's
  // name and has its four corners at the placement's height, and an entry in putobjects with the
  // definition's name and the position.
  const Poly *marker = s->polys;
  EXPECT_STREQ(marker->name, "lamp1");
  EXPECT_EQ(marker->type, 15);
  EXPECT_EQ(marker->texture, 1);
  for (int i = 0; i < 4; i++) EXPECT_EQ(marker->points[i]->y, -20);
  EXPECT_EQ(listlength(s->next->polys), 6) << "after the object block boxes go to the sector";
  const PutObject *put = model.putobjects;
  ASSERT_NE(put, nullptr);
  EXPECT_STREQ(put->objname, "lamp");
  EXPECT_EQ(put->pos->z, 30);
  // The definition is looked up by name in this step, with the whole file read, and put->object is
  // checked only after it.
  setportals();
  EXPECT_EQ(put->object, model.objects) << "a definition may follow its placements";
}

TEST_F(Loader, Comments) {
  // The hidden polys use vertex 0 in a block that has no vertices, so reading one of them would
  // end the load. The light at the end shows that reading resumes behind the closing mark, also
  // when that is written with two stars.
  load("world \"w\"\n{\n  // a line comment in the world block\n"
       "  /* a comment\n     over lines */\n"
       "  sector \"s\"\n  {\n    //poly \"hidden\" vertex(0);\n"
       "    /* ends at the first star followed by a slash **/\n"
       "    /*\n    poly \"hidden\" vertex(0);\n    */\n"
       "    light ;\n  }\n}\n");
  EXPECT_EQ(firstsector()->polys, nullptr);
  EXPECT_EQ(model.lightcount, 1);
}

TEST_F(Loader, ScriptBlocksAreSkipped) {
  // The skipped text holds a keyword, a lone ";" and a bracket that is not closed, and the next
  // "}" ends it without a "{" before it. The one light counted is the sector's, not the word
  // inside the script.
  load("world \"w\"\n{\n  script anything \"at all\" poly ; light (\n  }\n"
       "  sector \"s\"\n  {\n    light ;\n  }\n}\n");
  EXPECT_EQ(model.lightcount, 1);
}

TEST_F(Loader, BraceOnTheWorldLine) {
  load("world \"w\" {\n  sector \"s\"\n  {\n    light ;\n  }\n}\n");
  ASSERT_NE(model.worldlist->sectors, nullptr) << "the sector keyword is not skipped";
  EXPECT_EQ(model.lightcount, 1);
  resetengine();
  // The brace may end the world line, but nothing may follow it there. The message quotes that
  // line from just behind the keyword, leading blank included.
  EXPECT_EQ(failure("world \"w\" { sector \"s\"\n  {\n  }\n}\n"),
            "<abort> Text after { on the world line in " + path() +
                " at line 1 : ' \"w\" { sector \"s\"'\nAborting due to error");
}

TEST_F(Loader, OutsectorIsASector) {
  // An outsector goes into the same list as the sectors.
  load("world \"w\"\n{\n  outsector \"out\"\n  {\n  }\n}\n");
  EXPECT_STREQ(firstsector()->name, "out");
}

TEST_F(Loader, TwoWorlds) {
  // A portal is a poly of type 13 that carries the name of the sector it leads to. Sector "a"
  // exists only in the first world, so the lookup cannot stop at the portal's own world.
  load("world \"first\"\n{\n  sector \"a\"\n  {\n  }\n}\n"
       "world \"second\"\n{\n  sector \"b\"\n  {\n" +
       square + "    poly \"a\" type(13) vertex(0,1,2,3);\n  }\n}\n");
  ASSERT_NE(model.worldlist->next, nullptr);
  EXPECT_EQ(model.curworld, model.worldlist->next) << "the last world is the current one";
  setportals();
  EXPECT_EQ(model.curworld->sectors->polys->portal, model.worldlist->sectors)
      << "a portal leads into the other world";
}

TEST_F(Loader, TopLevelItems) {
  // The origin line is passed over whatever it holds. In the viewpoint, -2*3 is an empty operand
  // minus 2*3, so y is -6. The "}" ends the reading at once, and even the world on the same line
  // is not created.
  load("origin anything at all\nviewpoint 1,-2*3,3\n} world \"never read\"\n");
  EXPECT_EQ(model.viewpoint.x, 1);
  EXPECT_EQ(model.viewpoint.y, -6);
  EXPECT_EQ(model.viewpoint.z, 3);
  EXPECT_EQ(model.worldlist, nullptr) << "a word } ends the file";
}

TEST_F(Loader, DosLineEndings) {
  // The carriage return must not become part of a word: if the declared name kept it, the
  // assignment would not find g, and the viewpoint would not get its 4.
  load("global g\r\ng = 4;\r\nviewpoint 1,2,g\r\nworld \"w\"\r\n{\r\n}\r\n");
  EXPECT_EQ(model.viewpoint.z, 4);
  EXPECT_STREQ(model.worldlist->name, "w");
}

TEST_F(Loader, GlobalAssignedInsideTheWorldBlock) {
  // A sector block begins with fresh variables, but globals keep their values, so the 6 assigned
  // in the world block is still there for the vertex.
  load("global g\nworld \"w\"\n{\n  g = 6;\n  sector \"s\"\n  {\n    vertex (g, 0, 0);\n  }\n}\n");
  EXPECT_EQ(values.vertices[0].x, 6);
}

// Every coordinate a file gives is kept within -1073741823..1073741823, so that
// sums and differences of two stay 32-bit; one beyond is an error naming the
// file, the line and the statement.
TEST_F(Loader, CoordinatesOutsideTheWorldRangeAreRefused) {
  const std::string f = path();
  // Two coordinates at the bound add up to 2147483646, one less than the largest 32-bit number;
  // with 1073741824 the sum would already wrap.
  const std::string range = " is outside -1073741823 to 1073741823 in " + f;
  const std::string aborting = "Aborting due to error";
  const std::string object = "  object \"o\"\n  {\n    vertex (0, 0, 0);\n  }\n";
  const struct {
    // Expressions are judged after they wrap: 2147483647+2 comes out as -2147483647. The grid
    // units of a vwall are multiplied by 800 without wrapping: 1342177 gives 1073741600 and is
    // inside, 1342178 gives 1073742400 and is not. 5368709 gives 4294967200, which in 32 bits
    // would wrap to -96 and slip through the range check.
    std::string text;
    std::string message;  // empty: it loads
    const char *rule;
  } cases[] = {
      {sector("    vertex (1073741823, -1073741823, 0);\n"), "", "a vertex at the bound"},
      {sector("    vertex (0, 0, 1073741824);\n"),
       "Coordinate 1073741824" + range + " at line 5 : vertex '0, 0, 1073741824'\n",
       "a vertex past it"},
      {sector("    vertex (0, -1073741824, 0);\n"),
       "Coordinate -1073741824" + range + " at line 5 : vertex '0, -1073741824, 0'\n",
       "a vertex past the bottom"},
      {sector("    vertex (0, 2147483647+2, 0);\n"),
       "Coordinate -2147483647" + range + " at line 5 : vertex '0, 2147483647+2, 0'\n",
       "a sum that wraps is judged by its wrapped value"},
      {"world \"w\"\n{\n" + object.substr(0, object.size() - 4) +
           "    vertex (2000000000, 0, 0);\n  }\n}\n",
       "Coordinate 2000000000" + range + " at line 6 : vertex '2000000000, 0, 0'\n",
       "an object's vertex"},
      {"viewpoint 0,-1073741823,1073741823\n" + sector(""), "", "the camera at the bound"},
      {"viewpoint 0,0,2147483600\n" + sector(""),
       "Coordinate 2147483600" + range + " at line 1 : viewpoint ' 0,0,2147483600'\n",
       "the camera past it"},
      {sector("    light pos(0, 1073741823, 0);\n"), "", "a light at the bound"},
      {sector("    light pos(-1073741824, 0, 0) intensity(9);\n"),
       "Coordinate -1073741824" + range +
           " at line 5 : light ' pos(-1073741824, 0, 0) intensity(9)'\n",
       "a light past it"},
      {sector("    box \"b\" (0, 0, 0, 1073741823, 1, 1, 1, 0);\n"), "", "a box at the bound"},
      {sector("    box \"b\" (0, 0, 0, 1, 1, 1073741824, 1, 0);\n"),
       "Coordinate 1073741824" + range + " at line 5 : box '0, 0, 0, 1, 1, 1073741824, 1, 0'\n",
       "a box corner past it"},
      {sector("    box \"b\" (0, 0, 0, 1, 1, 1, 2000000000, 34);\n"), "",
       "type and texture of a box are no coordinates"},
      {sector("    vwall \"w\" (0, 0, 1342177, 0, -1073741823, 0, 1, 0);\n"), "",
       "a wall at 1342177 units of 800 is inside"},
      {sector("    vwall \"w\" (0, 0, 1342178, 0, -800, 0, 1, 0);\n"),
       "Coordinate 1073742400" + range + " at line 5 : vwall '0, 0, 1342178, 0, -800, 0, 1, 0'\n",
       "a wall's grid units are judged in world units"},
      {sector("    vwall \"w\" (0, 5368709, 0, 0, -800, 0, 1, 0);\n"),
       "Coordinate 4294967200" + range + " at line 5 : vwall '0, 5368709, 0, 0, -800, 0, 1, 0'\n",
       "grid units whose world units would wrap"},
      {sector("    vwall \"w\" (0, 0, 1, 0, -1073741824, 0, 1, 0);\n"),
       "Coordinate -1073741824" + range + " at line 5 : vwall '0, 0, 1, 0, -1073741824, 0, 1, 0'\n",
       "a wall's height past it"},
      {sector("    putobject \"p\" \"o\" (0, 0, 1073741823);\n"), "", "a placement at the bound"},
      {sector("    putobject \"p\" \"o\" (0, 0, 2147483000);\n"),
       "Coordinate 2147483000" + range + " at line 5 : putobject '0, 0, 2147483000'\n",
       "a placement past it"},
  };
  for (const auto &c : cases) {
    resetengine();
    // Nothing is linked here, so the placement of "o" at the bound passes although its file has no
    // definition of "o".
    const std::string message = failure(c.text);
    if (c.message.empty()) EXPECT_EQ(message, "<no exit>") << c.rule;
    else EXPECT_EQ(message, "<abort> " + c.message + aborting) << c.rule;
  }
}

// The texture sheet's first and last textures load; one past either end is
// refused (see Errors).
TEST_F(Loader, TexturesAtTheEndsOfTheSheet) {
  // Both ends of the sheet are tried through poly, box and vwall, since each of these statements
  // takes a texture of its own. For the vwall it is enough that the load does not end.
  load(sector(square + "    poly \"a\" vertex(0,1,2) texture(0);\n" +
              "    poly \"b\" vertex(0,1,2) texture(34);\n" +
              "    box \"c\" (0,0,0,800,800,800,1,34);\n" +
              "    vwall \"d\" (0,0,1,0,-800,0,1,0);\n"));
  const Poly *p = firstsector()->polys;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->texture, 0);
  EXPECT_EQ(p->next->texture, 34);
  // The third poly in the list is the first face of the box.
  EXPECT_EQ(p->next->next->texture, 34);
}

TEST_F(Loader, MissingFile) {
  // There is no "<abort> " in front and no closing line behind, unlike the errors found in a
  // file's text, and no line number, as nothing was read.
  EXPECT_EQ(exitmessage([] { loadworld("/nonexistent/world.txt"); }),
            "Could not find world files /nonexistent/world.txt --Check name and try again");
}

// The marks (world), (wld), (poly) and (LIGHT) tell which level refused a word; an unknown word in
// a sector or object block is reported without one. Limits are tried with the first value past
// them, so changing a limit means changing its row, the number in its message and often the text
// built for it.
TEST_F(Loader, Errors) {
  // The rows leave out this ending and the "<abort> " in front; the loop adds both.
  const std::string aborting = "Aborting due to error";
  const std::string f = path();
  std::string many;
  for (int i = 0; i < 201; i++) many += "    variable v" + std::to_string(i) + ";\n";
  std::string manyglobals;
  for (int i = 0; i < 201; i++) manyglobals += "global g" + std::to_string(i) + "\n";
  std::string manyvertices;
  for (int i = 0; i < 501; i++) manyvertices += "    vertex (" + std::to_string(i) + ",0,0);\n";
  std::string corners41;
  // The indices run 0, 1, 2, 3, 0 and so on through the four vertices of square. Each is valid by
  // itself, so only the count of 41 can be refused.
  for (int i = 0; i < 41; i++) corners41.append(i ? "," : "").append(std::to_string(i % 4));
  const struct {
    // A std::string, because two of the texts hold a NUL byte. The s suffix on those literals
    // keeps what comes after it; a plain literal would be cut at the NUL and test something else.
    std::string text;
    // Quoted text is kept short and readable: of 128 x's the message shows 127 and three dots, of
    // an overlong statement the first 40 characters, and a NUL byte appears as a backslash and a
    // 0.
    std::string message;
    // Several rows refuse a value that would later be a divisor, such as a grid of one node, a
    // texsize of 0 or a light distance of 0, while the file and line can still be named.
    const char *rule;
  } cases[] = {
      {"// comment\n", "(world) Unknown Command : '//'\n", "no comments at the top level"},
      {"bogus\n", "(world) Unknown Command : 'bogus'\n", "top level"},
      {"world \"w\"\n{\n  bogus\n}\n", "(wld) Unknown Command : 'bogus'\n", "world block"},
      {sector("    bogus\n"), "Unknown Command : 'bogus'\n", "sector block"},
      {"world \"w\"\n{\n  object \"o\"\n  {\n    light ;\n  }\n}\n", "Unknown Command : 'light'\n",
       "an object block takes no lights"},
      {sector("    poly \"p\" foo(1);\n"), "(poly) Unknown Command : 'foo'\n", "poly command"},
      {sector("    light bright(1);\n"), "(LIGHT) Unknown Command : 'bright'\n", "light command"},
      {sector("    poly \"p\" grid(1);\n"),
       "(loadnums) Too many numbers or To few numebrs in this field :  grid(1)'1'\n",
       "grid takes two numbers"},
      {sector("    light pos(1,2) ;\n"),
       "(loadnums) Too many numbers or To few numebrs in this field :  pos(1,2) '1,2'\n",
       "pos takes three numbers"},
      {sector("    vertex (1+, 0, 0);\n"), "Unknown expression in : '1+' at 2\n",
       "expression in a statement"},
      {sector("    vertex (8/0, 0, 0);\n"), "Unknown expression in : '8/0' at 1\n",
       "division by zero"},
      {sector("    vertex (q, 0, 0);\n"), "Donot know how to handle this : 'q'\n", "unknown name"},
      {std::string(128, 'x') + "\n",
       "Word longer than 127 characters in " + f + " at line 1 : '" + std::string(127, 'x') +
           "...'\n",
       "word limit"},
      {sector("    light " + std::string(512, ' ') + ";\n"),
       "Statement longer than 511 characters in " + f + " at line 5 : '" + std::string(40, ' ') +
           "...'\n",
       "statement limit"},
      {"world \"w\"\n{\n  sector \"abcdefghijklmnopqrst\"\n  {\n  }\n}\n",
       "Name longer than 19 characters in " + f + " at line 3 : 'abcdefghijklmnopqrst'\n",
       "name limit"},
      {"world \"w\"\n{\n  sector \"hall\0b\"\n  {\n  }\n}\n"s,
       "Name holding a NUL byte in " + f + " at line 3 : 'hall\\0b'\n",
       "a NUL in a name would cut it where it is kept"},
      {sector("    putobject \"c\0\" \"o\" (0, 0, 0);\n"s),
       "Name holding a NUL byte in " + f + " at line 5 : 'c\\0'\n", "a NUL in a placement"},
      {"world w\n{\n}\n", "Name without quotes in " + f + " at line 1 : ' w'\n",
       "unquoted world name"},
      {"world \"w\"\n{\n  sector s\n  {\n  }\n  sector \"t\"\n  {\n  }\n}\n",
       "Name without quotes in " + f + " at line 3 : ' s'\n",
       "unquoted sector name: the next line's quote is not taken"},
      {"world \"w\"\n{\n  object o\n  {\n  }\n}\n",
       "Name without quotes in " + f + " at line 3 : ' o'\n", "unquoted object name"},
      {sector("    poly p vertex(0);\n    poly \"q\" vertex(0);\n"),
       "Name without quotes in " + f + " at line 5 : ' p vertex(0);'\n", "unquoted poly name"},
      {sector("    poly \"p vertex(0);\n    poly \"q\" vertex(0);\n"),
       "Name without closing quote in " + f + " at line 5 : 'p vertex(0);'\n",
       "a name's closing quote on the same line"},
      {sector("    variable " + std::string(28, 'v') + ";\n"),
       "Name of variable longer than 27 characters in " + f + " at line 5 : '" +
           std::string(28, 'v') + "'\n",
       "variable name limit"},
      {"#define abcdefghijklmnopqrst 1\n",
       "Name of global longer than 19 characters in " + f + " at line 1 : 'abcdefghijklmnopqrst'\n",
       "#define name limit"},
      {"#define\n", "#define needs a name and a value in " + f + " at line 1\n",
       "#define without its words"},
      {sector(many), "Too many variables (at most 200) in " + f + " at line 205 : 'v200'\n",
       "variable table"},
      {manyglobals, "Too many globals (at most 200) in " + f + " at line 201 : 'g200'\n",
       "global table"},
      {sector(manyvertices),
       "Too many vertices (at most 500 in a block) in " + f + " at line 505\n", "vertex table"},
      {sector(square + "    poly \"p\" vertex(" + corners41 + ");\n"),
       "Too many corners (at most 40) in " + f + " at line 9 : poly 'p'\n", "corner limit"},
      {sector(square + "    poly \"p\" vertex(0,1,4);\n"),
       "Vertex index 4 is outside the 4 vertices of the block in " + f + " at line 9 : poly 'p'\n",
       "index past the table"},
      {sector(square + "    poly \"p\" vertex(0,-1,2);\n"),
       "Vertex index -1 is outside the 4 vertices of the block in " + f + " at line 9 : poly 'p'\n",
       "negative index"},
      {sector("    vertex (1, 2);\n"), "vertex needs 3 numbers in " + f + " at line 5 : '1, 2'\n",
       "vertex with two numbers"},
      {"viewpoint 1,2\n", "viewpoint needs 3 numbers in " + f + " at line 1 : ' 1,2'\n",
       "viewpoint with two numbers"},
      {sector("    poly \"p\" grid(1, 16);\n"),
       "A light grid needs 2 to 256 nodes each way in " + f + " at line 5 : poly 'p' grid 1\n",
       "a grid of one node across would divide by zero"},
      {sector("    poly \"p\" grid(16, 0);\n"),
       "A light grid needs 2 to 256 nodes each way in " + f + " at line 5 : poly 'p' grid 0\n",
       "a grid of no nodes down"},
      {sector("    poly \"p\" grid(257, 2);\n"),
       "A light grid needs 2 to 256 nodes each way in " + f + " at line 5 : poly 'p' grid 257\n",
       "a grid past the bound"},
      {sector("    poly \"p\" texsize(0);\n"), "A texsize of 0 in " + f + " at line 5 : poly 'p'\n",
       "texsize 0 would divide by zero"},
      {sector("    light distance(0);\n"),
       "A light's distance must be at least 1 in " + f + " at line 5 : distance(0)\n",
       "a light of range 0 would divide by zero"},
      {sector("    box \"b\" (1,2,3,4,5,6,7);\n"),
       "box needs 8 numbers in " + f + " at line 5 : '1,2,3,4,5,6,7'\n", "box with seven numbers"},
      {sector(square + "    poly \"p\" vertex(0,1,2) texture(35);\n"),
       "Texture 35 is outside the texture sheet (0 to 34) in " + f + " at line 9 : poly 'p'\n",
       "texture past the sheet"},
      {sector(square + "    poly \"p\" texture(2-3) vertex(0,1,2);\n"),
       "Texture -1 is outside the texture sheet (0 to 34) in " + f + " at line 9 : poly 'p'\n",
       "negative texture"},
      {"world \"w\"\n{\n  object \"o\"\n  {\n" + square + "    poly \"q\" texture(40);\n  }\n}\n",
       "Texture 40 is outside the texture sheet (0 to 34) in " + f + " at line 9 : poly 'q'\n",
       "texture of an object's poly"},
      {sector("    box \"b\" (0,0,0,800,800,800,1,35);\n"),
       "Texture 35 is outside the texture sheet (0 to 34) in " + f + " at line 5 : box 'b'\n",
       "box texture"},
      {sector("\n    vwall \"w\" (0,0,1,0,-800,0,1,99);\n"),
       "Texture 99 is outside the texture sheet (0 to 34) in " + f + " at line 6 : vwall 'w'\n",
       "vwall texture"},
  };
  for (const auto &c : cases) {
    // Needed above all for the globals, which a new block does not clear: the 200 left by one row
    // would still fill the table in the rows after it.
    resetengine();
    EXPECT_EQ(failure(c.text), "<abort> " + c.message + aborting) << c.rule;
    // An error leaves the loader in the middle of the file, so the file has to be closed on this
    // way out as well as at the normal end.
    EXPECT_EQ(reader.infile, nullptr) << c.rule << ": the file is closed";
  }
}

}  // namespace
