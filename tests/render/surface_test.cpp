#include <gtest/gtest.h>

#include "render/harness.h"

using namespace rendertest;

namespace {

struct Surface : testing::Test {
  Frame frame;
  Poly *poly = nullptr;
  void SetUp() override {
    frame.open(320, 240);
    poly = createpoly4("p", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, TEX_U);
    poly->maxu = 64;
    poly->maxv = 48;
    givelightmap(poly, 64);
  }
  void TearDown() override {
    freepoly(poly);
    frame.close();
  }
};

TEST_F(Surface, EachLevelShrinksTheSurfaceAndSamplesEveryLevelthTexel) {
  // Shade is the identity below colour 200, so a surface texel is its texture texel.
  for (int level : {1, 2, 4, 8}) {
    buildsurface(poly, level);
    EXPECT_EQ(poly->surfw, 64 / level);
    EXPECT_EQ(poly->surfh, 48 / level);
    EXPECT_EQ(poly->surflevel, level);
    for (int u = 0; u < poly->surfw; u++)
      EXPECT_EQ(poly->surface[3 * poly->surfw + u], (u * level) & 127) << level << " " << u;
  }
}

TEST_F(Surface, ASurfaceIsRebuiltOnlyWhenItsLevelOrItsLightingChanged) {
  struct Step {
    const char *rule;
    int level;
    bool relight;
    bool rebuilt;
  } steps[] = {
      {"first draw builds", 2, false, true},
      {"same level keeps the cache", 2, false, false},
      {"a relight rebuilds", 2, true, true},
      {"a new level rebuilds", 4, false, true},
  };
  for (const Step &s : steps) {
    if (poly->surface) poly->surface[0] = 99;  // a mark a rebuild wipes out
    poly->relight = s.relight;
    buildsurface(poly, s.level);
    EXPECT_EQ(poly->surface[0] != 99, s.rebuilt) << s.rule;
    EXPECT_EQ(poly->relight, 0) << s.rule;
  }
}

TEST_F(Surface, APolyWithoutALightMapGetsNoSurface) {
  delete[] poly->lightmap;
  poly->lightmap = nullptr;
  buildsurface(poly, 1);
  EXPECT_EQ(poly->surface, nullptr);
}

TEST_F(Surface, LightIsInterpolatedBetweenTheGridNodes) {
  // Texture colour 200 and up: shade gives the light level itself.
  poly->texture = flattexture(18);
  poly->gridu = 2, poly->gridv = 2;
  delete[] poly->lightmap;
  poly->lightmap = new uint8_t[4]{0, 64, 0, 64};  // dark on the left, 64 on the right
  buildsurface(poly, 1);
  EXPECT_EQ(poly->surface[0], 0);
  EXPECT_EQ(poly->surface[32], 32);  // 64 / 64 per column
  EXPECT_EQ(poly->surface[64 * 0 + 63], 63);
}

TEST_F(Surface, ColouredLightAddsToThePaletteAndSaturatesAt63) {
  // Palette red of colour c is c / 4; the synthetic rgb table gives back red.
  poly->texture = flattexture(2);  // colour 40, red 10
  const int n = poly->gridu * poly->gridv;
  for (uint8_t **map : {&poly->lmr, &poly->lmg, &poly->lmb}) *map = new uint8_t[n]();
  struct Case {
    const char *rule;
    int coloured, red, expect;
  } cases[] = {
      {"without coloured light the shade is stored", 0, 30, 40},
      {"red adds to the palette red", 1, 20, 30},
      {"a channel above 63 saturates", 1, 60, 63},
      {"no red leaves the palette red", 1, 0, 10},
  };
  for (const Case &c : cases) {
    settings.docoloredlight = c.coloured;
    std::fill(poly->lmr, poly->lmr + n, uint8_t(c.red));
    poly->relight = 1;
    buildsurface(poly, 1);
    EXPECT_EQ(poly->surface[5 * poly->surfw + 5], c.expect) << c.rule;
  }
  settings.docoloredlight = 0;
}

}  // namespace
