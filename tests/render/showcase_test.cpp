// The showcase world keeps within the walk's 15 sector passes a frame
// wherever a visitor stands and looks: more would end the run ("portal count
// went over threshold"). Cameras on a grid in every room, at two heights,
// looking every way and up and down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/sectorgrid.h"
#include "core/statusexit.h"
#include "harness.h"
#include "world/prepare.h"

using namespace rendertest;

namespace {

struct Box {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
};

Box extentof(const Sector *s) {
  Box b;
  bool first = true;
  for (const Poly *p = s->bounds; p; p = p->next)
    for (int i = 0; i < p->count; i++) {
      const Point &c = *p->points[i];
      if (first) b = {c.x, c.x, c.y, c.y, c.z, c.z}, first = false;
      b.x0 = std::min(b.x0, c.x), b.x1 = std::max(b.x1, c.x);
      b.y0 = std::min(b.y0, c.y), b.y1 = std::max(b.y1, c.y);
      b.z0 = std::min(b.z0, c.z), b.z1 = std::max(b.z1, c.z);
    }
  return b;
}

TEST(Showcase, NoPlaceAndWayOfLookingNeedsMoreThanFifteenSectorPasses) {
  Frame frame;
  frame.open(320, 240);
  loadworld(OSTREL_DATA "/showcase/showcase.txt");
  prepareworld();
  gridsectors(model.curworld);
  int most = 0, frames = 0;
  std::string worst, failure;
  // A camera 300 units in from the walls, as far as the viewer comes to one.
  constexpr int INSET = 300;
  for (Sector *s = model.curworld->sectors; s && failure.empty(); s = s->next) {
    const Box b = extentof(s);
    for (int i = 0; i < 3; i++)
      for (int k = 0; k < 3; k++)
        for (int h = 0; h < 2; h++) {
          const int x = b.x0 + INSET + (b.x1 - b.x0 - 2 * INSET) * i / 2;
          const int z = b.z0 + INSET + (b.z1 - b.z0 - 2 * INSET) * k / 2;
          const int y = h ? b.y1 - 500 : b.y0 + 500;
          for (int yaw = 0; yaw < 2048; yaw += 128)
            for (const int pitch : {0, 256, 1792}) {
              model.viewpoint = at(x, y, z);
              model.yaw = int16_t(yaw), model.pitch = int16_t(pitch), model.roll = 0;
              frame.clearframe();
              const std::string where = std::string(s->name) + " at " + std::to_string(x) + "," +
                                        std::to_string(y) + "," + std::to_string(z) + " yaw " +
                                        std::to_string(yaw) + " pitch " + std::to_string(pitch);
              try {
                renderview();
              } catch (const StatusExit &e) {
                failure = e.message + " in " + where;
              }
              frames++;
              if (render.passcount > most) most = render.passcount, worst = where;
            }
        }
  }
  EXPECT_EQ(failure, "");
  std::printf("%d frames; at most %d sector passes (%s)\n", frames, most, worst.c_str());
  frame.close();
}

}  // namespace
