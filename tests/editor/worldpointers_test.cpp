// The table of pointers into the edited world: complete (every sector or poly
// pointer of a state struct is in it), and each followed as it says when an
// undo rebuilds the world.
#include "editor/worldpointers.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/construct.h"
#include "editor/history.h"
#include "editor/worldcopy.h"
#include "editorharness.h"

namespace {

using namespace editortest;

std::string readtext(const std::filesystem::path &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The body of "struct NAME {" up to its closing brace; empty when absent.
std::string structbody(const std::string &text, const std::string &name) {
  const std::regex opening("struct\\s+" + name + "\\s*\\{");
  std::smatch m;
  if (!std::regex_search(text, m, opening)) return {};
  size_t i = size_t(m.position(0) + m.length(0));
  const size_t from = i;
  for (int depth = 1; i < text.size() && depth > 0; i++)
    depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
  return text.substr(from, i - from);
}

// Every member of a state struct (one declared extern in a header of src/)
// that points at a sector or a poly, as "variable.member".
std::set<std::string> statepointers() {
  const std::filesystem::path src = std::filesystem::path(OSTREL_FIXTURES) / ".." / ".." / "src";
  const std::regex externs("extern\\s+(\\w+)\\s+(\\w+)\\s*;");
  // A declaration of one or more pointers: "Poly *a = nullptr, *b = nullptr;".
  const std::regex declaration("^\\s*(?:const\\s+)?(?:Sector|Poly)\\s*\\*");
  const std::regex declarator("\\*\\s*(\\w+)");
  std::set<std::string> found;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".h") continue;
    const std::string text = readtext(entry.path());
    for (std::sregex_iterator e(text.begin(), text.end(), externs), end; e != end; ++e) {
      std::istringstream body(structbody(text, (*e)[1]));
      for (std::string line; std::getline(body, line);) {
        line = line.substr(0, line.find("//"));
        if (line.find('(') != std::string::npos) continue;  // a function
        if (!std::regex_search(line, declaration)) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), declarator); m != end; ++m)
          found.insert((*e)[2].str() + "." + (*m)[1].str());
      }
    }
  }
  return found;
}

TEST(WorldPointers, EverySectorOrPolyPointerOfTheStateIsInTheTable) {
  // Pointers an editor session never holds into its world.
  const std::map<std::string, const char *> outside{
      {"sectorgrid.head", "the grid is made once the editor has ended"},
      {"sectorgrid.tail", "the grid is made once the editor has ended"},
  };
  std::set<std::string> table;
  for (const WorldPointer &p : worldpointers()) {
    EXPECT_TRUE(table.insert(p.name).second) << p.name << " is listed twice";
    EXPECT_NE(!p.sector, !p.poly) << p.name << " points at a sector or at a poly";
  }
  const std::set<std::string> state = statepointers();
  EXPECT_TRUE(state.count("model.cursector")) << "the scan reads the state structs";
  for (const std::string &name : state)
    EXPECT_TRUE(table.count(name) || outside.count(name))
        << name << " points into the world but is not in worldpointers()";
  for (const std::string &name : table)
    EXPECT_TRUE(state.count(name)) << name << " is in the table but in no state struct";
}

struct WorldPointersUndo : EditorTest {
  void SetUp() override {
    EditorTest::SetUp();
    tworooms();
    start();
  }
};

TEST_F(WorldPointersUndo, EachPointerFollowsTheRebuiltWorldAsTheTableSays) {
  commitchanges();
  // Every pointer aimed into the annex, the second sector: its second poly.
  Poly *const aimed = annex->polys->next;
  for (const WorldPointer &p : worldpointers()) {
    if (p.follow == Follow::step) continue;
    if (p.sector) *p.sector = annex;
    if (p.poly) *p.poly = aimed;
  }
  room->polys->texture = 9;
  commitchanges();
  ASSERT_TRUE(undo());
  const Sector *rebuilt = model.curworld->sectors->next;
  ASSERT_NE(rebuilt, annex) << "the annex was rebuilt";
  // Each pointer leads into the rebuilt world or nowhere.
  for (const WorldPointer &p : worldpointers()) {
    if (p.sector && *p.sector) {
      EXPECT_GE(sectorplace(model.curworld->sectors, *p.sector), 0) << p.name;
    }
    if (p.poly && *p.poly) {
      EXPECT_GE(polyindex(rebuilt->polys, *p.poly), 0) << p.name;
    }
  }
  // The view's sector and the aimed poly stay what they were; nothing fills a
  // poly between turns.
  EXPECT_EQ(render.viewsector, rebuilt);
  EXPECT_EQ(render.aimpoly, rebuilt->polys->next);
  EXPECT_EQ(construction.curpoly, nullptr);
  EXPECT_EQ(construction.texref, nullptr);
}

}  // namespace
