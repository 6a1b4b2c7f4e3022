// Our PCX files against ImageMagick's and Allegro's readers and writers.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/library.h"
#include "video/pcxfiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 2>&1 sends the command's error output to wherever its ordinary output goes. The result is
// std::system's own, so 0 means the shell ran the command and it succeeded. The tests pass bare
// file names because the fixture has made its temporary folder the current one.
int run(const std::string &command) { return std::system((command + " 2>&1").c_str()); }

// Reads a binary PPM (P6, maxval 255) as written by ImageMagick.
Bytes readppm(const std::string &path, int *w, int *h) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval;
  in >> magic >> *w >> *h >> maxval;
  // Reading maxval stops just before the single whitespace byte that ends the header, so exactly
  // one byte is dropped. Skipping all whitespace here would also swallow leading pixel bytes such
  // as 10 or 32.
  in.get();
  Bytes rgb(static_cast<size_t>(*w) * *h * 3);
  in.read(reinterpret_cast<char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  // An ASSERT would return without a value, which this function cannot do, so a wrong magic is
  // only recorded.
  EXPECT_EQ(magic, "P6");
  return rgb;
}

void writeppm(const std::string &path, int w, int h, const Bytes &rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  out.write(reinterpret_cast<const char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

// A picture with long runs, single high values and an odd width.
constexpr int W = 45, H = 13;
// Rows 0 to 3 are a run of 30 and a run of 15. Below them neighbours differ by 7, so no runs form
// and high values stand alone: x = 27, y = 4 gives 189 + 52 = 241.
uint8_t patternindex(int x, int y) {
  if (y < 4) return static_cast<uint8_t>(x < 30 ? 12 : 250);
  return static_cast<uint8_t>((x * 7 + y * 13) % 256);
}

class PcxInterop : public HeadlessFolder {
 protected:
  void SetUp() override {
    HeadlessFolder::SetUp();
    // Components stay within 0..63. Red is i % 64 and green i / 4, so no two entries share a
    // colour and a wrong index cannot pass for the right one.
    for (int i = 0; i < 256; i++) {
      pictures.programpalette[i * 3] = static_cast<uint8_t>(i % 64);
      pictures.programpalette[i * 3 + 1] = static_cast<uint8_t>((i / 4) % 64);
      pictures.programpalette[i * 3 + 2] = static_cast<uint8_t>((255 - i) % 64);
    }
  }
  Bytes ourpicture() const {
    Bytes pixels(W * H);
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) pixels[y * W + x] = patternindex(x, y);
    return pixels;
  }
};

TEST_F(PcxInterop, ImageMagickReadsWhatWeWrite) {
  const Bytes pixels = ourpicture();
  savepcx("ours.pcx", pixels.data(), W, H);
  ASSERT_EQ(run("convert ours.pcx ours.ppm"), 0);
  int w, h;
  const Bytes rgb = readppm("ours.ppm", &w, &h);
  ASSERT_EQ(w, W);
  ASSERT_EQ(h, H);
  // A PPM holds colours, not indices, so each pixel is looked up in the palette first. The file
  // stores components times 4: 63 comes back as 252.
  for (int i = 0; i < W * H; i++)
    for (int k = 0; k < 3; k++)
      ASSERT_EQ(rgb[i * 3 + k], pictures.programpalette[pixels[i] * 3 + k] * 4) << "pixel " << i;
}

TEST_F(PcxInterop, AllegroLoadPcxReadsWhatWeWrite) {
  const Bytes pixels = ourpicture();
  savepcx("ours.pcx", pixels.data(), W, H);
  // The pixel check below reads one byte per pixel, which needs the 8-bit colour depth that
  // startlibrary sets before the load.
  startlibrary();
  PALETTE palette;
  BITMAP *bitmap = load_pcx("ours.pcx", palette);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->w, W);
  EXPECT_EQ(bitmap->h, H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) ASSERT_EQ(bitmap->line[y][x], pixels[y * W + x]) << x << "," << y;
  // Allegro's palette components also run from 0 to 63, so no factor of 4 is needed here.
  for (int i = 0; i < 256; i++) ASSERT_EQ(palette[i].r, pictures.programpalette[i * 3]) << i;
  destroy_bitmap(bitmap);
}

TEST_F(PcxInterop, WeReadWhatImageMagickWrites) {
  // Colours that are multiples of 4, so the palette survives the division.
  Bytes rgb(W * H * 3);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      // c stays in 0..39, so at most 40 colours occur and a 256-entry palette holds them without
      // loss.
      const int c = (x / 3 + y * 2) % 40;
      rgb[(y * W + x) * 3] = static_cast<uint8_t>(c * 4);
      rgb[(y * W + x) * 3 + 1] = static_cast<uint8_t>(252 - c * 4);
      rgb[(y * W + x) * 3 + 2] = static_cast<uint8_t>((c * 24) % 256 & ~3);
    }
  writeppm(dir_.file("in.ppm"), W, H, rgb);
  ASSERT_EQ(run("convert in.ppm -type Palette PCX:theirs.pcx"), 0);
  Bytes pixels(W * H);
  loadpcx("theirs.pcx", pixels.data(), pixels.size());
  // The other program may number its palette entries in any order, so colours are compared and
  // never the indices themselves.
  for (int i = 0; i < W * H; i++)
    for (int k = 0; k < 3; k++)
      ASSERT_EQ(pictures.imagepalette[pixels[i] * 3 + k] * 4, rgb[i * 3 + k]) << "pixel " << i;
}

}  // namespace
