/*
 * Checks reading and writing of PCX pictures, their palettes, and the screenshots built on them.
 * Small cases pin down the run coding in both directions, and a round trip then compares a written
 * file byte by byte and reads it back. Palettes go into the shared pictures state and on to the
 * display, so the tests compare both places. The screenshot tests paint a known pattern on the
 * screen, save it, and look for the same pixels in the files.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings.h"
#include "platform/palette.h"
#include "support/expectexit.h"
#include "video/pcxfiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes repeat(int n, uint8_t v) { return Bytes(static_cast<size_t>(n), v); }

// One row of pixels and the bytes it must be coded as; rule is the text shown when the case fails.
struct LineCase {
  const char *rule;
  Bytes row;
  Bytes coded;
};

TEST(PcxLineCoding, RunsAreCutAt63AndHighValuesAlwaysGetAMarker) {
  // A marker is 192 plus the run length, so 255 stands for the longest run, 63. A value of 192 or
  // more would itself read as a marker, so even a single 200 is written as 193, 200.
  const LineCase cases[] = {
      {"64 equal bytes below 192: a full run, then a lone byte", repeat(64, 10), {255, 10, 10}},
      {"a single value of 192 or more is a run of one", {200}, {193, 200}},
      {"192 itself needs the marker", {192}, {193, 192}},
      {"191 is written alone", {191}, {191}},
      {"exactly 63 equal bytes", repeat(63, 7), {255, 7}},
      {"126 equal bytes: two full runs, nothing left", repeat(126, 3), {255, 3, 255, 3}},
      {"65 high bytes: a full run and a run of two", repeat(65, 200), {255, 200, 194, 200}},
      {"runs of different values", {1, 1, 2}, {194, 1, 2}},
      {"a run of 3 then a run of 2 high values", {5, 5, 5, 200, 200}, {195, 5, 194, 200}},
      {"an empty row codes to nothing", {}, {}},
  };
  for (const LineCase &c : cases) {
    // A row of differing high values doubles in size, the worst case. The two extra bytes give the
    // empty row a real buffer too.
    Bytes out(c.row.size() * 2 + 2);
    out.resize(encodepcxline(c.row.data(), static_cast<int>(c.row.size()), out.data()));
    EXPECT_EQ(out, c.coded) << c.rule;
  }
}

// The bounds are inclusive, so a row has xmax - xmin + 1 pixels: 2 to 4 is three. With palette
// false, nothing follows the data and reads soon pass the end of the file.
struct DecodeCase {
  const char *rule;
  int xmin, ymin, xmax, ymax;
  Bytes data;
  bool palette;
  Bytes pixels;
};

class PcxReading : public HeadlessFolder {};

TEST_F(PcxReading, RowsDecodeByTheRunRules) {
  // In the 197 case a run of five meets a row of three: two pixels are lost and the next row
  // starts at the 1. In the last case, 255 read past the end is both a marker for 63 pixels and
  // their value.
  const DecodeCase cases[] = {
      {"bytes below 192 are single pixels", 0, 0, 2, 0, {1, 2, 191}, true, {1, 2, 191}},
      {"a run marker of 192 stores nothing and eats its value",
       0,
       0,
       1,
       0,
       {192, 9, 5, 6},
       true,
       {5, 6}},
      {"a run past the row's end is dropped, the next row starts afresh",
       0,
       0,
       2,
       1,
       {197, 7, 1, 2, 3},
       true,
       {7, 7, 7, 1, 2, 3}},
      {"width and height come from both bounds", 2, 5, 4, 5, {195, 8}, true, {8, 8, 8}},
      {"the bounds are signed", -1, -2, 1, -1, {1, 2, 3, 4, 5, 6}, true, {1, 2, 3, 4, 5, 6}},
      {"reads past the end give 255: runs of 63 pixels of 255",
       0,
       0,
       3,
       1,
       {1},
       false,
       {1, 255, 255, 255, 255, 255, 255, 255}},
  };
  for (const DecodeCase &c : cases) {
    dir_.write("case.pcx", pcxbytes(c.xmin, c.ymin, c.xmax, c.ymax, c.data, c.palette));
    // No case expects 99, so a pixel the loader leaves unwritten shows up.
    Bytes pixels(c.pixels.size(), 99);
    loadpcx("case.pcx", pixels.data(), pixels.size());
    EXPECT_EQ(pixels, c.pixels) << c.rule;
  }
}

TEST_F(PcxReading, ImagePaletteIsTheFilePaletteDividedByFourAndIsShown) {
  dir_.write("p.pcx", pcxbytes(0, 0, 0, 0, {0}));
  uint8_t pixel;
  loadpcx("p.pcx", &pixel, 1);
  // Both ends and the middle of the table. The division takes 8-bit components to the 0 to 63
  // range: 255 / 4 = 63.
  for (int i : {0, 1, 127, 255}) {
    EXPECT_EQ(pictures.imagepalette[i * 3], i / 4) << i;
    EXPECT_EQ(pictures.imagepalette[i * 3 + 1], (255 - i) / 4) << i;
    EXPECT_EQ(pictures.imagepalette[i * 3 + 2], i / 2 / 4) << i;
  }
  // 768 is 256 entries of three components.
  EXPECT_EQ(0, std::memcmp(platform::currentdac(), pictures.imagepalette, 768));

  // A file shorter than a palette: its bytes end the palette, the missing
  // bytes before them read as 255.
  dir_.write("short.pcx", pcxbytes(0, 0, 0, 0, {100}, false));
  // The file is 129 bytes, a 128-byte header and one pixel. The palette is the last 768 bytes, so
  // 768 - 129 = 639 entries of it are missing and the file's first byte lands at index 639.
  loadpcx("short.pcx", &pixel, 1);
  EXPECT_EQ(pictures.imagepalette[0], 255 / 4);
  EXPECT_EQ(pictures.imagepalette[768 - 129 - 1], 255 / 4);
  EXPECT_EQ(pictures.imagepalette[768 - 129], 10 / 4) << "the file's first byte";
  EXPECT_EQ(pictures.imagepalette[767], 100 / 4) << "the file's last byte";
}

TEST(PcxPalette, GammaStepTellingValues) {
  // For 64: 0.25^1.25 * 256 is about 45.25, cut to 45, and 45 / 4 gives 11. Cutting before the
  // division is part of the rule.
  const int cases[][2] = {{0, 0},    {4, 0},    {16, 2},   {32, 4},  {64, 11},
                          {128, 26}, {192, 44}, {224, 54}, {255, 63}};
  for (const auto &c : cases) EXPECT_EQ(gammacomponent(static_cast<uint8_t>(c[0])), c[1]) << c[0];
}

TEST_F(PcxReading, ProgramPaletteTakesTheGammaStepAndIsShown) {
  dir_.write("p.pcx", pcxbytes(0, 0, 0, 0, {0}));
  loadpalette("p.pcx");
  // The file's entry i is (i, 255 - i, i / 2); each component c becomes
  // trunc((c / 256)^1.25 * 256) / 4, worked out by hand.
  const struct {
    // Entry 64 is (64, 191, 32) in the file, and the steps turn that into 11, 44 and 4.
    int entry, r, g, b;
  } cases[] = {{0, 0, 63, 0},     {16, 2, 58, 0},    {64, 11, 44, 4},
               {128, 26, 26, 11}, {192, 44, 11, 18}, {255, 63, 0, 26}};
  for (const auto &c : cases) {
    EXPECT_EQ(pictures.programpalette[c.entry * 3], c.r) << c.entry;
    EXPECT_EQ(pictures.programpalette[c.entry * 3 + 1], c.g) << c.entry;
    EXPECT_EQ(pictures.programpalette[c.entry * 3 + 2], c.b) << c.entry;
  }
  EXPECT_EQ(0, std::memcmp(platform::currentdac(), pictures.programpalette, 768));
}

TEST_F(PcxReading, FailuresEndTheRunWithTheirMessages) {
  // Bounds of 0 to 8 make nine pixels each way, 81 in total, against a buffer of 64. The size
  // check has to come before decoding, or the rows would run past the buffer.
  dir_.write("big.pcx", pcxbytes(0, 0, 8, 8, {}));
  uint8_t buffer[64];
  EXPECT_EQ(exitmessage([&] { loadpcx("nothere.pcx", buffer, sizeof buffer); }),
            "Loading PCX Graphics File (nothere.pcx).... FAILED \n");
  EXPECT_EQ(exitmessage([] { loadpalette("nothere.pcx"); }),
            "Loading PCX Graphics File (nothere.pcx).... FAILED \n");
  EXPECT_EQ(exitmessage([&] { loadpcx("big.pcx", buffer, sizeof buffer); }),
            "Loading PCX Graphics File (big.pcx).... FAILED \n"
            "The 9x9 image needs 81 bytes; its destination holds 64\n");
  EXPECT_EQ(
      exitmessage([&] { savepcx("no/such/folder/x.pcx", buffer, 8, 8); }),
      "Saving PCX Graphics File (no/such/folder/x.pcx).... FAILED \nNo such file or directory\n");
  // The refusal must rest on the dimensions alone: the buffer has 64 bytes, so reading 32768
  // pixels from it would overrun.
  EXPECT_EQ(exitmessage([&] { savepcx("wide.pcx", buffer, 32768, 1); }),
            "Saving PCX Graphics File (wide.pcx).... FAILED \nA 32768x1 image cannot be written\n")
      << "the header holds signed 16-bit bounds";
}

TEST_F(PcxReading, AWrittenFileReadsBackTheSameAndHasTheDescribedLayout) {
  constexpr int W = 37, H = 9;  // odd width: no padding byte
  // Each row: four pixels of 200, then 33 values below 192, each unlike its
  // neighbours. Coded, a row is a run of four (196, 200) and 33 single
  // bytes: 35 bytes, 315 for the picture.
  Bytes pixels(W * H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      pixels[y * W + x] = static_cast<uint8_t>(x < 4 ? 200 : (y * 33 + x - 4) % 150);
  // Palette components are kept as 0 to 63, so the pattern stays in that range.
  for (int k = 0; k < 768; k++) pictures.programpalette[k] = static_cast<uint8_t>(k % 64);
  savepcx("round.pcx", pixels.data(), W, H);

  constexpr size_t coded = 315;
  const Bytes file = bytesof(readfile(dir_.file("round.pcx")));
  // Header, coded rows, one marker byte and the palette. The sizes are asserted first because the
  // checks below index into the file.
  ASSERT_EQ(file.size(), 128 + coded + 1 + 768);
  const Bytes header(file.begin(), file.begin() + 12);
  // The bounds are 16-bit, low byte first, and inclusive: 36 and 8 for a 37 x 9 picture.
  EXPECT_EQ(header, (Bytes{10, 5, 1, 8, 0, 0, 0, 0, W - 1, 0, H - 1, 0}));
  // Byte 65 is the number of colour planes and byte 66 the low byte of the bytes per line, which
  // equals the width as there is no padding.
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(file[66], W);
  // The value 12 marks the start of a 256-colour palette.
  EXPECT_EQ(file[128 + coded], 12);
  // Saving multiplies by four, the reverse of the division on loading: 5 becomes 20.
  EXPECT_EQ(file[128 + coded + 1 + 5], (5 % 64) * 4);
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 128 + 4), (Bytes{196, 200, 0, 1}))
      << "the first row: the run of four, then the single bytes";
  // A coded row is 35 bytes, so the second begins there; its first single value is 1 * 33 + 0 =
  // 33.
  EXPECT_EQ(Bytes(file.begin() + 128 + 35, file.begin() + 128 + 38), (Bytes{196, 200, 33}))
      << "the second row starts afresh";

  Bytes back(W * H);
  loadpcx("round.pcx", back.data(), back.size());
  EXPECT_EQ(back, pixels);
}

// Keeps the plain folder fixture, because its test picks a smaller screen before setting the video
// mode.
class SmallFrames : public HeadlessFolder {};

// Gives each test a 320 x 200 screen whose pixel at x, y is x + 3 * y, cut to a byte. A column too
// far changes the value by 1 and a row too far by 3, so sampling the wrong neighbour is noticed.
class Screenshots : public HeadlessFolder {
 protected:
  void SetUp() override {
    HeadlessFolder::SetUp();
    settings.screenwidth = 320;
    settings.screenheight = 200;
    settings.mousepresent = 0;
    setvideomode();
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++)
        video.screen[frameview.rowoffset[y] + x] = static_cast<uint8_t>(x + 3 * y);
  }
};

TEST_F(Screenshots, ThumbnailTakesTheNearestPixelByTruncatingDivision) {
  Bytes thumb(160 * 125);
  shrinkscreen(thumb.data(), 160, 125);
  // Columns scale by 320 / 160 = 2 and rows by 200 / 125 = 1.6. Row 2 falls at 3.2 and shows row
  // 3; row 124 falls at 198.4 and shows 198, so the last screen row is not used.
  const int cases[][4] = {// column, row, screen x, screen y
                          {0, 0, 0, 0},
                          {1, 1, 2, 1},
                          {3, 2, 6, 3},
                          {159, 124, 318, 198},
                          {80, 62, 160, 99}};
  for (const auto &c : cases)
    EXPECT_EQ(thumb[c[1] * 160 + c[0]], static_cast<uint8_t>(c[2] + 3 * c[3]))
        << c[0] << "," << c[1];
}

TEST_F(Screenshots, PairHoldsTheScreenAndItsThumbnail) {
  // The number passed ends both file names, and the thumbnail's name has a t in front.
  savescreenshot(15);
  Bytes screen(320 * 200), thumb(160 * 125), expected(160 * 125);
  loadpcx("7-15-15.pcx", screen.data(), screen.size());
  EXPECT_EQ(0, std::memcmp(screen.data(), video.screen, screen.size()));
  shrinkscreen(expected.data(), 160, 125);
  loadpcx("t7-15-15.pcx", thumb.data(), thumb.size());
  EXPECT_EQ(thumb, expected);
  // The thumbnail is also left at the start of the frame buffer, packed 160 bytes to a row.
  EXPECT_EQ(0, std::memcmp(video.frame, expected.data(), expected.size()));
}

// A frame smaller than the 160 x 125 thumbnail: the thumbnail is still the
// nearest pixels of the screen, and the frame buffer, too small to hold it,
// is left as it was.
TEST_F(SmallFrames, ASmallFrameStillGetsAWholeThumbnail) {
  settings.screenwidth = 100;
  settings.screenheight = 80;
  settings.mousepresent = 0;
  setvideomode();
  // The pixel loop and the memset below rely on this frame size, so the test stops here if the
  // mode was not taken.
  ASSERT_EQ(frameview.framewidth, 100u);
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 100; x++)
      video.screen[frameview.rowoffset[y] + x] = static_cast<uint8_t>(x + 3 * y);
  // A fill of one value makes any write to the 8000-byte buffer visible; the thumbnail needs 160 *
  // 125 = 20000.
  std::memset(video.frame, 7, 100 * 80);
  savescreenshot(20);

  Bytes screen(100 * 80), thumb(160 * 125);
  loadpcx("7-15-20.pcx", screen.data(), screen.size());
  // The last pixel, 99 + 237 = 336, is stored as 80; finding it shows that the whole small screen
  // was saved.
  EXPECT_EQ(screen[79 * 100 + 99], static_cast<uint8_t>(99 + 3 * 79));
  loadpcx("t7-15-20.pcx", thumb.data(), thumb.size());
  // column j shows x = j * 100 / 160, row i shows y = i * 80 / 125
  const int cases[][4] = {// column, row, screen x, screen y
                          {0, 0, 0, 0},     {1, 1, 0, 0},     {2, 2, 1, 1},
                          {16, 25, 10, 16}, {80, 62, 50, 39}, {159, 124, 99, 79}};
  for (const auto &c : cases)
    EXPECT_EQ(thumb[c[1] * 160 + c[0]], static_cast<uint8_t>(c[2] + 3 * c[3]))
        << c[0] << "," << c[1];
  // ASSERT ends the test at the first changed byte instead of reporting thousands.
  for (int i = 0; i < 100 * 80; i++) ASSERT_EQ(video.frame[i], 7) << "frame buffer byte " << i;
}

}  // namespace
