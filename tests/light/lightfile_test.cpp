/*
 * Checks the light map file byte by byte, then saves and loads a lit world through it, and last
 * feeds the loader files that are damaged, missing or made for another world. Tests build a small
 * world in the global model, write it with writelightfile or savelightfile, and look at the bytes,
 * the maps or the message the run ended with. In the file each sector gives a count of all its
 * polys, followed by grid width, grid height and four maps for its plain and see-through polys
 * only. litrooms and everymap serve the tests that need computed light.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "light/lightfile.h"
#include "light/lightworld.h"
#include "support/expectexit.h"
#include "support/reset.h"
#include "support/tempdir.h"

namespace {

using namespace lightworld;
using testworld::fresh;
using testworld::sector;

const std::string MISMATCH =
    "Compiled world file does not correspond to current world, recompile it with saveworld "
    "file option!!!";

// Puts four bytes together lowest first, whatever the byte order of the machine. The step through
// uint8_t keeps a byte of 128 or more from spreading its sign over the higher bits. The caller
// must know that offset + 3 is inside the string.
int32_t int32at(const std::string &bytes, size_t offset) {
  uint32_t v = 0;
  for (int k = 0; k < 4; k++) v |= uint32_t(uint8_t(bytes[offset + k])) << (8 * k);
  return static_cast<int32_t>(v);
}

// Maps of gu x gv filled with one value each, so every byte says which map it is.
void givemaps(Poly *p, int gu, int gv, uint8_t intensity, uint8_t r, uint8_t g, uint8_t b) {
  // allocatemaps is handed no size, so the grid has to be in the poly before the call. It fills
  // the intensity map itself; the three colour maps are overwritten below.
  p->gridu = gu, p->gridv = gv;
  allocatemaps(p, intensity);
  const size_t n = size_t(gu) * gv;
  std::memset(p->lmr, r, n);
  std::memset(p->lmg, g, n);
  std::memset(p->lmb, b, n);
}

// The world and the settings are global, so they are set up before and reset after each test.
// googletest makes a new fixture object per test, so each one also has its own TempDir.
class LightFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { resetengine(); }
  TempDir dir;
};

// Two sectors: the first with 4 plain polys of 16 x 16 and a portal, the
// second with 2 see-through polys of 8 x 8 and a plain wall of the second kind.
TEST_F(LightFileTest, TheTwoSectorExampleIs4664Bytes) {
  Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
  Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
  for (int i = 0; i < 4; i++)
    givemaps(wallminusx(a, "w", POLY_WALL, -900 + 100 * i), 16, 16, 10 + i, 1, 2, 3);
  // The portal has maps too, full of 99, so writing them by mistake would change the size and
  // shift everything after them.
  givemaps(wallminusx(a, "b", POLY_PORTAL, 1000), 16, 16, 99, 99, 99, 99);
  givemaps(wallminusx(b, "glass", POLY_SEETHROUGH, 2000), 8, 8, 20, 4, 5, 6);
  // Standing between the two glass polys, this wall adds to the count but leaves no gap: the
  // second record starts at 4136 + 264 = 4400.
  wallminusx(b, "solid", POLY_WALL2, 2500);
  givemaps(wallminusx(b, "glass", POLY_SEETHROUGH, 3000), 8, 8, 21, 7, 8, 9);
  const std::string file = dir.file("two.alm");
  ASSERT_TRUE(writelightfile(file.c_str()));
  const std::string bytes = readfile(file);
  // The first sector takes 4 + 4 x 1032 = 4132 bytes, the second 4 + 2 x 264 = 532, together 4664.
  ASSERT_EQ(bytes.size(), 4u + 4 * (8 + 4 * 256) + 4 + 2 * (8 + 4 * 64));
  ASSERT_EQ(bytes.size(), 4664u);
  // First sector: its count of 5, then four records of 8 + 1024 bytes.
  EXPECT_EQ(int32at(bytes, 0), 5);
  for (int i = 0; i < 4; i++) {
    const size_t at = 4 + size_t(i) * 1032;
    EXPECT_EQ(int32at(bytes, at), 16);
    EXPECT_EQ(int32at(bytes, at + 4), 16);
    EXPECT_EQ(uint8_t(bytes[at + 8]), 10 + i) << "intensity first";
    EXPECT_EQ(uint8_t(bytes[at + 8 + 255]), 10 + i);
    EXPECT_EQ(uint8_t(bytes[at + 8 + 256]), 1) << "then red";
    EXPECT_EQ(uint8_t(bytes[at + 8 + 512]), 2) << "then green";
    EXPECT_EQ(uint8_t(bytes[at + 8 + 1023]), 3) << "then blue";
  }
  // Second sector at 4132: its count of 3, two records of 8 + 256 bytes.
  EXPECT_EQ(int32at(bytes, 4132), 3);
  EXPECT_EQ(int32at(bytes, 4136), 8);
  EXPECT_EQ(int32at(bytes, 4140), 8);
  EXPECT_EQ(uint8_t(bytes[4144]), 20);
  EXPECT_EQ(uint8_t(bytes[4144 + 64]), 4);
  EXPECT_EQ(uint8_t(bytes[4144 + 255]), 6);
  EXPECT_EQ(int32at(bytes, 4400), 8);
  EXPECT_EQ(uint8_t(bytes[4408]), 21);
  EXPECT_EQ(uint8_t(bytes[4663]), 9);
}

TEST_F(LightFileTest, PortalsAndSecondKindWallsOnlyWriteTheCounts) {
  Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
  Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
  // A sector without polys still writes its count of 0, which keeps the file in step with the
  // sector list.
  sector("empty", 7000, -5000, -5000, 8000, 5000, 5000);
  givemaps(wallminusx(a, "b", POLY_PORTAL, 1000), 4, 4, 1, 1, 1, 1);
  wallminusx(a, "x", POLY_WALL2, 0);
  wallplusx(b, "a", POLY_PORTAL, 1000);
  const std::string file = dir.file("p.alm");
  ASSERT_TRUE(writelightfile(file.c_str()));
  const std::string bytes = readfile(file);
  ASSERT_EQ(bytes.size(), 12u) << "4 bytes a sector";
  EXPECT_EQ(int32at(bytes, 0), 2);
  EXPECT_EQ(int32at(bytes, 4), 1);
  EXPECT_EQ(int32at(bytes, 8), 0);
}

TEST_F(LightFileTest, APolyWithoutMapsIsSavedAsAmbienceAndNoColour) {
  settings.ambience = 9;
  Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
  Poly *p = wallminusx(a, "w", POLY_SEETHROUGH, 0);
  p->gridu = 2, p->gridv = 3;
  const std::string file = dir.file("a.alm");
  ASSERT_TRUE(writelightfile(file.c_str()));
  // The length 12 is needed because the literal holds zero bytes and would otherwise end after the
  // first byte. A grid of 2 x 3 has 6 nodes: 6 bytes of intensity 9, then 3 x 6 = 18 zero bytes of
  // colour.
  const std::string want =
      std::string("\1\0\0\0\2\0\0\0\3\0\0\0", 12) + std::string(6, '\x09') + std::string(18, '\0');
  EXPECT_EQ(readfile(file), want);
}

// A lit two-room world: a light in each room, one shining through the portal.
void litrooms() {
  Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
  Sector *b = sector("b", 1000, -5000, -5000, 6000, 5000, 5000);
  wallplusx(a, "back", POLY_WALL, -2000);
  wallminusx(a, "b", POLY_PORTAL, 1000, 0, 2000);
  Poly *far = wallminusx(b, "far", POLY_SEETHROUGH, 3000);
  // Width and height differ here, giving 20 nodes a map, and the poly is see-through, so both
  // saved types occur in this world.
  far->gridu = 5, far->gridv = 4;
  wallplusx(b, "a", POLY_PORTAL, 1000, 0, 2000);
  prepare();
  addlight(0, 300, -200, 4000, 90, 30, 10, 50);
  addlight(2000, -100, 400, 1500, 60, 63, 0, 20);
  lightall();
}

// Copies the maps by value, so the result outlives freemaps. The polys it reads must have their
// maps.
std::vector<std::vector<uint8_t>> everymap() {
  std::vector<std::vector<uint8_t>> maps;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      // Portals can have maps as well, but the file does not keep them, so they would not come
      // back after a load.
      if (p->type != POLY_WALL && p->type != POLY_SEETHROUGH) continue;
      const size_t n = size_t(p->gridu) * p->gridv;
      for (const uint8_t *m : {p->lightmap, p->lmr, p->lmg, p->lmb}) maps.emplace_back(m, m + n);
    }
  return maps;
}

TEST_F(LightFileTest, SavingThenLoadingGivesIdenticalMaps) {
  litrooms();
  const auto computed = everymap();
  const std::string file = dir.file("rooms.alm");
  // savelightfile ends the run even when it succeeds, so its message is the sign of success;
  // writelightfile returns a result instead.
  ASSERT_EQ(exitmessage([&] { savelightfile(file.c_str()); }), "Done saving world!!!");
  // With every map freed, what is compared below can only have come from the file.
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) freemaps(p);
  // A refused load leaves maps missing: stop before reading them.
  ASSERT_EQ(exitmessage([&] { loadlightfile(file.c_str()); }), "<no exit>");
  EXPECT_EQ(everymap(), computed);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(LightFileTest, AFileThatDoesNotFitTheWorldIsRefused) {
  // Offsets 0, 4 and 8 are the low bytes of the first sector's poly count and of its first wall's
  // grid width and height. The count goes from 2 to 9, for example.
  struct {
    const char *rule;
    void (*change)(std::string &bytes);
  } const cases[] = {
      {"a poly count changed", [](std::string &b) { b[0] = 9; }},
      {"a grid width changed", [](std::string &b) { b[4] = 7; }},
      {"a grid height changed", [](std::string &b) { b[8] = 7; }},
      {"the file ends early", [](std::string &b) { b.pop_back(); }},
      {"the file ends inside a count", [](std::string &b) { b.resize(2); }},
      {"an empty file", [](std::string &b) { b.clear(); }},
      {"the file goes on after the world", [](std::string &b) { b.push_back('\0'); }},
  };
  for (const auto &c : cases) {
    // World and file are made anew for each case, so neither a changed byte nor a refused load
    // carries over into the next.
    fresh();
    litrooms();
    const std::string file = dir.file("rooms.alm");
    ASSERT_TRUE(writelightfile(file.c_str()));
    std::string bytes = readfile(file);
    c.change(bytes);
    dir.write("rooms.alm", bytes);
    EXPECT_EQ(exitmessage([&] { loadlightfile(file.c_str()); }), MISMATCH) << c.rule;
  }
}

// A file made for the same world but with a grid one row shorter: every
// count fits, only the height tells.
TEST_F(LightFileTest, AFileForAnotherGridHeightIsRefused) {
  Sector *a = sector("a", -5000, -5000, -5000, 1000, 5000, 5000);
  wallminusx(a, "w", POLY_WALL, 0);
  // One poly, width 3, height 2 and 4 x 6 = 24 map bytes: the file is complete by its own header,
  // so its length does not give it away.
  const std::string file =
      dir.write("h.alm", std::string("\1\0\0\0\3\0\0\0\2\0\0\0", 12) + std::string(24, '\5'));
  EXPECT_EQ(exitmessage([&] { loadlightfile(file.c_str()); }), MISMATCH);
}

TEST_F(LightFileTest, AChangedWorldIsRefused) {
  litrooms();
  const std::string file = dir.file("rooms.alm");
  ASSERT_TRUE(writelightfile(file.c_str()));
  // The file holds a count of 2 for the first sector, while the world now has 3 polys there.
  wallminusx(model.curworld->sectors, "extra", POLY_WALL, 500);
  EXPECT_EQ(exitmessage([&] { loadlightfile(file.c_str()); }), MISMATCH);
}

TEST_F(LightFileTest, MissingAndUnwritableFiles) {
  litrooms();
  EXPECT_EQ(exitmessage([&] { loadlightfile(dir.file("none.alm").c_str()); }),
            "Cannot load alm file, recompile it with savefile option!!!");
  EXPECT_EQ(exitmessage([&] { savelightfile(dir.file("no/such/folder.alm").c_str()); }),
            "Cannot save alm file!!!");
}

TEST_F(LightFileTest, AFailedSaveLeavesTheOldFileWhole) {
  litrooms();
  const std::string file = dir.write("rooms.alm", "old contents");
  // The temporary name is taken by a folder, so the save cannot even start.
  std::filesystem::create_directory(file + ".tmp");
  EXPECT_EQ(exitmessage([&] { savelightfile(file.c_str()); }), "Cannot save alm file!!!");
  // The failed save must not have opened or shortened the target itself.
  EXPECT_EQ(readfile(file), "old contents");
}

}  // namespace
