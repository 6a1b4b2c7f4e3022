/*
 * Checks the colour tables from the arithmetic up to the finished files. Small hand-made palettes
 * pin down the nearest-colour search and the target colour of single entries; then whole tables
 * from the fast search are compared with those of the plain one, which serves as the reference.
 * The later tests work in a folder of their own and cover loading the three table files, the state
 * that loading resets, and the runs that make, paint and save a table. The palette is shared
 * global state that the computed tables depend on, so a test that computes tables sets or loads it
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/loadtables.h"
#include "core/construct.h"
#include "core/settings.h"
#include "core/trig.h"
#include "core/world.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "raster/raster.h"
#include "support/expectexit.h"
#include "video/pcxfiles.h"
#include "viewer/viewer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One palette slot and its colour, with channels in the palette's 0 to 63 range.
struct Entry {
  int index, r, g, b;
};

// Every entry is fill, then the listed entries are set.
void setpalette(std::initializer_list<Entry> entries, Entry fill = {0, 63, 63, 63}) {
  // The index in fill is not read; its colour goes to all 256 slots. The default leaves unlisted
  // slots white, far from the dark colours under test.
  for (int i = 0; i < 256; i++) {
    pictures.programpalette[i * 3] = static_cast<uint8_t>(fill.r);
    pictures.programpalette[i * 3 + 1] = static_cast<uint8_t>(fill.g);
    pictures.programpalette[i * 3 + 2] = static_cast<uint8_t>(fill.b);
  }
  // Runs after the fill, so listed colours win, and of two entries with the same index the later
  // one stays.
  for (const Entry &e : entries) {
    pictures.programpalette[e.index * 3] = static_cast<uint8_t>(e.r);
    pictures.programpalette[e.index * 3 + 1] = static_cast<uint8_t>(e.g);
    pictures.programpalette[e.index * 3 + 2] = static_cast<uint8_t>(e.b);
  }
}

TEST(NearestColour, SmallestDistanceAndTheLowestIndexOnATie) {
  // Slots 3 and 9 lie 2 above and 2 below slot 7 in blue, so a target one step away from 7 is
  // equally far from two slots. Slots 5 and 20 are identical. Slot 0 is black, which makes slot 1
  // the first white one.
  setpalette({{7, 10, 10, 10},
              {3, 10, 10, 12},
              {9, 10, 10, 8},
              {20, 30, 30, 30},
              {5, 30, 30, 30},
              {0, 0, 0, 0}});
  // Traced: (10, 10, 11) is 1 from slot 7 and 1 from slot 3, and 3 is lower. (64, 64, 64) is one
  // step per channel beyond white, equally far from all the white slots, so the first of them, 1,
  // is expected.
  struct Case {
    const char *rule;
    int r, g, b, expected;
  } const cases[] = {
      {"an exact entry", 10, 10, 10, 7},
      {"tie between 3 and 7 goes to 3", 10, 10, 11, 3},
      {"tie between 7 and 9 goes to 7", 10, 10, 9, 7},
      {"duplicates: the lower index", 30, 30, 30, 5},
      {"targets may pass 63", 64, 64, 64, 1},
      {"black", 0, 0, 1, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(nearestcolour(c.r, c.g, c.b), c.expected) << c.rule;
}

TEST(TableTargets, ShadeMixAndRgbTargets) {
  setpalette({{1, 40, 20, 0}, {2, 63, 10, 0}, {3, 0, 50, 20}});
  // Entry numbers are colour * 128 + level for shade, first * 256 + second for mix, and red * 4096
  // + green * 64 + blue for rgb. The expected shades above level 63 fit c + (64 - c) * (level -
  // 63) / 64, truncated: at level 96 the channel 40 gives 40 + 24 * 33 / 64 = 52. In a mix the two
  // parts are truncated before they are added: 63 with itself is 44 + 18 = 62.
  struct Case {
    const char *rule;
    TableKind kind;
    int entry;
    Target expected;
  } const cases[] = {
      {"shade level 0 is black", TableKind::Shade, 1 * 128 + 0, {0, 0, 0}},
      {"shade level 32 halves", TableKind::Shade, 1 * 128 + 32, {20, 10, 0}},
      {"shade level 63 truncates", TableKind::Shade, 1 * 128 + 63, {39, 19, 0}},
      {"shade level 64 nudges up by at most 1", TableKind::Shade, 1 * 128 + 64, {40, 20, 1}},
      {"shade level 96 blends toward 64", TableKind::Shade, 1 * 128 + 96, {52, 42, 33}},
      {"shade level 127 reaches 64", TableKind::Shade, 1 * 128 + 127, {64, 64, 64}},
      {"mix of a colour with itself loses the truncations",
       TableKind::Mix,
       2 * 256 + 2,
       {62, 10, 0}},
      {"mix is 70 of the first and 30 of the second", TableKind::Mix, 2 * 256 + 3, {44, 22, 6}},
      {"rgb: red slowest, blue fastest", TableKind::Rgb, 1 * 4096 + 2 * 64 + 3, {1, 2, 3}},
      {"rgb: the last entry", TableKind::Rgb, RGBSIZE - 1, {63, 63, 63}},
  };
  for (const Case &c : cases) {
    const Target t = tabletarget(c.kind, c.entry);
    EXPECT_EQ(t.r, c.expected.r) << c.rule;
    EXPECT_EQ(t.g, c.expected.g) << c.rule;
    EXPECT_EQ(t.b, c.expected.b) << c.rule;
  }
}

TEST(TableEntries, WorkedExamples) {
  // Slots 30 and 41 hold exactly the targets that two of the checks below produce, and 40 and 90
  // are equal to test the tie. The unlisted slots are purple, away from the colours looked up.
  setpalette({{0, 0, 0, 0},
              {17, 40, 20, 0},
              {30, 20, 10, 0},
              {40, 12, 34, 56},
              {90, 12, 34, 56},
              {41, 62, 10, 0},
              {42, 63, 10, 0}},
             {0, 50, 0, 50});
  Bytes shade(SHADESIZE), mix(MIXSIZE), rgb(RGBSIZE);
  computetable(TableKind::Shade, shade.data());
  computetable(TableKind::Mix, mix.data());
  computetable(TableKind::Rgb, rgb.data());
  EXPECT_EQ(shade[17 * 128 + 0], 0) << "level 0 is the entry nearest black";
  EXPECT_EQ(shade[17 * 128 + 32], 30) << "level 32 of (40,20,0) is (20,10,0)";
  // The target here is (40, 20, 1), one off in blue, and slot 17 is still the closest.
  EXPECT_EQ(shade[17 * 128 + 64], 17) << "level 64 of a unique entry is itself";
  EXPECT_EQ(mix[42 * 256 + 42], 41) << "63 mixed with itself is 62";
  EXPECT_EQ(rgb[12 * 4096 + 34 * 64 + 56], 40) << "an exact entry, the lower of two equal ones";
  EXPECT_EQ(rgb[40 * 4096 + 20 * 64 + 0], 17);
}

// Palettes that make the fast search work: the generated one, one full of
// duplicates and ties, one colour only, and one at the top of the range.
std::vector<std::array<uint8_t, 768>> testpalettes() {
  std::vector<std::array<uint8_t, 768>> palettes;
  std::array<uint8_t, 768> p{};
  // A fixed seed gives the same palettes on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is used because the low bits of a generator that wraps at a power of two repeat
    // after short periods.
    return seed >> 24;
  };
  for (int k = 0; k < 768; k++) p[k] = static_cast<uint8_t>((next() % 8) * 9);  // coarse: many ties
  palettes.push_back(p);
  // push_back stored a copy, so the same array can be refilled for the next palette.
  p.fill(33);
  palettes.push_back(p);
  for (int k = 0; k < 768; k++) p[k] = static_cast<uint8_t>(56 + next() % 8);
  palettes.push_back(p);
  // The full 0 to 63 range in each channel. This palette must stay at index 3, where the test of
  // outside targets picks it up.
  for (int k = 0; k < 768; k++) p[k] = static_cast<uint8_t>(next() % 64);
  palettes.push_back(p);
  return palettes;
}

// A table is compared as a whole, so a tie resolved to another slot of the same distance also
// fails. ASSERT stops at the first differing table, and the message names its file.
TEST(ColourSearchTest, EveryTableEqualsThePlainSearch) {
  for (const auto &palette : testpalettes()) {
    std::memcpy(pictures.programpalette, palette.data(), 768);
    for (TableKind kind : {TableKind::Shade, TableKind::Mix, TableKind::Rgb}) {
      Bytes fast(tablesize(kind)), plain(tablesize(kind));
      computetable(kind, fast.data());
      computetableplain(kind, plain.data());
      ASSERT_EQ(fast, plain) << tablefile(kind) << " with palette starting " << int(palette[0]);
    }
  }
}

TEST(ColourSearchTest, TargetsOutsideTheCubeStillFindTheNearest) {
  const auto palette = testpalettes()[3];
  std::memcpy(pictures.programpalette, palette.data(), 768);
  const ColourSearch search(pictures.programpalette);
  // Sixteen values per channel from -3 to 72, so targets fall below, inside and above the
  // palette's 0 to 63 range.
  for (int r = -3; r <= 72; r += 5)
    for (int g = -3; g <= 72; g += 5)
      for (int b = -3; b <= 72; b += 5)
        ASSERT_EQ(search.nearest(r, g, b), nearestcolour(r, g, b)) << r << "," << g << "," << b;
}

// Fixture for the tests that need table files, a loaded palette or a video mode.
class TableFiles : public HeadlessFolder {
 protected:
  // Writes full-size table files in which each byte is 5, leaving out the names in except. The
  // uniform value lets a test recognise a table that came from here.
  void writetables(std::initializer_list<const char *> except = {}) {
    for (const char *name : {"shade.dat", "mix.dat", "rgb.dat"}) {
      bool skip = false;
      // Converting to std::string compares the text; two const char pointers would be compared by
      // address.
      for (const char *e : except) skip |= std::string(e) == name;
      if (!skip)
        dir_.write(name, std::string(static_cast<size_t>(tablesize(kindof(name))), '\x05'));
    }
  }
  // Names other than shade.dat and mix.dat fall through to Rgb, so a misspelt name would silently
  // get the rgb size.
  static TableKind kindof(const std::string &name) {
    return name == "shade.dat" ? TableKind::Shade
           : name == "mix.dat" ? TableKind::Mix
                               : TableKind::Rgb;
  }
  // The settings are filled in before setvideomode is called. The painting test relies on 320 by
  // 240 when it clears the screen.
  void mode() {
    settings.screenwidth = 320;
    settings.screenheight = 240;
    settings.mousepresent = 0;
    setvideomode();
  }
};

// Ties the stored tables to the palette in textest3.pcx: changing that palette, or the table
// arithmetic, means the three files must be built again.
TEST_F(TableFiles, BuiltAssetTablesEqualTheEngineTables) {
  loadpalette((std::string(OSTREL_ASSETS) + "/textest3.pcx").c_str());
  for (TableKind kind : {TableKind::Shade, TableKind::Mix, TableKind::Rgb}) {
    Bytes built(tablesize(kind));
    computetableplain(kind, built.data());
    EXPECT_EQ(bytesof(readfile(std::string(OSTREL_ASSETS) + "/" + tablefile(kind))), built)
        << tablefile(kind);
  }
}

// The editor draws with entries 64 and 128 (and the pure colours from 240 on)
// on black, over each other, and shaded by level 32 in windows that are not on
// top: each must stay clearly visible and apart in all of these.
TEST_F(TableFiles, TheInterfaceColoursReadOnBlackAndWhenShaded) {
  loadpalette((std::string(OSTREL_ASSETS) + "/textest3.pcx").c_str());
  const Bytes shade = bytesof(readfile(std::string(OSTREL_ASSETS) + "/shade.dat"));
  // Must be an ASSERT, since the lookups below index into these bytes.
  ASSERT_EQ(shade.size(), size_t(tablesize(TableKind::Shade)));
  // The largest channel stands for visibility, so a pure blue counts as much as a grey of the same
  // level.
  auto brightest = [](int index) {
    const uint8_t *c = pictures.programpalette + index * 3;
    return std::max({c[0], c[1], c[2]});
  };
  // Level 32 halves a colour, which is why the limit of 40 on black becomes 20 when shaded.
  auto shaded = [&shade](int index) { return int(shade[size_t(index) * 128 + 32]); };
  for (int index : {64, 128, 245, 250, 251}) {
    EXPECT_GE(brightest(index), 40) << index << " on black";
    EXPECT_GE(brightest(shaded(index)), 20) << index << " shaded by level 32";
  }
  EXPECT_NE(shaded(64), shaded(128));
  const uint8_t *blue = pictures.programpalette + 64 * 3,
                *green = pictures.programpalette + 128 * 3;
  // Adds up the differences in blue and green; red is left out of the sum.
  EXPECT_GE(std::abs(blue[2] - green[2]) + std::abs(blue[1] - green[1]), 40)
      << "the hovered label (128) reads on a button that is on (64)";
}

TEST_F(TableFiles, MissingTableFilesEndTheRunInLoadingOrder) {
  // Each case lacks one table and those loaded after it, so the message shows which file was asked
  // for first.
  struct Case {
    std::initializer_list<const char *> missing;
    const char *message;
  } const cases[] = {
      {{"shade.dat", "mix.dat", "rgb.dat"}, "Cannot load color table...BUMMER!!!"},
      {{"mix.dat", "rgb.dat"}, "Cannot load mix table...BUMMER!!!"},
      {{"rgb.dat"}, "Cannot load rgb table...BUMMER!!!"},
  };
  setviewsize(320, 240);
  for (const Case &c : cases) {
    // Clears what the previous case wrote; removing a file that is not there is no error.
    for (const char *name : {"shade.dat", "mix.dat", "rgb.dat"})
      std::filesystem::remove(dir_.file(name));
    writetables(c.missing);
    EXPECT_EQ(exitmessage([] { loadtables(); }), c.message);
  }
}

TEST_F(TableFiles, SetUpFillsTablesAndResetsState) {
  writetables({"shade.dat"});
  // Three bytes, far fewer than the table holds: entry 3 and the last entry must then read as 0.
  dir_.write("shade.dat", "\x01\x02\x03");
  setviewsize(320, 240);
  // Values that differ from the expected ones after loading, so that a field left untouched by
  // loadtables is noticed.
  construction.wallunit = 5;
  model.yaw = 100;
  model.pitch = 7;
  model.lightcount = 3;
  viewer.move = 100;
  mouseinput.mickeyx = 4;
  mouseinput.mickeyy = -6;
  loadtables();
  EXPECT_EQ(Bytes(tables.shadetable, tables.shadetable + 4), (Bytes{1, 2, 3, 0}))
      << "short file: zeros";
  EXPECT_EQ(tables.shadetable[SHADESIZE - 1], 0);
  EXPECT_EQ(tables.mixtable[MIXSIZE - 1], 5);
  EXPECT_EQ(tables.rgbtable[RGBSIZE - 1], 5);
  EXPECT_NE(renderbuffers.depthbuffer, nullptr);
  EXPECT_NE(pictures.texturesheet, nullptr);
  EXPECT_EQ(construction.wallunit, 800);
  EXPECT_EQ(model.yaw, 0);
  EXPECT_EQ(model.pitch, 0);
  EXPECT_EQ(model.lightcount, 0);
  EXPECT_EQ(viewer.move, 0) << "the forward move";
  EXPECT_EQ(mouseinput.mickeyx, 0) << "the mouse movement counts";
  EXPECT_EQ(mouseinput.mickeyy, 0) << "the mouse movement counts";
  // Compared for exact equality, so the table has to be computed with this same expression. A full
  // turn is 2048 steps, and sin(3.1415) is about 0.00009, which the next check relies on being
  // nonzero.
  EXPECT_EQ(trig.sintable[1024], std::sin(1024 * 3.1415 / 1024)) << "3.1415, not pi";
  EXPECT_NE(trig.sintable[1024], 0.0);
  EXPECT_EQ(trig.costable[512], std::cos(512 * 3.1415 / 1024));
  EXPECT_EQ(trig.costable[0], 1.0);
}

// Binds a table kind to the function that makes it and to the message expected when its file
// cannot be created.
struct TableRun {
  TableKind kind;
  void (*make)(int);
  const char *createfailure;
};
// The painting test refers to these by position, so the order shade, mix, rgb matters.
const TableRun runs[] = {
    {TableKind::Shade, makeshadetable, "error trying to create the shade table"},
    {TableKind::Mix, makemixtable, "error trying to create the mix table"},
    {TableKind::Rgb, makergbtable, "error trying to create the rgb table"},
};

// A screen position and the file entry that must be painted there (-1: a
// position no entry reaches, left black).
struct Painted {
  int x, y, entry;
};

// Besides the file's content this checks which screen position shows which entry. The pairs in
// differ are mostly an entry and the one found with x and y swapped: for shade at (5, 100), 5 *
// 128 + 100 = 740 against 100 * 128 + 5 = 12805. Were their bytes equal, the screen check could
// not notice swapped axes. The last rgb pair does the same for red 63 and red 62.
TEST_F(TableFiles, ARunWritesItsTablePaintsItAndEndsAfterAKey) {
  loadpalette((std::string(OSTREL_ASSETS) + "/textest3.pcx").c_str());
  mode();
  const struct {
    const TableRun &run;
    std::vector<Painted> painted;
    std::vector<std::pair<int, int>> differ;  // pairs of entries the picks tell apart
  } cases[] = {
      // shade: x = colour, y = level
      {runs[0],
       {{0, 0, 0},
        {5, 100, 5 * 128 + 100},
        {255, 127, 255 * 128 + 127},
        {200, 3, 200 * 128 + 3},
        {5, 128, -1},
        {256, 0, -1},
        {300, 50, -1}},
       {{5 * 128 + 100, 100 * 128 + 5}}},
      // mix: x = front colour a, y = colour b
      {runs[1],
       {{3, 200, 3 * 256 + 200},
        {250, 10, 250 * 256 + 10},
        {255, 239, 255 * 256 + 239},
        {256, 10, -1}},
       {{3 * 256 + 200, 200 * 256 + 3}, {250 * 256 + 10, 10 * 256 + 250}}},
      // rgb: x = blue, y = green; the last red (63) paints over the others
      {runs[2],
       {{10, 50, 63 * 4096 + 50 * 64 + 10},
        {63, 0, 63 * 4096 + 63},
        {0, 63, 63 * 4096 + 63 * 64},
        {20, 40, 63 * 4096 + 40 * 64 + 20},
        {22, 4, 63 * 4096 + 4 * 64 + 22},
        {64, 0, -1},
        {5, 64, -1}},
       {{63 * 4096 + 50 * 64 + 10, 63 * 4096 + 10 * 64 + 50},
        {63 * 4096 + 4 * 64 + 22, 63 * 4096 + 22 * 64 + 4},
        {63 * 4096 + 4 * 64 + 22, 62 * 4096 + 4 * 64 + 22}}},
  };
  for (const auto &c : cases) {
    const TableRun &run = c.run;
    // Wipes what the previous run painted, so positions that no entry reaches read 0.
    std::memset(video.screen, 0, 320 * 240);
    EXPECT_EQ(exitmessage([&] { run.make(1); }), "done with table") << tablefile(run.kind);
    Bytes expected(tablesize(run.kind));
    computetableplain(run.kind, expected.data());
    const Bytes file = bytesof(readfile(dir_.file(tablefile(run.kind))));
    // Stops here on a mismatch, because the checks below index into file.
    ASSERT_EQ(file, expected) << tablefile(run.kind);
    for (const auto &[a, b] : c.differ)
      ASSERT_NE(file[a], file[b]) << tablefile(run.kind) << ": the picks must tell entries " << a
                                  << " and " << b << " apart";
    // The byte in the file is itself the colour put on the screen. An entry of -1 is tested first
    // and never used as an index.
    for (const Painted &p : c.painted)
      EXPECT_EQ(video.screen[frameview.rowoffset[p.y] + p.x], p.entry < 0 ? 0 : file[p.entry])
          << tablefile(run.kind) << " at " << p.x << "," << p.y;
  }
}

TEST_F(TableFiles, AKeyCutsTheFileShortAndTheRunReturns) {
  loadpalette((std::string(OSTREL_ASSETS) + "/textest3.pcx").c_str());
  mode();
  for (const TableRun &run : runs) {
    // The key of the previous run is still waiting, as checked at the end of the loop, and has to
    // go before a new one is queued.
    platform::clearkeybuffer();
    platform::headless::queuekey(' ');
    // "<no exit>" is what exitmessage gives when the function comes back instead of ending the
    // run.
    EXPECT_EQ(exitmessage([&] { run.make(1); }), "<no exit>") << tablefile(run.kind);
    EXPECT_EQ(readfile(dir_.file(tablefile(run.kind))).size(), 1u)
        << "the entry made before the key";
    EXPECT_TRUE(platform::keywaiting()) << "the key stays for the next step";
  }
}

TEST_F(TableFiles, AFileThatCannotBeCreatedEndsTheRun) {
  mode();
  for (const TableRun &run : runs) {
    // A directory with the table's name makes opening a file of that name for writing fail.
    std::filesystem::create_directory(dir_.file(tablefile(run.kind)));
    EXPECT_EQ(exitmessage([&] { run.make(1); }), run.createfailure);
  }
}

}  // namespace
