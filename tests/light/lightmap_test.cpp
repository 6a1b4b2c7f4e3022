#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/sight.h"
#include "core/trig.h"
#include "light/lightworld.h"
#include "light/tables.h"
#include "render/draw.h"
#include "render/spot.h"
#include "render/surface.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "video/pcx.h"

namespace {

using namespace lightworld;
using testworld::fresh;
using testworld::sector;

struct Node {
  int intensity, r, g, b;
};

Node node(const Poly *p, int k) { return {p->lightmap[k], p->lmr[k], p->lmg[k], p->lmb[k]}; }

void expectnode(const Poly *p, int k, Node want, const char *rule) {
  ASSERT_NE(p->lightmap, nullptr) << rule;
  const Node got = node(p, k);
  EXPECT_EQ(got.intensity, want.intensity) << rule << " (node " << k << ")";
  EXPECT_EQ(got.r, want.r) << rule << " (node " << k << ")";
  EXPECT_EQ(got.g, want.g) << rule << " (node " << k << ")";
  EXPECT_EQ(got.b, want.b) << rule << " (node " << k << ")";
}

class LightMapTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { resetengine(); }
};

TEST(NodeLight, FallsLinearlyFromTheLightToTheRange) {
  Light l;
  l.distance = 1000, l.intensity = 100, l.r = 40, l.g = 20, l.b = 63;
  struct {
    const char *rule;
    int d;
    Node want;
  } const cases[] = {
      {"at the light: the full values", 0, {100, 40, 20, 63}},
      {"half way: half, each product divided on its own", 500, {50, 20, 10, 32}},
      {"one short of the range: the remainders", 999, {1, 1, 1, 1}},
      {"at the range: nothing", 1000, {0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    const NodeLight got = nodelight(l, c.d);
    EXPECT_EQ(got.intensity, c.want.intensity) << c.rule;
    EXPECT_EQ(got.r, c.want.r) << c.rule;
    EXPECT_EQ(got.g, c.want.g) << c.rule;
    EXPECT_EQ(got.b, c.want.b) << c.rule;
  }
}

TEST(Shadowed, MoreThanNinetyNineUnitsApart) {
  struct {
    const char *rule;
    int32_t h, d;
    bool want;
  } const cases[] = {
      {"the line meets the node's own poly", 1000 * 1000, 1000, false},
      {"99 units before the node", 901 * 901, 1000, false},
      {"100 units before the node", 900 * 900, 1000, true},
      {"99 units past the node", 1099 * 1099, 1000, false},
      {"100 units past the node", 1100 * 1100, 1000, true},
      {"the root is truncated", 900 * 900 + 1800, 999, false},
      {"nothing met at all", NOHIT, 1000, true},
  };
  for (const auto &c : cases) EXPECT_EQ(shadowed(c.h, c.d), c.want) << c.rule;
}

// One wall at x = 1000 lit by one light on its centre line, L units in front.
TEST_F(LightMapTest, OneLightOverAmbience) {
  struct {
    const char *rule;
    int lightx, distance;
    Node centre, edge, corner;
    int relight;
  } const cases[] = {
      // d = 0 at the centre, 900 at the edges, 1272 at the corners.
      {"a light in the poly's plane lights it, fully at distance 0",
       1000,
       1000,
       {105, 40, 20, 63},
       {15, 4, 2, 7},
       {5, 0, 0, 0},
       1},
      // d = 500 at the centre, 1029 at the edges.
      {"half the range away", 500, 1000, {55, 20, 10, 32}, {5, 0, 0, 0}, {5, 0, 0, 0}, 1},
      {"a node at the range gets nothing but counts as reached",
       0,
       1000,
       {5, 0, 0, 0},
       {5, 0, 0, 0},
       {5, 0, 0, 0},
       1},
      {"out of range: ambience and no relight",
       -1,
       1000,
       {5, 0, 0, 0},
       {5, 0, 0, 0},
       {5, 0, 0, 0},
       0},
      {"a light behind the poly leaves the ambience",
       1500,
       5000,
       {5, 0, 0, 0},
       {5, 0, 0, 0},
       {5, 0, 0, 0},
       0},
  };
  for (const auto &c : cases) {
    fresh();
    Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
    Poly *w = wallminusx(a, "wall", POLY_WALL, 1000);
    prepare();
    addlight(c.lightx, 0, 0, c.distance, 100, 40, 20, 63);
    lightall();
    expectnode(w, 4, c.centre, c.rule);
    for (int k : {1, 3, 5, 7}) expectnode(w, k, c.edge, c.rule);
    for (int k : {0, 2, 6, 8}) expectnode(w, k, c.corner, c.rule);
    EXPECT_EQ(w->relight, c.relight) << c.rule;
  }
}

TEST_F(LightMapTest, SumsAreClampedAfterEachPass) {
  struct {
    const char *rule;
    int ambience, lights, intensity, colour;
    Node centre;
  } const cases[] = {
      {"two lights of 100 over ambience 5 leave 127", 5, 2, 100, 10, {127, 20, 20, 20}},
      {"colour sums cap at 63", 5, 2, 60, 40, {125, 63, 63, 63}},
      {"three lights: each pass clamped before the next adds", 0, 3, 127, 63, {127, 63, 63, 63}},
      {"ambience 0", 0, 1, 1, 1, {1, 1, 1, 1}},
      {"just over the bounds: 128 and 64", 28, 2, 50, 32, {127, 63, 63, 63}},
      {"just at the bounds: 127 and 63", 27, 2, 50, 0, {127, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    fresh();
    settings.ambience = c.ambience;
    Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
    Poly *w = wallminusx(a, "wall", POLY_WALL, 1000);
    prepare();
    for (int i = 0; i < c.lights; i++)
      addlight(1000, 0, 0, 1000, c.intensity, c.colour, c.colour, c.colour);
    lightall();
    expectnode(w, 4, c.centre, c.rule);
  }
}

TEST_F(LightMapTest, OnlyPlainSeeThroughAndPortalPolysGetMaps) {
  struct {
    int type;
    bool maps;
  } const cases[] = {{POLY_WALL, true},
                     {POLY_SEETHROUGH, true},
                     {POLY_PORTAL, true},
                     {POLY_MIRROR_X, false},
                     {POLY_WALL2, false},
                     {POLY_TEXREF, false},
                     {POLY_SEETHROUGH_PORTAL, false}};
  for (const auto &c : cases) {
    fresh();
    Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
    sector("b", -5000, -5000, -5000, 2000, 5000, 5000);
    Poly *w = wallminusx(a, "b", c.type, 1000);
    prepare();
    addlight(500, 0, 0, 1000, 100);
    lightall();
    EXPECT_EQ(w->lightmap != nullptr, c.maps) << "type " << c.type;
    EXPECT_EQ(w->lmb != nullptr, c.maps) << "type " << c.type;
  }
}

TEST_F(LightMapTest, ASectorNoLightReachesKeepsNoMaps) {
  Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
  Sector *c = sector("c", 9000, -5000, -5000, 12000, 5000, 5000);
  Poly *lit = wallminusx(a, "wall", POLY_WALL, 1000);
  Poly *dark = wallminusx(c, "far", POLY_WALL, 11000);
  prepare();
  addlight(500, 0, 0, 20000, 100);
  lightall();
  EXPECT_NE(lit->lightmap, nullptr);
  EXPECT_EQ(dark->lightmap, nullptr);
  EXPECT_EQ(dark->relight, 0);
}

TEST_F(LightMapTest, ALightOutsideEverySectorLightsNothing) {
  Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
  Poly *w = wallminusx(a, "wall", POLY_WALL, 1000);
  prepare();
  addlight(500, 0, 0, 1000, 100);
  lightsector(0, nullptr);
  EXPECT_EQ(w->lightmap, nullptr);
}

// A small square at x = 500 stands between the light at the origin and the
// wall's centre node; the lines to the other nodes pass it by.
TEST_F(LightMapTest, WithShadowsABlockedNodeStaysDark) {
  struct {
    const char *rule;
    int calctruelight;
    Node centre;
  } const cases[] = {
      {"without shadows the blocked node is lit", 0, {55, 0, 0, 0}},
      {"with shadows it keeps the ambience", 1, {5, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    fresh();
    settings.calctruelight = c.calctruelight;
    Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
    Poly *w = wallminusx(a, "wall", POLY_WALL, 1000);
    wallminusx(a, "blocker", POLY_WALL, 500, 0, 100);
    prepare();
    addlight(0, 0, 0, 2000, 100);
    lightall();
    expectnode(w, 4, c.centre, c.rule);
    // d = trunc(sqrt(1000^2 + 900^2)) = 1345: 100 - 67 + 5.
    for (int k : {1, 3, 5, 7}) expectnode(w, k, {38, 0, 0, 0}, c.rule);
  }
}

// Sector a holds the light and, at x = 1000, portals into b; b has a wall at
// x = 3000 (d = 3000 from the light at the origin: 100 - 3000 * 100 / 4000 = 25).
TEST_F(LightMapTest, LightPassesOnlyThroughPortalsFacingIt) {
  struct {
    const char *rule;
    int portals;   // into b, each at another height
    bool facing;   // portals face the light
    Node farwall;  // b's wall, centre node
  } const cases[] = {
      {"through one portal", 1, true, {30, 0, 0, 0}},
      {"through two portals: lit twice", 2, true, {55, 0, 0, 0}},
      {"a portal turned away passes nothing", 1, false, {-1, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    fresh();
    Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
    Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
    for (int i = 0; i < c.portals; i++) {
      const int cy = i == 0 ? -1000 : 1000;
      if (c.facing) wallminusx(a, "b", POLY_PORTAL, 1000, cy, 500);
      else wallplusx(a, "b", POLY_PORTAL, 1000, cy, 500);
    }
    Poly *far = wallminusx(b, "far", POLY_WALL, 3000);
    wallplusx(b, "a", POLY_PORTAL, 1000, 0, 3000);
    prepare();
    addlight(0, 0, 0, 4000, 100);
    lightall();
    if (c.farwall.intensity < 0) {
      EXPECT_EQ(far->lightmap, nullptr) << c.rule;
    } else {
      expectnode(far, 4, c.farwall, c.rule);
      EXPECT_EQ(far->relight, 1) << c.rule;
    }
  }
}

// The light stands in the plane shared by a's portal into b and b's portal
// back into a: in front of both. Each sector is lit once, and the recursion ends.
TEST_F(LightMapTest, ALightInThePlaneOfAPortalAndItsTwinLightsEachSectorOnce) {
  Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
  Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
  Poly *near = wallplusx(a, "near", POLY_WALL, -1000);
  wallminusx(a, "b", POLY_PORTAL, 1000, 0, 3000);
  wallplusx(b, "a", POLY_PORTAL, 1000, 0, 3000);
  Poly *far = wallminusx(b, "far", POLY_WALL, 3000);
  prepare();
  addlight(1000, 0, 0, 3000, 100);
  ASSERT_EQ(insector(at(1000, 0, 0), model.curworld), a);
  lightall();
  // d = 2000 to each wall's centre: 100 - 66, over ambience 5.
  expectnode(near, 4, {39, 0, 0, 0}, "a's wall");
  expectnode(far, 4, {39, 0, 0, 0}, "b's wall");
}

// --- the moving light's spot ---------------------------------------------

constexpr uint8_t CLEAN = 100;  // a colour the spot never writes back

// Palette entries 0..63 are pure reds of that level and the rgb table picks
// the red level, so a touched texel reads as the light added to black; entry
// CLEAN and its neighbour are black too but never chosen.
class SpotTest : public LightMapTest {
 protected:
  void SetUp() override {
    LightMapTest::SetUp();
    std::memset(pictures.programpalette, 0, sizeof pictures.programpalette);
    for (int i = 0; i < 64; i++) pictures.programpalette[i * 3] = static_cast<uint8_t>(i);
    rgb.resize(RGBSIZE);
    for (int k = 0; k < RGBSIZE; k++) rgb[k] = static_cast<uint8_t>(k / 4096);
    tables.rgbtable = rgb.data();
    redlight();
  }
  // A fresh world and a moving light of full red.
  static void freshspot() {
    fresh();
    redlight();
  }
  static void redlight() { settings.lightr = 63, settings.lightg = 0, settings.lightb = 0; }
  void TearDown() override {
    tables.rgbtable = nullptr;
    LightMapTest::TearDown();
  }

  // The wall at x = 1000 with maps and a surface of side texels at level,
  // every texel CLEAN; the moving light 200 units in front of its centre
  // (w = 500 - 200 = 300).
  Poly *litwall(int texsize, int level, int side) {
    Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
    Poly *w = wallminusx(a, "wall", POLY_WALL, 1000);
    w->texsize = texsize;
    prepare();
    addlight(800, 0, 0, 500, 63);
    lightall();
    givesurface(w, level, side, CLEAN);
    return w;
  }

  static void givesurface(Poly *w, int level, int side, uint8_t fill) {
    freesurfaces(w);
    const size_t bytes = size_t(side + 5) * size_t(side + 5);
    w->store.surface = new uint8_t[bytes];
    std::memset(w->store.surface, fill, bytes);
    w->surfw = w->surfh = side;
    w->surflevel = level;
  }

  static uint8_t texel(const Poly *w, int x, int y) { return w->store.surface[y * w->surfw + x]; }

  // The touched square's first and last column along row y (-1 if none).
  static std::array<int, 2> touchedcolumns(const Poly *w, int y) {
    std::array<int, 2> span{-1, -1};
    for (int x = 0; x < w->surfw; x++)
      if (texel(w, x, y) != CLEAN) {
        if (span[0] < 0) span[0] = x;
        span[1] = x;
      }
    return span;
  }

  std::vector<uint8_t> rgb;
};

// w = 300, so the spot is 2 x 300 x texsize / 900 texels wide, centred on the
// light's foot point (the wall's centre, texel 900 x texsize / 900).
TEST_F(SpotTest, TheWorkedExampleSpotWidth) {
  struct {
    const char *rule;
    int texsize, level, side;
    int first, last;  // touched columns of the middle row
  } const cases[] = {
      {"texsize 900: 600 texels from 600", 900, 1, 1800, 600, 1199},
      {"texsize 450: 300 texels from 300", 450, 1, 900, 300, 599},
      {"texsize 900 at level 2: 300 surface texels from 300", 900, 2, 900, 300, 599},
  };
  for (const auto &c : cases) {
    freshspot();
    Poly *w = litwall(c.texsize, c.level, c.side);
    dynamiclight(0, model.curworld->sectors);
    const int middle = (c.first + c.last + 1) / 2;
    const auto span = touchedcolumns(w, middle);
    EXPECT_EQ(span[0], c.first) << c.rule;
    EXPECT_EQ(span[1], c.last) << c.rule;
    EXPECT_EQ(texel(w, middle, c.first - 1), CLEAN) << c.rule;
    EXPECT_NE(texel(w, middle, c.first), CLEAN) << c.rule;
    EXPECT_NE(texel(w, middle, c.last), CLEAN) << c.rule;
    EXPECT_EQ(texel(w, middle, c.last + 1), CLEAN) << c.rule;
    // At the middle sin^5 is 1 on both axes: amp = 300 x 63 / 500 = 37.8.
    EXPECT_EQ(texel(w, middle, middle), 37) << c.rule;
    // The first row and column of the square take sin 0: black, nothing added.
    EXPECT_EQ(texel(w, c.first, middle), 0) << c.rule;
    EXPECT_EQ(texel(w, middle, c.first), 0) << c.rule;
  }
}

// Every texel of the square takes the brightness of its own column and row:
// trunc(sin^5(column) x trunc(sin^5(row) x amp)), the sine taken at
// 1024 x (offset in the square) / diameter. The palette and the rgb table
// here make a touched texel read as its brightness.
TEST_F(SpotTest, EachTexelTakesItsOwnColumnsAndRowsBrightness) {
  auto sinefifth = [](int k, int diam) {
    const float s = float(trig.sintable[std::clamp(int(int64_t(k) * 1024 / diam), 0, 2047)]);
    return s * s * s * s * s;
  };
  for (const int level : {1, 2}) {
    freshspot();
    Poly *w = litwall(900, level, 1800 / level);
    dynamiclight(0, model.curworld->sectors);
    const SpotMark spot = w->store.spot;
    ASSERT_GT(spot.diam, 0);
    const SpotSquare c = spotsquare(w, spot);
    for (int y = c.ya; y < c.yb; y++) {
      const float rowamp = float(int32_t(std::trunc(sinefifth(y - spot.y0, spot.diam) * spot.amp)));
      for (int x = c.xa; x < c.xb; x++) {
        const int32_t m = int32_t(std::trunc(sinefifth(x - spot.x0, spot.diam) * rowamp));
        ASSERT_EQ(texel(w, x, y), std::clamp(m, 0, 63))
            << "level " << level << " column " << x << " row " << y;
      }
    }
  }
}

// The colours a spot looks up are kept for the next spots, and given up when
// what they are made of changes: each change below, made after a spot was
// painted without it, paints what a spot painted first with it paints.
TEST_F(SpotTest, ASpotAfterTheLightOrTheTablesChangedTakesTheNewColours) {
  using Change = void (*)(std::vector<uint8_t> &);
  struct {
    const char *what;
    Change change;
  } const cases[] = {
      {"the intensity", [](std::vector<uint8_t> &) { model.lights[0].intensity = 40; }},
      {"the light's red", [](std::vector<uint8_t> &) { settings.lightr = 30; }},
      {"the light's green", [](std::vector<uint8_t> &) { settings.lightg = 63; }},
      {"a palette entry", [](std::vector<uint8_t> &) { pictures.programpalette[CLEAN * 3] = 9; }},
      {"the rgb table's entries",
       [](std::vector<uint8_t> &t) {
         for (size_t k = 0; k < t.size(); k++) t[k] = uint8_t(63 - k / 4096);
       }},
  };
  // Red and green levels added: the green of the light shows too.
  std::vector<uint8_t> table(rgb.size());
  for (size_t k = 0; k < table.size(); k++)
    table[k] = uint8_t(std::min<size_t>(63, k / 4096 + k / 64 % 64));
  uint8_t palette[768];
  std::memcpy(palette, pictures.programpalette, sizeof palette);
  // A fresh wall with the spot painted on it, after the change if one is given.
  auto spotted = [&](Change change) {
    freshspot();
    std::copy(table.begin(), table.end(), rgb.begin());
    std::memcpy(pictures.programpalette, palette, sizeof palette);
    Poly *w = litwall(900, 1, 1800);
    if (change) change(rgb);
    dynamiclight(0, model.curworld->sectors);
    return std::vector<uint8_t>(w->store.surface, w->store.surface + 1800 * 1800);
  };
  for (const auto &c : cases) {
    const std::vector<uint8_t> first = spotted(c.change);  // the changed colours first
    const std::vector<uint8_t> unchanged = spotted(nullptr);
    ASSERT_NE(first, unchanged) << c.what << " changes the spot";
    EXPECT_EQ(spotted(c.change), first) << c.what;
  }
}

TEST_F(SpotTest, RowZeroAndColumnZeroAreNeverTouched) {
  Poly *w = litwall(900, 1, 1800);
  // Move the light to the wall's corner node (0, 0): the spot covers -300..299.
  model.lights[0].y = -900, model.lights[0].z = 900;
  dynamiclight(0, model.curworld->sectors);
  for (int k = 0; k < 400; k++) {
    EXPECT_EQ(texel(w, k, 0), CLEAN) << "row 0, column " << k;
    EXPECT_EQ(texel(w, 0, k), CLEAN) << "column 0, row " << k;
  }
  // Texel (1, 1) is the square's 302nd row and column: sin(513 x 3.1415 / 1024)^5
  // = 0.99998, so 37.8 gives 37 for the row and 36 for the texel.
  EXPECT_EQ(texel(w, 1, 1), 36);
  EXPECT_EQ(texel(w, 299, 299), 0) << "sin(1022 x 3.1415 / 1024)^5 is nearly 0";
  EXPECT_EQ(texel(w, 300, 299), CLEAN);
}

TEST_F(SpotTest, TheSurfaceIsRestoredBetweenFrames) {
  Poly *w = litwall(900, 1, 1800);
  dynamiclight(0, model.curworld->sectors);
  ASSERT_NE(texel(w, 900, 900), CLEAN);
  // Next frame the light has moved 400 units along the wall: the old spot is
  // gone, the new one stands 400 texels further on.
  model.lights[0].z = -400;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(touchedcolumns(w, 900), (std::array<int, 2>{1000, 1599}));
  EXPECT_EQ(texel(w, 700, 900), CLEAN);
  EXPECT_EQ(texel(w, 900, 700), CLEAN);
  // A light too far from the plane paints nothing and leaves the last spot.
  model.lights[0].x = -1000;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(touchedcolumns(w, 900), (std::array<int, 2>{1000, 1599}));
}

TEST_F(SpotTest, ARebuildAtAnotherLevelTakesAFreshCleanCopy) {
  Poly *w = litwall(900, 1, 1800);
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(w->store.cleanseen, 1);
  // The renderer rebuilt the surface at level 2 (every texel 101 now).
  givesurface(w, 2, 900, 101);
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(w->store.cleanseen, 2);
  EXPECT_EQ(w->store.clean[levelindex(2)][5 * 900 + 5], 101);
  EXPECT_EQ(texel(w, 5, 5), 101);
  EXPECT_EQ(texel(w, 450, 450), 37);
  // And the frame after, that copy is what comes back.
  model.lights[0].z = -400;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(texel(w, 450, 450), 101);
}

TEST_F(SpotTest, PolysItSkips) {
  struct {
    const char *rule;
    void (*change)(Poly *);
  } const cases[] = {
      {"no light maps", [](Poly *w) { freemaps(w); }},
      {"no surface yet", [](Poly *w) { freesurfaces(w); }},
      {"a light behind the poly", [](Poly *) { model.lights[0].x = 1200; }},
      {"the plane beyond the range", [](Poly *) { model.lights[0].x = 400; }},
      {"a mirror", [](Poly *w) { w->type = POLY_MIRROR_X; }},
      {"intensity 0", [](Poly *) { model.lights[0].intensity = 0; }},
  };
  for (const auto &c : cases) {
    freshspot();
    Poly *w = litwall(900, 1, 1800);
    c.change(w);
    dynamiclight(0, model.curworld->sectors);
    if (w->store.surface) {
      EXPECT_EQ(texel(w, 900, 900), CLEAN) << c.rule;
    }
    EXPECT_EQ(w->store.cleanseen, -1) << c.rule;
  }
  dynamiclight(0, nullptr);  // no sector: nothing
}

TEST_F(SpotTest, TheLightsColourThroughThePalette) {
  // Colour levels are added in proportion lightr / intensity and capped at 63.
  struct {
    const char *rule;
    int lightr, intensity, base;
    int want;
  } const cases[] = {
      {"full red", 63, 63, 0, 37},
      {"a third", 21, 63, 0, 12},  // 37 x 21 / 63
      {"capped at 63", 63, 63, 40, 63},
      // amp = 300 x 42 / 500 = 25.2; 25 x 63 / 42 = 37.
      {"in proportion to the light's own intensity", 63, 42, 0, 37},
  };
  for (const auto &c : cases) {
    freshspot();
    settings.lightr = c.lightr;
    Poly *w = litwall(900, 1, 1800);
    model.lights[0].intensity = c.intensity;
    w->store.surface[900 * 1800 + 900] = static_cast<uint8_t>(c.base);
    dynamiclight(0, model.curworld->sectors);
    EXPECT_EQ(texel(w, 900, 900), c.want) << c.rule;
  }
}

// Each channel of the spot takes its own component of the light's colour:
// the rgb table here gives back one component of its target, and the three
// components differ, so a channel taken from another's component shows.
TEST_F(SpotTest, EachChannelTakesItsOwnComponentOfTheLightsColour) {
  const struct {
    const char *channel;
    int shift;  // of the component in an rgb table index
    int want;
  } cases[] = {
      {"red", 12, 12},   // 37 x 21 / 63
      {"green", 6, 37},  // 37 x 63 / 63
      {"blue", 0, 24},   // 37 x 42 / 63
  };
  for (const auto &c : cases) {
    for (int k = 0; k < RGBSIZE; k++) rgb[k] = static_cast<uint8_t>((k >> c.shift) & 63);
    freshspot();
    settings.lightr = 21, settings.lightg = 63, settings.lightb = 42;
    Poly *w = litwall(900, 1, 1800);
    w->store.surface[900 * 1800 + 900] = 0;
    dynamiclight(0, model.curworld->sectors);
    EXPECT_EQ(texel(w, 900, 900), c.want) << c.channel;
  }
}

// The wall's surface built by the renderer from its light maps: a black
// texture shaded to colours 64 and up, reds of half the light level, which
// the rgb table gives back as colours below 64: every texel the spot touches
// changes, even where it adds nothing.
class BuiltSpotTest : public SpotTest {
 protected:
  void SetUp() override {
    SpotTest::SetUp();
    sheet.assign(size_t(TEXTURECOUNT) * TEXTURESIZE, 0);
    shade.resize(256 * 128);
    for (int k = 0; k < 256 * 128; k++) shade[k] = static_cast<uint8_t>(64 + k % 128 / 2);
    for (int i = 64; i < 128; i++) pictures.programpalette[i * 3] = static_cast<uint8_t>(i - 64);
    pictures.texturesheet = sheet.data();
    tables.shadetable = shade.data();
    resetsurfacememory();
  }
  void TearDown() override {
    SpotTest::TearDown();
    EXPECT_EQ(surfacememory.bytes, 0) << "every surface counted in is counted out";
    pictures.texturesheet = nullptr;
    tables.shadetable = nullptr;
  }
  Poly *builtwall() {
    Poly *w = litwall(900, 1, 1800);
    freesurfaces(w);
    buildsurface(w, 1);
    return w;
  }
  static std::vector<uint8_t> bytes(const Poly *w) {
    return std::vector<uint8_t>(w->store.surface, w->store.surface + surfacesize(w, w->surflevel));
  }
  // The same wall's surface built afresh at level, without a spot.
  std::vector<uint8_t> clean(Poly *w, int level) {
    std::vector<uint8_t> out;
    Poly twin = *w;
    twin.store = SurfaceStore{};
    twin.relight = 0;
    buildsurface(&twin, level);
    out = bytes(&twin);
    freesurfaces(&twin);
    return out;
  }
  std::vector<uint8_t> sheet, shade;
};

// The bytes the store counts are the bytes its polys hold, through level
// changes that make the spot take a new copy, and for a surface handed in
// from outside, which joins the store when the spot first cleans it.
size_t heldbytes(const Poly *w) {
  size_t held = 0;
  for (size_t b : w->store.spottedbytes) held += b;
  for (size_t b : w->store.bytes) held += b;
  return held;
}

TEST_F(BuiltSpotTest, TheStoreCountsWhatItHolds) {
  Poly *w = builtwall();
  struct Step {
    const char *what;
    int level;  // 0: no rebuild
    bool spot;
  } const steps[] = {
      {"the spot on level 1", 0, true},
      {"level 2", 2, false},
      {"the spot's copy at level 2", 0, true},
      {"back to level 1", 1, false},
      {"the spot's copy at level 1 again", 0, true},
      {"level 4 with the spot", 4, true},
  };
  for (const Step &step : steps) {
    if (step.level) buildsurface(w, step.level);
    if (step.spot) dynamiclight(0, model.curworld->sectors);
    EXPECT_EQ(surfacememory.bytes, int64_t(heldbytes(w))) << step.what;
    EXPECT_GT(w->store.spottedbytes[w->store.spotcopy], 0u) << step.what;
  }
  const size_t side = 1800 + 5;
  // Handed in at a level the store still keeps a clean surface of: the kept
  // one goes, the handed one takes its place.
  uint8_t *handed = new uint8_t[side * side];
  std::memset(handed, CLEAN, side * side);
  w->store.surface = handed;
  w->surfw = w->surfh = 1800;
  w->surflevel = 1;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(w->store.clean[levelindex(1)], handed);
  EXPECT_EQ(surfacememory.bytes, int64_t(heldbytes(w))) << "handed in over a kept level";
  givesurface(w, 1, 1800, CLEAN);
  EXPECT_EQ(surfacememory.bytes, 0) << "handed in, not yet the store's";
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(w->store.bytes[levelindex(1)], side * side);
  EXPECT_EQ(surfacememory.bytes, int64_t(heldbytes(w))) << "counted once it joins";
  freesurfaces(w);
}

// The spot paints the copy it did not paint last: the frame before, still
// being filled from the other copy, sees that copy unchanged, also when the
// poly had a frame without the spot in between.
TEST_F(BuiltSpotTest, TheNextSpotLeavesTheCopyTheFrameBeforeDrawsFrom) {
  Poly *w = builtwall();
  dynamiclight(0, model.curworld->sectors);
  const uint8_t *first = w->store.surface;
  const std::vector<uint8_t> firstbytes = bytes(w);
  model.lights[0].z = -150;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_NE(w->store.surface, first);
  EXPECT_EQ(std::vector<uint8_t>(first, first + firstbytes.size()), firstbytes);
  const uint8_t *second = w->store.surface;
  const std::vector<uint8_t> secondbytes = bytes(w);
  dynamiclight(0, nullptr);  // a frame in which the light is in no sector
  EXPECT_EQ(w->store.surface, second);
  model.lights[0].z = 150;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(w->store.surface, first) << "the copies take turns";
  EXPECT_EQ(std::vector<uint8_t>(second, second + secondbytes.size()), secondbytes)
      << "the copy the frame without the spot drew from";
}

TEST_F(BuiltSpotTest, TheSpotIsLostForAFrameWhenTheLevelChanges) {
  Poly *w = builtwall();
  dynamiclight(0, model.curworld->sectors);
  const std::vector<uint8_t> spotted = bytes(w);
  ASSERT_NE(spotted, clean(w, 1));
  buildsurface(w, 2);
  EXPECT_EQ(bytes(w), clean(w, 2)) << "the kept level 2 is clean";
  buildsurface(w, 1);
  EXPECT_EQ(bytes(w), clean(w, 1)) << "back at level 1 in the same frame: no spot";
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(bytes(w), spotted) << "the next frame paints it again";
  buildsurface(w, 1);
  EXPECT_EQ(bytes(w), spotted) << "and the same level keeps it";
}

TEST_F(BuiltSpotTest, AMovingSpotLeavesWhatOnePaintOfItsLastPlaceLeaves) {
  struct Place {
    int x, z;
  };
  const Place places[] = {{800, 0}, {800, -150}, {700, -151}, {900, 300}, {600, 310}, {850, 0}};
  Poly *w = builtwall();
  for (const Place &p : places) {
    model.lights[0].x = p.x, model.lights[0].z = p.z;
    dynamiclight(0, model.curworld->sectors);
  }
  const std::vector<uint8_t> moved = bytes(w);
  freshspot();
  w = builtwall();
  model.lights[0].x = places[5].x, model.lights[0].z = places[5].z;
  dynamiclight(0, model.curworld->sectors);
  EXPECT_EQ(moved, bytes(w)) << "every earlier spot is wiped out";
}

// A wall not drawn for a while loses its surface to the budget (1 MB, the
// wall's surface 3.2 MB); what it is drawn with afterwards is what it would
// have been drawn with had nothing been freed.
TEST_F(BuiltSpotTest, AFreedSurfaceIsMadeAgainWithTheSpotItHad) {
  struct {
    const char *rule;
    void (*whilefreed)();
  } const cases[] = {
      {"the spot it had", [] {}},
      {"the light moved along the wall",
       [] {
         model.lights[0].z = -400;
         dynamiclight(0, model.curworld->sectors);
       }},
      {"a light too far from the plane leaves the last spot",
       [] {
         model.lights[0].x = -1000;
         dynamiclight(0, model.curworld->sectors);
       }},
      {"the light past the wall's edge takes the spot away",
       [] {
         model.lights[0].z = 3000;
         dynamiclight(0, model.curworld->sectors);
       }},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> drawn[2];
    for (int budget : {0, 1}) {
      freshspot();
      resetsurfacememory();
      settings.surfacebudget = budget;
      Poly *w = builtwall();
      dynamiclight(0, model.curworld->sectors);
      for (int f = 0; f < 20; f++) agesurfaces();
      EXPECT_EQ(w->store.freed, budget == 1) << c.rule;
      c.whilefreed();
      buildsurface(w, 1);
      drawn[budget] = bytes(w);
    }
    EXPECT_EQ(drawn[1], drawn[0]) << c.rule;
  }
}

}  // namespace
