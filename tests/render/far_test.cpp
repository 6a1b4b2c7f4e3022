// Geometry far from the viewer: polys beyond 10,000 units keep their own depth
// and texture along the whole span.
#include <gtest/gtest.h>

#include <string>

#include "render/harness.h"
#include "world/loader.h"

using namespace rendertest;

namespace {

// A corridor 30,000 units long whose floor runs far past a crate 5,000 units
// ahead. Rows of the crate's lower half are crossed by the floor's spans,
// whose blocks after the first lie beyond 10,000 units.
TEST(FarBlocks, TheFloorFarBehindACrateLeavesTheCrateInFront) {
  Frame frame;
  frame.open(640, 480);
  loadworld((std::string(OSTREL_FIXTURES) + "/world/corridor.txt").c_str());
  setportals();
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) makeplane(p), texturespace(p);
  camera(0, -400, 0);
  frame.clearframe();
  renderview();

  // The crate's near face: x -300..300 and y -800..0 at z = 5000, the eye at
  // y = -400. Its lower half is where the floor's far spans pass behind it.
  const int left = frameview.centrex - 300 * frameview.scalex / 5000;
  const int right = frameview.centrex + 300 * frameview.scalex / 5000;
  const int bottom = frameview.centrey + 400 * frameview.scaley / 5000;
  const uint32_t nearest = (1u << 24) / 5000 + 1, farthest = (1u << 24) / 5400;
  int wrong = 0, checked = 0;
  for (int y = frameview.centrey; y < bottom - 1; y++)
    for (int x = left + 2; x < right - 2; x++, checked++) {
      const uint32_t d = frame.depth[frameview.rowoffset[y] + x];
      if (d < farthest || d > nearest) {
        if (wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " holds depth " << d;
      }
    }
  EXPECT_GT(checked, 200);
  EXPECT_EQ(wrong, 0) << "of " << checked << " crate pixels";
  frame.close();
}

}  // namespace
