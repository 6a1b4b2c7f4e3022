#include <gtest/gtest.h>

#include <string>

#include "core/planes.h"
#include "worldfile.h"

namespace {

// The example world of the user guide, as the guide shows it.
std::string guideexample() {
  const std::string guide = readfile(OSTREL_DATA "/../docs/world-language.md");
  const std::string open = "```world\n";
  const size_t start = guide.find(open);
  if (start == std::string::npos) return "";
  const size_t end = guide.find("```", start + open.size());
  return guide.substr(start + open.size(), end - start - open.size());
}

class GuideExample : public WorldFile {};

TEST_F(GuideExample, IsTheFixtureAndLoadsWithTheViewerInsideItsRoom) {
  const std::string example = guideexample();
  ASSERT_FALSE(example.empty());
  EXPECT_EQ(example, readfile(OSTREL_FIXTURES "/world/example.txt"));
  load(example);
  setportals();
  const Sector *room = model.curworld->sectors;
  EXPECT_EQ(listlength(room->bounds), 6);
  EXPECT_EQ(insector(model.viewpoint, model.curworld), room);
  Point outside;
  outside.x = 800, outside.y = 100, outside.z = 800;
  EXPECT_EQ(insector(outside, model.curworld), nullptr) << "below the floor";
  // Every visible wall faces the viewer standing in the room.
  for (const Poly *p = room->polys; p; p = p->next) {
    if (p->type == POLY_OBJECT_MARKER || std::string(p->name) == "crate") continue;
    const Point &v = model.viewpoint;
    EXPECT_GT(p->a * v.x + p->b * v.y + p->c * v.z - p->d, 0) << p->name;
  }
  // The crate is solid: each of its six faces has the crate's middle
  // (1150, -150, 1150) behind it and the viewer's side in front.
  int crate = 0;
  for (const Poly *p = room->polys; p; p = p->next) {
    if (std::string(p->name) != "crate") continue;
    crate++;
    EXPECT_LT(p->a * 1150 + p->b * -150 + p->c * 1150 - p->d, 0) << "crate face " << crate;
  }
  EXPECT_EQ(crate, 6);
}

// The number the texture table of the assets guide gives a texture's name; -1
// when the table does not name it.
int texturenumber(const std::string &name) {
  const std::string table = readfile(OSTREL_DATA "/../docs/assets.md");
  const size_t at = table.find("| " + name + " |");
  if (at == std::string::npos) return -1;
  const size_t cell = table.rfind("| ", at - 1);
  return std::stoi(table.substr(cell + 2, at - cell - 2));
}

TEST_F(GuideExample, UsesTheTexturesTheAssetTableNamesForEachPart) {
  load(guideexample());
  const struct {
    const char *poly;
    const char *texture;
  } parts[] = {
      {"floor", "wooden planks"},
      {"ceiling", "ceiling panels"},
      {"crate", "wooden crate"},
      {"south", "cobblestones"},
  };
  for (const auto &part : parts) {
    const int number = texturenumber(part.texture);
    ASSERT_GE(number, 0) << part.texture;
    int seen = 0;
    for (const Poly *p = model.curworld->sectors->polys; p; p = p->next)
      if (std::string(p->name) == part.poly) {
        EXPECT_EQ(p->texture, number) << part.poly << " should show " << part.texture;
        seen++;
      }
    EXPECT_GT(seen, 0) << part.poly;
  }
}

}  // namespace
