#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "light/lightcompile.h"
#include "light/lightstep.h"
#include "light/lightworld.h"
#include "light/plainlight.h"
#include "platform/headless.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "world/loader.h"

namespace {

using namespace lightworld;
using testworld::fresh;
using testworld::sector;

// Every poly of every sector in order: whether it has maps, the four maps and
// its relight flag, all in one string of bytes.
std::string everymapbyte() {
  std::string bytes;
  for (const Sector *s = model.curworld->sectors; s; s = s->next)
    for (const Poly *p = s->polys; p; p = p->next) {
      bytes.push_back(p->lightmap ? 'M' : '-');
      bytes.push_back(static_cast<char>(p->relight));
      if (!p->lightmap) continue;
      const size_t n = size_t(p->gridu) * p->gridv;
      for (const uint8_t *m : {p->lightmap, p->lmr, p->lmg, p->lmb})
        bytes.append(reinterpret_cast<const char *>(m), n);
    }
  return bytes;
}

// Where two runs' bytes first differ, for the failure message.
std::string firstdifference(const std::string &a, const std::string &b) {
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t k = 0; k < a.size(); k++)
    if (a[k] != b[k]) return "byte " + std::to_string(k);
  return "none";
}

void loadlikestartup(const std::string &file) {
  fresh();
  resetengine();
  model.viewpoint = at(0, -400, 0);
  loadworld(file.c_str());
  prepare();
}

std::string compiled(int threads) {
  LightCompiler how;
  how.threads = threads;
  compilelights(how);
  return everymapbyte();
}

struct WorldCase {
  const char *file;
  int shadows;
};

class EveryMapByte : public testing::TestWithParam<WorldCase> {
 protected:
  void SetUp() override { platform::headless::reset(); }
  void TearDown() override { resetengine(); }
};

// The compiler on any number of threads, and lightsector taking the lights
// one after another, give every map byte (and every relight flag) of the
// plain order.
TEST_P(EveryMapByte, OfBothDemoWorldsEqualsTheOneThreadOrder) {
  const std::string file = std::string(OSTREL_DATA) + "/" + GetParam().file;
  ASSERT_EQ(exitmessage([&] { loadlikestartup(file); }), "<no exit>");
  settings.calctruelight = GetParam().shadows;
  plainlight::lightall();
  const std::string reference = everymapbyte();
  ASSERT_GT(reference.size(), 10000u) << "the world is lit at all";
  loadlikestartup(file);
  settings.calctruelight = GetParam().shadows;
  lightallsectors();
  EXPECT_TRUE(everymapbyte() == reference)
      << "lightsector: first difference at " << firstdifference(everymapbyte(), reference);
  for (const int threads : {1, 2, 5, 15}) {
    loadlikestartup(file);
    settings.calctruelight = GetParam().shadows;
    const std::string bytes = compiled(threads);
    EXPECT_TRUE(bytes == reference)
        << threads << " threads: first difference at " << firstdifference(bytes, reference);
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, EveryMapByte,
                         testing::Values(WorldCase{"world.txt", 0}, WorldCase{"world.txt", 1},
                                         WorldCase{"bench-world.txt", 0},
                                         WorldCase{"bench-world.txt", 1}),
                         [](const testing::TestParamInfo<WorldCase> &testcase) {
                           return std::string(testcase.param.file[0] == 'w' ? "demo" : "bench") +
                                  (testcase.param.shadows ? "_shadows" : "_plain");
                         });

class LightCompilerTest : public testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { resetengine(); }
};

// The small worlds of the light map tables, where order matters most: a
// room lit twice through two portals, a light in the plane of a portal and
// its twin, sums clamped between passes, a blocked node.
TEST_F(LightCompilerTest, TheSmallWorldsEqualTheOneThreadOrder) {
  struct {
    const char *rule;
    void (*build)();
  } const cases[] = {
      {"two portals into one room",
       [] {
         Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
         Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
         wallminusx(a, "b", POLY_PORTAL, 1000, -1000, 500);
         wallminusx(a, "b", POLY_PORTAL, 1000, 1000, 500);
         wallminusx(b, "far", POLY_WALL, 3000);
         wallplusx(b, "a", POLY_PORTAL, 1000, 0, 3000);
         addlight(0, 0, 0, 4000, 100, 60, 30, 10);
         addlight(2000, 300, 0, 4000, 100, 10, 30, 60);
       }},
      {"a light in the plane of a portal and its twin",
       [] {
         Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
         Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
         wallplusx(a, "near", POLY_WALL, -1000);
         wallminusx(a, "b", POLY_PORTAL, 1000, 0, 3000);
         wallplusx(b, "a", POLY_PORTAL, 1000, 0, 3000);
         wallminusx(b, "far", POLY_WALL, 3000);
         addlight(1000, 0, 0, 3000, 100);
         addlight(500, 0, 0, 3000, 100);
       }},
      {"a portal turned away from the light",
       [] {
         Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
         Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
         wallplusx(a, "b", POLY_PORTAL, 1000, 0, 500);
         wallminusx(b, "far", POLY_WALL, 3000);
         addlight(0, 0, 0, 4000, 100);
       }},
      {"three bright lights clamped after each pass",
       [] {
         Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
         wallminusx(a, "wall", POLY_WALL, 1000);
         for (int i = 0; i < 3; i++) addlight(1000 - 300 * i, 100 * i, 0, 2000, 127, 63, 40, 20);
       }},
      {"a blocked node",
       [] {
         settings.calctruelight = 1;
         Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
         wallminusx(a, "wall", POLY_WALL, 1000);
         wallminusx(a, "blocker", POLY_WALL, 500, 0, 100);
         addlight(0, 0, 0, 2000, 100);
       }},
  };
  for (const auto &c : cases) {
    fresh();
    c.build();
    prepare();
    const int calctruelight = settings.calctruelight;
    plainlight::lightall();
    const std::string reference = everymapbyte();
    for (const int threads : {0, 1, 3}) {
      fresh();
      c.build();
      prepare();
      settings.calctruelight = calctruelight;
      if (threads == 0) {
        lightall();
        EXPECT_EQ(everymapbyte(), reference) << c.rule << ", lightsector";
        continue;
      }
      EXPECT_EQ(compiled(threads), reference) << c.rule << ", " << threads << " threads";
    }
  }
}

TEST_F(LightCompilerTest, EachLightIsAnnouncedOnceInOrder) {
  Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
  wallminusx(a, "wall", POLY_WALL, 1000);
  for (int i = 0; i < 7; i++) addlight(100 * i, 0, 0, 2000, 10);
  addlight(90000, 0, 0, 2000, 10);  // in no sector
  prepare();
  std::vector<int> announced;
  LightCompiler how;
  how.threads = 4;
  how.onlight = [&](int light) { announced.push_back(light); };
  compilelights(how);
  EXPECT_EQ(announced, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// A shadow line through more sectors than the limit ends the run on a
// worker thread; the message reaches the caller as the one-thread run's does.
// The light's own sector holds a wall far beyond 70 thin sectors chained by
// portals, so the lines to the wall's nodes pass all of them.
TEST_F(LightCompilerTest, AnEndingOnAWorkerReachesTheCaller) {
  const auto corridor = [] {
    settings.calctruelight = 1;
    Sector *first = nullptr;
    for (int i = 0; i < 70; i++) {
      const std::string name = "slice" + std::to_string(i);
      Sector *s = sector(name.c_str(), -5000, -5000, 10 * i, 5000, 5000, 10 * i + 10);
      if (!first) first = s;
      const std::string next = "slice" + std::to_string(i + 1);
      if (i + 1 < 70) testworld::facingminusz(s, next.c_str(), POLY_PORTAL, 10 * i + 10, 3000);
    }
    testworld::facingminusz(first, "far wall", POLY_WALL, 690);
    prepare();
    addlight(0, 0, 5, 5000, 100);
  };
  corridor();
  const std::string reference = exitmessage([] { plainlight::lightall(); });
  EXPECT_EQ(reference, "(raysector) shadow line passed through more than 64 sectors");
  fresh();
  corridor();
  EXPECT_EQ(exitmessage([] { compiled(4); }), reference);
  fresh();
  corridor();
  EXPECT_EQ(exitmessage([] { lightall(); }), reference) << "lightsector";
}

// A light outside every sector sent into a sector with shadows on ends the run
// as the plain order's first shadow line does; without shadows it lights.
TEST_F(LightCompilerTest, AHomelessLightWithShadowsEndsTheRunAsThePlainOrderDoes) {
  for (const int shadows : {1, 0}) {
    std::string endings[2], maps[2];
    for (int k = 0; k < 2; k++) {
      fresh();
      settings.calctruelight = shadows;
      Sector *a = sector("a", -5000, -5000, -5000, 2000, 5000, 5000);
      wallminusx(a, "wall", POLY_WALL, 1000);
      prepare();
      addlight(-9000, 0, 0, 20000, 100);
      endings[k] = exitmessage([&] {
        if (k == 0) {
          std::vector<const Sector *> active;
          plainlight::lightpass(0, a, active);
        } else {
          lightsector(0, a);
        }
      });
      maps[k] = everymapbyte();
    }
    EXPECT_EQ(endings[1], endings[0]) << "shadows " << shadows;
    EXPECT_EQ(maps[1], maps[0]) << "shadows " << shadows;
  }
}

}  // namespace
