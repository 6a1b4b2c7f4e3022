#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/harness.h"
#include "render/surface.h"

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
      EXPECT_EQ(poly->store.surface[3 * poly->surfw + u], (u * level) & 127) << level << " " << u;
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
    if (poly->store.surface) poly->store.surface[0] = 99;  // a mark a rebuild wipes out
    poly->relight = s.relight;
    buildsurface(poly, s.level);
    EXPECT_EQ(poly->store.surface[0] != 99, s.rebuilt) << s.rule;
    EXPECT_EQ(poly->relight, 0) << s.rule;
  }
}

TEST_F(Surface, APolyWithoutALightMapGetsNoSurface) {
  delete[] poly->lightmap;
  poly->lightmap = nullptr;
  buildsurface(poly, 1);
  EXPECT_EQ(poly->store.surface, nullptr);
}

TEST_F(Surface, LightIsInterpolatedBetweenTheGridNodes) {
  // Texture colour 200 and up: shade gives the light level itself.
  poly->texture = flattexture(18);
  poly->gridu = 2, poly->gridv = 2;
  delete[] poly->lightmap;
  poly->lightmap = new uint8_t[4]{0, 64, 0, 64};  // dark on the left, 64 on the right
  buildsurface(poly, 1);
  EXPECT_EQ(poly->store.surface[0], 0);
  EXPECT_EQ(poly->store.surface[32], 32);  // 64 / 64 per column
  EXPECT_EQ(poly->store.surface[64 * 0 + 63], 63);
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
    EXPECT_EQ(poly->store.surface[5 * poly->surfw + 5], c.expect) << c.rule;
  }
  settings.docoloredlight = 0;
}

// What a fresh poly like p builds at level, the whole buffer.
std::vector<uint8_t> freshsurface(const Poly *p, int level) {
  Poly *twin =
      createpoly4("twin", at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), 1, p->texture);
  twin->maxu = p->maxu, twin->maxv = p->maxv;
  twin->gridu = p->gridu, twin->gridv = p->gridv;
  const int n = p->gridu * p->gridv;
  twin->lightmap = new uint8_t[n];
  std::copy(p->lightmap, p->lightmap + n, twin->lightmap);
  buildsurface(twin, level);
  std::vector<uint8_t> bytes(twin->store.surface, twin->store.surface + surfacesize(twin, level));
  freepoly(twin);
  return bytes;
}

std::vector<uint8_t> surfacebytes(const Poly *p) {
  return std::vector<uint8_t>(p->store.surface, p->store.surface + surfacesize(p, p->surflevel));
}

// A light map rising across the poly, so that every level's surface differs.
void rampmap(Poly *p, int base) {
  for (int k = 0; k < p->gridu * p->gridv; k++) p->lightmap[k] = uint8_t(base + k % p->gridu * 4);
}

TEST_F(Surface, ALevelChangeHandsBackTheKeptSurfaceOfThatLevel) {
  poly->texture = TEX_V;
  rampmap(poly, 10);
  // The last byte of a surface is slack no span reads: marked once per level,
  // it is still there when that level's surface is handed back, not rebuilt.
  constexpr uint8_t KEPT = 0xee;
  bool built[9] = {};
  for (int level : {1, 2, 4, 8, 2, 1, 8, 4, 4, 1}) {
    buildsurface(poly, level);
    EXPECT_EQ(poly->surflevel, level);
    EXPECT_EQ(poly->surfw, 64 / level);
    EXPECT_EQ(poly->surfh, 48 / level);
    const size_t bytes = surfacesize(poly, level);
    std::vector<uint8_t> want = freshsurface(poly, level), got = surfacebytes(poly);
    uint8_t &slack = poly->store.surface[bytes - 1];
    if (built[level]) {
      EXPECT_EQ(slack, KEPT) << "level " << level << " is kept, not rebuilt";
    }
    built[level] = true;
    slack = KEPT;
    want.back() = got.back() = 0;
    EXPECT_EQ(got, want) << "level " << level;
  }
}

TEST_F(Surface, ARelightRebuildsTheSurfaceOfEveryLevel) {
  poly->texture = flattexture(18);  // shaded to the light level itself
  rampmap(poly, 10);
  for (int level : {1, 2, 4}) buildsurface(poly, level);
  rampmap(poly, 40);
  poly->relight = 1;
  for (int level : {4, 2, 1, 4}) {
    buildsurface(poly, level);
    EXPECT_EQ(surfacebytes(poly), freshsurface(poly, level)) << "level " << level;
    EXPECT_EQ(poly->relight, 0);
  }
}

// Polys of a world holding more than a budget of 1 MB: 512 x 512 surfaces of
// 267 kB at level 1.
struct SurfaceBudget : OneRoom {
  std::vector<Poly *> polys;
  void SetUp() override {
    OneRoom::SetUp();
    resetsurfacememory();
    settings.surfacebudget = 1;
    for (int k = 0; k < 8; k++) {
      Poly *p = face(sector, "wall", POLY_WALL, TEX_V, at(0, 0, k), at(1, 0, k), at(1, 1, k),
                     at(0, 1, k), at(0, 0, -1));
      p->maxu = p->maxv = 512;
      givelightmap(p, 64);
      rampmap(p, k);
      polys.push_back(p);
    }
  }
  void TearDown() override {
    OneRoom::TearDown();
    EXPECT_EQ(surfacememory.bytes, 0) << "every surface counted in is counted out";
  }
  // A frame in which the polys from..to - 1 are drawn at level.
  void frameof(int from, int to, int level = 1) {
    agesurfaces();
    for (int k = from; k < to; k++) buildsurface(polys[k], level);
  }
};

TEST_F(SurfaceBudget, SurfacesNotDrawnForAWhileAreFreedAndMadeAgainWhenDrawn) {
  for (int f = 0; f < 10; f++) frameof(0, 8);  // 2.1 MB, all of it drawn lately
  EXPECT_GT(surfacememory.bytes, 2 << 20);
  agesurfaces();
  for (const Poly *p : polys)
    EXPECT_NE(p->store.surface, nullptr) << "drawn lately, kept above the budget";
  for (int f = 0; f < 10; f++) frameof(6, 8);
  EXPECT_LE(surfacememory.bytes, 1 << 20) << "the six not drawn are freed";
  EXPECT_EQ(polys[0]->store.surface, nullptr);
  EXPECT_TRUE(polys[0]->store.freed);
  EXPECT_NE(polys[7]->store.surface, nullptr) << "what is drawn stays";
  frameof(0, 1);
  ASSERT_NE(polys[0]->store.surface, nullptr);
  EXPECT_EQ(surfacebytes(polys[0]), freshsurface(polys[0], 1));
  EXPECT_FALSE(polys[0]->store.freed);
}

// A sweep frees the least lately drawn surfaces down to three quarters of the
// budget, not just below it, so that the frames after it do not sweep again
// at once; and no further: 6 of the 8 surfaces of 267 kB bring 2.1 MB to
// 535 kB, under 768 kB, where 5 would leave 802 kB.
TEST_F(SurfaceBudget, ASweepFreesDownToThreeQuartersOfTheBudget) {
  for (int f = 0; f < 10; f++) frameof(0, 8);
  for (int f = 0; f < 20; f++) frameof(0, 0);  // none drawn: all of them may go
  EXPECT_LE(surfacememory.bytes, (1 << 20) / 4 * 3);
  const int kept = int(std::count_if(polys.begin(), polys.end(),
                                     [](const Poly *p) { return p->store.surface != nullptr; }));
  EXPECT_EQ(kept, 2) << "freed down to three quarters and no further";
  EXPECT_EQ(surfacememory.bytes, 2 * int64_t(surfacesize(polys[0], 1)));
}

TEST_F(SurfaceBudget, AFreedSurfaceDrawnAtAnotherLevelIsThatLevels) {
  for (int f = 0; f < 10; f++) frameof(0, 8);
  for (int f = 0; f < 10; f++) frameof(6, 8);
  ASSERT_TRUE(polys[0]->store.freed);
  frameof(0, 1, 2);
  EXPECT_EQ(polys[0]->surflevel, 2);
  EXPECT_EQ(surfacebytes(polys[0]), freshsurface(polys[0], 2));
  EXPECT_FALSE(polys[0]->store.freed);
}

TEST_F(SurfaceBudget, NoBudgetKeepsEverySurface) {
  settings.surfacebudget = 0;
  for (int f = 0; f < 10; f++) frameof(0, 8);
  for (int f = 0; f < 10; f++) frameof(6, 8);
  for (const Poly *p : polys) EXPECT_NE(p->store.surface, nullptr);
}

}  // namespace
