#include <gtest/gtest.h>

#include <string>

#include "core/planes.h"
#include "core/sight.h"
#include "script/compiler.h"
#include "script/machine.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "world/loader.h"
#include "world/scriptuses.h"
#include "worldbuilder.h"

using namespace testworld;

namespace {

struct PushTest : testing::Test {
  void SetUp() override {
    resetengine();
    fresh();
    registerbuiltins();
  }
  void TearDown() override { resetengine(); }
};

// One turn of the viewer loop without input: the collision of the standing
// viewer in the sector the last view found, then the view's own search and
// the scripts.
void standingframe() {
  if (render.viewsector) collide(render.viewsector);
  collision.lastviewpoint = model.viewpoint;
  render.viewsector = insector(model.viewpoint, model.curworld);
  for (Script *s = scripts.list; s; s = s->next) runscript(s);
  for (Script *s = scripts.list; s; s = s->next)
    if (s->putobject) s->putobject->activated = 0;
}

// A crate under the viewer rises once touched, on through the ceiling: it
// lifts the viewer while the room holds it, then passes through the viewer.
TEST_F(PushTest, ARisingCrateNeverCarriesTheViewerOutOfTheWorld) {
  const std::string world = std::string(OSTREL_FIXTURES) + "/world/rising-crate.txt";
  ASSERT_EQ(exitmessage([&] {
              resetmodel();
              loadworld(world.c_str());
              setportals();
              for (Sector *s = model.curworld->sectors; s; s = s->next)
                for (Poly *p = s->polys; p; p = p->next) makeplane(p);
              compilescriptuses(world.c_str(), false);
            }),
            "<no exit>");
  const PutObject *crate = findputobject("crate");
  const int32_t start = model.viewpoint.y;
  int32_t highest = start;
  for (int frame = 0; frame < 80; frame++) {
    standingframe();
    ASSERT_NE(insector(model.viewpoint, model.curworld), nullptr) << "frame " << frame;
    highest = std::min(highest, model.viewpoint.y);
  }
  EXPECT_LT(highest, start - 500) << "the crate lifted the viewer";
  EXPECT_LT(crate->pos->y, -2000) << "and rose on past the ceiling";
  EXPECT_EQ(model.viewpoint.x, 0);
  EXPECT_EQ(model.viewpoint.z, 0);
}

// A wall at z = 600 facing +z pushes a viewer in front of it to z = 800, as
// before, when the push ends in a sector or starts outside every sector; a
// push from inside to outside every sector is not made.
TEST_F(PushTest, AWallPushIsMadeUnlessItLeavesEverySector) {
  const struct {
    const char *rule;
    int roomnear, roomfar;  // the room's extent along z
    int z, expectedz;
  } cases[] = {
      {"a push within the room", -5000, 1000, 700, 800},
      {"a push out of the room is refused", -5000, 750, 700, 700},
      {"a push that starts outside every sector is made", -5000, 750, 760, 800},
      {"a push from outside into the room is made", 780, 5000, 700, 800},
  };
  for (const auto &c : cases) {
    fresh();
    Sector *room = sector("room", -5000, -5000, c.roomnear, 5000, 5000, c.roomfar);
    facingplusz(room, "wall", POLY_WALL, 600);
    setportals();
    collision.lastviewpoint = model.viewpoint = at(0, 0, c.z);
    collide(room);
    EXPECT_EQ(model.viewpoint.z, c.expectedz) << c.rule;
  }
}

}  // namespace
