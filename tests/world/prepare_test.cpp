#include <gtest/gtest.h>

#include <string>

#include "core/planes.h"
#include "world/prepare.h"
#include "worldfile.h"

namespace {

using Prepare = WorldFile;

// After loading, every visible poly of the current world is mapped as the
// renderer needs it (texsize 80: 1600 units make 142 texels) and the portals
// lead to the sectors they are named after.
TEST_F(Prepare, LinksAndMapsAsStartUpDoes) {
  loadworld((std::string(OSTREL_FIXTURES) + "/world/two-rooms.txt").c_str());
  prepareworld();
  int mapped = 0;
  for (const Sector *s = model.curworld->sectors; s; s = s->next)
    for (const Poly *p = s->polys; p; p = p->next) {
      if (p->type == POLY_PORTAL) {
        ASSERT_NE(p->portal, nullptr) << p->name;
        EXPECT_STREQ(p->portal->name, p->name);
      }
      if (std::string(p->name) == "floor") {
        EXPECT_EQ(p->maxu, 142) << s->name;
        EXPECT_EQ(p->maxv, 142) << s->name;
        mapped++;
      }
    }
  EXPECT_EQ(mapped, 2);
}

TEST_F(Prepare, AFileWithoutAWorldGetsTheDefaultOne) {
  load("");
  prepareworld();
  ASSERT_NE(model.curworld, nullptr);
  EXPECT_STREQ(model.curworld->name, "world");
  ASSERT_NE(model.curworld->sectors, nullptr);
  EXPECT_STREQ(model.curworld->sectors->name, "new sector");
  EXPECT_EQ(model.curworld->sectors->next, nullptr);
}

}  // namespace
