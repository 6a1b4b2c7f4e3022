/*
 * Fills a poly's surface store by hand, copies the poly and frees the copy before the original.
 * The running total in surfacememory.bytes tells which of the two owned the memory.
 */
#include "editor/worldcopy.h"

#include <gtest/gtest.h>

#include "core/surfacestore.h"

namespace {

// A copy leaves the original's caches out: it shares no surface and no light
// map with it, so each is freed on its own.
TEST(WorldCopy, ACopyLeavesTheSurfacesAndLightMapsOut) {
  // The total has to start from 0, as it is compared with exact sizes below.
  resetsurfacememory();
  Poly poly;
  poly.maxu = poly.maxv = 20;
  poly.surflevel = 1;
  SurfaceStore &s = poly.store;
  s.bytes[0] = surfacesize(&poly, 1);
  s.clean[0] = newsurfacebytes(s.bytes[0], "test");
  for (int k = 0; k < SPOTCOPIES; k++) {
    s.spottedbytes[k] = s.bytes[0];
    s.spotted[k] = newsurfacebytes(s.spottedbytes[k], "test");
    s.spottedlevel[k] = 1;
  }
  s.surface = s.spotted[1];
  s.spotcopy = 1;
  s.cleanseen = 1;
  s.spot.diam = 4;
  // One array on the stack stands for all four light maps. It must never be freed, so the pointers
  // to it are cleared before the polys go.
  uint8_t grid[4] = {};
  poly.lightmap = poly.lmr = poly.lmg = poly.lmb = grid;

  Poly *copy = copypoly(&poly, nullptr);
  const SurfaceStore &c = copy->store;
  EXPECT_EQ(c.surface, nullptr);
  for (int k = 0; k < SPOTCOPIES; k++) EXPECT_EQ(c.spotted[k], nullptr) << "spot copy " << k;
  for (int i = 0; i < SURFACELEVELS; i++) EXPECT_EQ(c.clean[i], nullptr) << "level index " << i;
  EXPECT_EQ(c.cleanseen, -1);
  EXPECT_EQ(c.spot.diam, 0);
  EXPECT_EQ(copy->lightmap, nullptr);
  EXPECT_EQ(copy->surflevel, Poly{}.surflevel);

  freesurfaces(copy);
  EXPECT_EQ(surfacememory.bytes, int64_t((1 + SPOTCOPIES) * s.bytes[0]))
      << "the copy held none of them";
  freesurfaces(&poly);
  EXPECT_EQ(surfacememory.bytes, 0);
  poly.lightmap = poly.lmr = poly.lmg = poly.lmb = nullptr;
  copy->lightmap = nullptr;
  freepolys(copy);
}

}  // namespace
