// A full block wholly in front of what was drawn is written with its texel
// addresses worked out several pixels at a time; written pixel by pixel
// instead it must come out the same, byte for byte, in the frame and in the
// depth buffer. Each case fills one row both ways over the same depths.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/saturate.h"
#include "raster/framelist.h"
#include "raster/span.h"

namespace {

constexpr int WIDTH = 1100;

// The tables a fill reads, filled with noise so that a byte read from the
// wrong place shows.
struct Tables {
  std::vector<uint8_t> texture = noise(128 * 128, 1), shade = noise(128 * 256, 2),
                       mix = noise(256 * 256, 3);
  static std::vector<uint8_t> noise(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t &b : bytes) b = uint8_t(random());
    return bytes;
  }
};

// One row's pixels and depths.
struct Row {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(WIDTH, 0);
  std::vector<uint32_t> depth = std::vector<uint32_t>(WIDTH, 0);
};

// The row's edges: 1/z, u/z and v/z at both ends (u and v in texels at 1/z = 1).
struct Edges {
  float lx, rx;
  float lwz, rwz, luz, ruz, lvz, rvz;
  int32_t llight = 0, rlight = 0;
  int32_t wl = 0, wr = WIDTH - 1;
};

struct Case {
  const char *what;
  FillKind kind;
  int32_t surfw, surfh;  // Surface and Blend
  Edges edges;
};

// Fills row 0 of a one-row target with the item, its row's edges appended
// to the frame list's rows for the fill and dropped again.
void fill(const Case &c, const std::vector<uint8_t> &pixels, const Tables &tables, Row &row,
          BlockWrites writes) {
  RasterTarget target;
  target.pixels = row.pixels.data();
  target.depth = row.depth.data();
  target.pitch = target.width = WIDTH;
  target.height = 1;
  target.shadebylevel = tables.shade.data();
  target.mixtable = tables.mix.data();
  const size_t before = framelist.rows.size();
  const Edges &e = c.edges;
  *framelist.rows.append(1) = RowEdges{e.lx,  e.luz, e.lvz, e.lwz,    e.llight, e.rx,
                                       e.ruz, e.rvz, e.rwz, e.rlight, e.wl,     e.wr};
  FrameItem item;
  item.kind = c.kind;
  item.first = item.last = 0;
  item.rows = uint32_t(before);
  item.pixels = pixels.data();
  item.surfw = c.surfw;
  item.surfh = c.surfh;
  fillrows(target, item, 0, 0, writes);
  framelist.rows.shrink(before);
}

// The case filled both ways over depths, then again with the texels turned
// over on the depths it left (every pixel a tie, so nothing may change).
void expectsame(const Case &c, const std::vector<uint32_t> &depths, const std::string &label) {
  const Tables tables;
  std::vector<uint8_t> pixels = c.kind == FillKind::Shade
                                    ? tables.texture
                                    : Tables::noise(size_t(c.surfw) * size_t(c.surfh), 4);
  Row packed, plain;
  packed.depth = plain.depth = depths;
  for (int pass = 0; pass < 2; pass++) {
    fill(c, pixels, tables, packed, BlockWrites::Packed);
    fill(c, pixels, tables, plain, BlockWrites::PixelByPixel);
    for (int x = 0; x < WIDTH; x++) {
      ASSERT_EQ(int(packed.pixels[size_t(x)]), int(plain.pixels[size_t(x)]))
          << label << ", pass " << pass << ": pixel " << x;
      ASSERT_EQ(packed.depth[size_t(x)], plain.depth[size_t(x)])
          << label << ", pass " << pass << ": depth " << x;
    }
    for (uint8_t &p : pixels) p = uint8_t(~p);
  }
}

// Depths already in the row: none, everything far, or a step in the middle of
// the row that some blocks straddle.
std::vector<std::vector<uint32_t>> heldrows() {
  std::vector<uint32_t> stepped(WIDTH, 0);
  for (int x = 150; x < WIDTH; x++) stepped[size_t(x)] = uint32_t(tofixed(0.5f * 256));
  return {std::vector<uint32_t>(WIDTH, 0), std::vector<uint32_t>(WIDTH, 1), stepped};
}

const Case CASES[] = {
    // Surfaces: every pixel inside, a block across the right and the bottom
    // edge, a surface as wide as the packed multiply takes and past it.
    {"surface inside", FillKind::Surface, 64, 40, {0, 380, 1, 1, 0.5f, 63.5f, 0.25f, 39.75f}},
    {"surface, receding", FillKind::Surface, 64, 40, {3.5f, 390, 1, 0.25f, 0, 15.9f, 2, 9}},
    {"surface, across the right edge", FillKind::Surface, 50, 50, {0, 300, 1, 1, 0, 60, 5, 5}},
    {"surface, across the bottom edge", FillKind::Surface, 50, 50, {0, 300, 1, 1, 3, 3, 0, 60}},
    {"surface, leaving by the left", FillKind::Surface, 50, 50, {0, 300, 1, 1, 49, -10, 7, 7}},
    {"surface 32767 wide",
     FillKind::Surface,
     32767,
     3,
     {0, 390, 1, 1, 32000, 32766.9f, 0.5f, 2.9f}},
    {"surface 32768 wide",
     FillKind::Surface,
     32768,
     3,
     {0, 390, 1, 1, 32000, 32767.9f, 0.5f, 2.9f}},
    {"surface 40000 wide", FillKind::Surface, 40000, 2, {0, 390, 1, 1, 39000, 39999, 1, 1.9f}},
    {"surface 32767 high", FillKind::Surface, 2, 32767, {0, 390, 1, 1, 0, 1.9f, 32000, 32766.9f}},
    {"surface 40000 high", FillKind::Surface, 2, 40000, {0, 390, 1, 1, 0, 1.9f, 32000, 39999}},
    {"surface, a long row", FillKind::Surface, 64, 64, {1, 1090, 2, 0.25f, 1, 30, 0, 60}},
    {"surface, short row", FillKind::Surface, 20, 20, {5, 17, 1, 1, 0, 19, 0, 19}},
    {"surface, a row of one block", FillKind::Surface, 20, 20, {8, 24, 1, 1, 0, 19, 19, 0}},
    {"surface, clipped by the window",
     FillKind::Surface,
     64,
     64,
     {-50.5f, 500, 1, 0.5f, -10, 70, 0, 63, 0, 0, 37, 333}},
    // Textures: wrapping at 128 both ways, steps that wrap in 32 bits, a
    // light level along the row (one level) and a light stepping along it.
    {"texture, one level", FillKind::Shade, 0, 0, {0, 390, 1, 1, 0, 700, 0, -300, 40, 40}},
    {"texture, light stepping", FillKind::Shade, 0, 0, {0, 390, 1, 0.5f, 0, 700, 0, -300, 5, 120}},
    {"texture, light falling", FillKind::Shade, 0, 0, {2, 399, 1, 1, 10, -900, 60, 61, 127, 0}},
    {"texture, steps wrapping",
     FillKind::Shade,
     0,
     0,
     {0, 390, 1, 1, -16000, 46000, 30000, -30000, 0, 90}},
    {"texture, a long row", FillKind::Shade, 0, 0, {3, 1099, 1, 0.1f, 0, 90, 0, 50, 10, 100}},
    {"texture, short row", FillKind::Shade, 0, 0, {0, 7, 1, 1, 0, 3, 0, 3, 10, 90}},
    // Blended surfaces read the frame too.
    {"blend inside", FillKind::Blend, 64, 40, {0, 380, 1, 1, 0.5f, 63.5f, 0.25f, 39.75f}},
    {"blend across the corner", FillKind::Blend, 30, 30, {0, 380, 1, 1, 10, 40, 10, 40}},
};

// Each block's depth starts at the exact 1/z of its boundary, the 1/z added
// up block by block from the row's start in single precision; rows longer
// than the boundaries worked out at once go on from where the last left off.
TEST(SpanBlocks, EveryBlockStartsAtItsBoundarysDepth) {
  const Tables tables;
  const struct {
    float lx, rx, lwz, rwz;
  } rows[] = {{0, 1099, 2, 0.125f}, {7, 1000, 0.01f, 0.5f}, {0, 530, 1, 0.75f}};
  for (const auto &r : rows)
    for (const FillKind kind : {FillKind::Surface, FillKind::Shade}) {
      Case c{"", kind, 8, 8, {r.lx, r.rx, r.lwz, r.rwz, 0, 0, 0, 0}};
      Row row;
      fill(c, kind == FillKind::Shade ? tables.texture : std::vector<uint8_t>(64, 1), tables, row,
           BlockWrites::Packed);
      const int x1 = int(r.lx), x2 = int(r.rx);
      const float dwz16 = (r.rwz - r.lwz) / float(x2 - x1) * 16;
      float wz = r.lwz;
      for (int x = x1; x < x2; x += 16, wz += dwz16)
        ASSERT_EQ(row.depth[size_t(x)], uint32_t(tofixed(wz * 256)))
            << "kind " << int(kind) << ", row from " << x1 << ": block at " << x;
    }
}

TEST(SpanBlocks, PackedBlocksWriteWhatPixelByPixelWrites) {
  const std::vector<std::vector<uint32_t>> helds = heldrows();
  for (const Case &c : CASES)
    for (size_t h = 0; h < helds.size(); h++)
      expectsame(c, helds[h], std::string(c.what) + ", depths " + std::to_string(h));
}

// Rows of every length from 1 to 3 blocks and at every start within a block,
// with coordinates from a fixed seed, as the fixed cases above but many.
TEST(SpanBlocks, RowsOfEveryLengthAndStart) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-20, 80), depth(0.2f, 2);
  const std::vector<std::vector<uint32_t>> helds = heldrows();
  const FillKind kinds[] = {FillKind::Surface, FillKind::Shade, FillKind::Blend};
  for (const FillKind kind : kinds)
    for (int start = 0; start < 16; start++)
      for (int length = 1; length <= 48; length++) {
        Case c{"", kind, 64, 48, {}};
        c.edges =
            Edges{float(140 + start),     float(140 + start + length), depth(random),
                  depth(random),          coordinate(random),          coordinate(random),
                  coordinate(random),     coordinate(random),          int32_t(random() % 128),
                  int32_t(random() % 128)};
        expectsame(c, helds[size_t(length) % helds.size()],
                   "kind " + std::to_string(int(kind)) + ", start " + std::to_string(start) +
                       ", length " + std::to_string(length));
      }
}

}  // namespace
