/*
 * Reads and writes 8-bit PCX pictures and keeps the palettes that go with them. Reading takes the
 * whole file into memory, finds the palette in its last 768 bytes and the size in its header, then
 * expands the run-length coded rows. Writing codes row by row into a SaveFile, which is committed
 * at the end. The palettes in pictures hold 6-bit components, so file values are divided by 4 on
 * the way in and multiplied by 4 on the way out.
 */
#include "video/pcx.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/assets.h"
#include "core/buffers.h"
#include "core/files.h"
#include "core/savefile.h"
#include "core/statusexit.h"
#include "platform/display.h"
#include "platform/palette.h"
#include "video/video.h"

Pictures pictures;

void allocatetexturesheet() {
  pictures.texturesheet = allocatetable<uint8_t>(TEXTURECOUNT * TEXTURESIZE, "texture sheet");
}

void freetexturesheet() {
  // The pointer is cleared below so that a second call does nothing, as delete[] ignores null.
  delete[] pictures.texturesheet;
  pictures.texturesheet = nullptr;
}

namespace {

// A whole image file in memory. Every read past its end gives 255, as the
// byte reader of a file that ends too early does.
struct PcxBytes {
  std::vector<uint8_t> bytes;
  size_t position = 0;

  uint8_t byteat(int64_t offset) const {
    if (offset < 0 || offset >= static_cast<int64_t>(bytes.size())) return 255;
    return bytes[static_cast<size_t>(offset)];
  }
  uint8_t next() { return byteat(static_cast<int64_t>(position++)); }
  // Low byte first and signed: the bytes 255, 255 give -1, not 65535.
  int16_t word(int offset) const {
    return static_cast<int16_t>(byteat(offset) | (byteat(offset + 1) << 8));
  }
  // Byte k of the palette at the end of the file.
  uint8_t palettebyte(int k) const { return byteat(static_cast<int64_t>(bytes.size()) - 768 + k); }
};

PcxBytes readimagefile(const char *name) {
  const std::string filename = assetpath(name);
  File file(std::fopen(filename.c_str(), "rb"));
  if (!file) statusexit("Loading PCX Graphics File (%s).... FAILED \n", filename.c_str());
  PcxBytes image;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    image.bytes.insert(image.bytes.end(), chunk, chunk + got);
  return image;
}

// A run longer than the rest of the row is cut at width, so nothing is written past the row.
// Beyond the file's end both reads give 255, a run of 63 pixels of colour 255, so the loop also
// ends on a short file.
void decoderow(PcxBytes &image, uint8_t *row, int width) {
  int x = 0;
  while (x < width) {
    const uint8_t b = image.next();
    if ((b & 0xC0) == 0xC0) {
      const uint8_t value = image.next();
      int count = b & 63;
      for (; count > 0 && x < width; count--) row[x++] = value;
    } else {
      row[x++] = b;
    }
  }
}

void putword(uint8_t *p, int value) {
  p[0] = static_cast<uint8_t>(value & 255);
  p[1] = static_cast<uint8_t>((value >> 8) & 255);
}

}  // namespace

void setdacpalette(const uint8_t palette[768]) { platform::setdac(palette); }

void loadpcx(const char *filename, uint8_t *destination, size_t capacity) {
  PcxBytes image = readimagefile(filename);
  for (int k = 0; k < 768; k++) pictures.imagepalette[k] = image.palettebyte(k) / 4;
  setdacpalette(pictures.imagepalette);

  // The bounds in the header are inclusive: 0 to 319 makes 319 - 0 + 1 = 320 columns.
  const int width = image.word(8) - image.word(4) + 1;
  const int height = image.word(10) - image.word(6) + 1;
  if (width <= 0 || height <= 0) return;
  // Bounds of -32768 and 32767 make a side of 65536, and 65536 * 65536 no longer fits 32 bits; a
  // wrapped product would slip past the capacity check.
  const uint64_t size = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (size > capacity)
    statusexit("Loading PCX Graphics File (%s).... FAILED \n"
               "The %dx%d image needs %llu bytes; its destination holds %zu\n",
               filename, width, height, static_cast<unsigned long long>(size), capacity);
  image.position = 128;
  for (int y = 0; y < height; y++)
    decoderow(image, destination + static_cast<size_t>(y) * width, width);
  if (destination && destination == video.screen) platform::refreshscreen();
}

// Darkens the middle tones before the cut to 6 bits: 128 becomes 107.6, truncated to 107, and 107
// / 4 = 26, where loadpcx() would keep 32.
uint8_t gammacomponent(uint8_t c) {
  double v = std::trunc(std::pow(c / 256.0, 1.25) * 256.0);
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  return static_cast<uint8_t>(static_cast<int>(v) / 4);
}

// Only the palette of the picture is used; unlike loadpcx() it goes through the gamma curve and no
// pixels are decoded.
void loadpalette(const char *filename) {
  const PcxBytes image = readimagefile(filename);
  for (int k = 0; k < 768; k++) pictures.programpalette[k] = gammacomponent(image.palettebyte(k));
  setdacpalette(pictures.programpalette);
}

size_t encodepcxline(const uint8_t *row, int width, uint8_t *out) {
  if (width <= 0) return 0;
  size_t n = 0;
  auto flush = [&](uint8_t value, int count) {
    // A lone value from 192 on has both top bits set and would be read as a run count, so 200 is
    // coded as 193, 200.
    if (count == 1 && value < 192) {
      out[n++] = value;
    } else {
      out[n++] = static_cast<uint8_t>(192 + count);
      out[n++] = value;
    }
  };
  uint8_t current = row[0];
  int count = 0;
  for (int i = 0; i < width; i++) {
    const uint8_t b = row[i];
    if (b == current) {
      // The count has six bits, so a run is closed at 63 with the code 255. With count back at 0,
      // 64 pixels of 5 come out as 255, 5, 5.
      if (++count == 63) {
        out[n++] = 255;
        out[n++] = current;
        count = 0;
      }
    } else {
      if (count > 0) flush(current, count);
      current = b;
      count = 1;
    }
  }
  if (count > 0) flush(current, count);
  return n;
}

void writepcx(const char *filename, const uint8_t *pixels, int width, int height,
              const uint8_t palette8[768]) {
  if (width < 1 || height < 1 || width > PCXMAXSIDE || height > PCXMAXSIDE)
    statusexit("Saving PCX Graphics File (%s).... FAILED \nA %dx%d image cannot be written\n",
               filename, width, height);
  // Written whole or not at all: a failed screenshot leaves no broken picture.
  SaveFile saved(filename);
  const auto failed = [&] {
    statusexit("Saving PCX Graphics File (%s).... FAILED \n%s\n", filename, saved.why().c_str());
  };
  if (!saved.ok()) failed();
  FILE *const out = saved.file();

  uint8_t header[128] = {};
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  // The lower bounds stay 0 and the upper ones are inclusive, which loadpcx() undoes with its + 1.
  putword(header + 8, width - 1);
  putword(header + 10, height - 1);
  header[65] = 1;
  putword(header + 66, width);
  std::fwrite(header, 1, sizeof header, out);

  // At worst each pixel takes two bytes, when lone values are all 192 or more.
  std::vector<uint8_t> coded(static_cast<size_t>(width) * 2);
  for (int y = 0; y < height; y++) {
    const size_t n = encodepcxline(pixels + static_cast<size_t>(y) * width, width, coded.data());
    std::fwrite(coded.data(), 1, n, out);
  }
  std::fputc(12, out);
  std::fwrite(palette8, 1, 768, out);
  if (!saved.commit()) failed();
}

void savepcx(const char *filename, const uint8_t *pixels, int width, int height) {
  uint8_t palette8[768];
  for (int k = 0; k < 768; k++) palette8[k] = static_cast<uint8_t>(pictures.programpalette[k] * 4);
  writepcx(filename, pixels, width, height, palette8);
}

void shrinkscreen(uint8_t *destination, int columns, int rows) {
  const uint32_t w = frameview.framewidth, h = frameview.frameheight;
  for (uint32_t i = 0; i < static_cast<uint32_t>(rows); i++) {
    // Takes the nearest source row at or above the exact place, without averaging: from 400 rows
    // to 125, row 10 reads row 32. As i stays below rows, y stays below h.
    const uint32_t y = i * h / static_cast<uint32_t>(rows);
    for (uint32_t j = 0; j < static_cast<uint32_t>(columns); j++) {
      const uint32_t x = j * w / static_cast<uint32_t>(columns);
      destination[i * columns + j] = video.screen[frameview.rowoffset[y] + x];
    }
  }
}

namespace {

bool taken(const char *format, int n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return access(name, F_OK) == 0;
}

}  // namespace

int savescreenshot(int n) {
  constexpr int THUMBW = 160, THUMBH = 125;
  while (taken("7-15-%d.pcx", n) || taken("t7-15-%d.pcx", n)) n++;
  char name[32];
  std::snprintf(name, sizeof name, "7-15-%d.pcx", n);
  savepcx(name, video.screen, static_cast<int>(frameview.framewidth),
          static_cast<int>(frameview.frameheight));

  // The thumbnail goes into the frame buffer, which the next frame redraws; a
  // frame too small to hold it gets a buffer of its own.
  std::vector<uint8_t> own;
  uint8_t *thumb = video.frame;
  // Only the pixel count matters, since the thumbnail is packed at 160 bytes a row: a 320x200
  // frame has 64000 bytes for its 20000.
  if (static_cast<uint64_t>(frameview.framewidth) * frameview.frameheight < THUMBW * THUMBH) {
    own.resize(THUMBW * THUMBH);
    thumb = own.data();
  }
  shrinkscreen(thumb, THUMBW, THUMBH);
  std::snprintf(name, sizeof name, "t7-15-%d.pcx", n);
  savepcx(name, thumb, THUMBW, THUMBH);
  return n;
}
