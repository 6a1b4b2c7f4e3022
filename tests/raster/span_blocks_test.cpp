// A full block wholly in front of what was drawn is written with its texel
// addresses worked out several pixels at a time; written pixel by pixel
// instead it must come out the same, byte for byte, in the frame and in the
// depth buffer. Each case fills one row both ways over the same depths.
#include <gtest/gtest.h>

#include <cmath>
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
  } rows[] = {{0, 1099, 2, 0.125f},
              {7, 1000, 0.01f, 0.5f},
              {0, 530, 1, 0.75f},
              {0, 300, 200, 100}};  // 2^24 / z past 2^31: the largest depth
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

// The texture coordinate at a boundary, 16.16, as each drawer works it out:
// the surface drawer multiplies u/z by the reciprocal of 1/z and rounds to
// nearest; the texture and blending drawers divide u/z * 65536 by 1/z and
// truncate. Beside each, the other ways it could be worked out.
using Form = int32_t (*)(float uz, float wz);
int32_t reciprocalrounded(float uz, float wz) { return tofixed(uz * (1.0f / wz)); }
int32_t reciprocaltruncated(float uz, float wz) { return int32_t(uz * (1.0f / wz) * 65536.0f); }
int32_t dividedtruncated(float uz, float wz) { return int32_t(uz * 65536.0f / wz); }
int32_t dividedrounded(float uz, float wz) { return roundint(uz * 65536.0f / wz); }

// A u/z near column 3 at 1/z = wz whose column the two forms put on either
// side of a texel's edge (0 when there is none within a few thousand steps).
float straddling(Form form, Form other, float wz) {
  float up = 3 * wz, down = up;
  for (int k = 0; k < 4096; k++) {
    for (const float uz : {up, down})
      if ((form(uz, wz) >> 16) != (other(uz, wz) >> 16)) return uz;
    up = std::nextafter(up, 10.0f);
    down = std::nextafter(down, 0.0f);
  }
  return 0;
}

// A row at one depth with u constant shows the column of u at its first
// boundary in every pixel: each drawer's column where its form and another
// put the coordinate in different columns.
TEST(SpanBlocks, BoundaryCoordinatesRoundAsEachDrawerRounds) {
  Tables tables;
  for (int r = 0; r < 128; r++)
    for (int c = 0; c < 128; c++) tables.texture[size_t(r * 128 + c)] = uint8_t(c);
  for (size_t k = 0; k < tables.shade.size(); k++) tables.shade[k] = uint8_t(k & 255);
  for (size_t k = 0; k < tables.mix.size(); k++) tables.mix[k] = uint8_t(k >> 8);
  std::vector<uint8_t> surface(64 * 2);
  for (size_t k = 0; k < surface.size(); k++) surface[k] = uint8_t(k % 64);
  const struct {
    FillKind kind;
    Form form, other;
    const char *what;
  } forms[] = {
      {FillKind::Surface, reciprocalrounded, reciprocaltruncated, "surface, not truncated"},
      {FillKind::Surface, reciprocalrounded, dividedrounded, "surface, not divided"},
      {FillKind::Shade, dividedtruncated, dividedrounded, "texture, not rounded"},
      {FillKind::Shade, dividedtruncated, reciprocaltruncated, "texture, not by the reciprocal"},
      {FillKind::Blend, dividedtruncated, dividedrounded, "blend, not rounded"},
      {FillKind::Blend, dividedtruncated, reciprocaltruncated, "blend, not by the reciprocal"},
  };
  for (const auto &f : forms) {
    bool shown = false;
    for (const float wz : {0.7f, 1.3f, 0.45f}) {
      const float uz = straddling(f.form, f.other, wz);
      if (uz == 0) continue;  // no such u/z at this depth
      shown = true;
      const int column = f.form(uz, wz) >> 16;
      Case c{"", f.kind, 64, 2, {0, 48, wz, wz, uz, uz, 0, 0, 20, 20}};
      for (const BlockWrites writes : {BlockWrites::Packed, BlockWrites::PixelByPixel}) {
        Row row;
        fill(c, f.kind == FillKind::Shade ? tables.texture : surface, tables, row, writes);
        for (int x = 0; x < 48; x++)
          ASSERT_EQ(int(row.pixels[size_t(x)]), column)
              << f.what << ", 1/z " << wz << ", u/z " << uz << ": pixel " << x;
      }
    }
    EXPECT_TRUE(shown) << f.what << ": no u/z found where the forms differ";
  }
}

// A row's last block ends past the row; there the texture drawer's bound on
// 1/z is 0.0001, and a 1/z just under it (the float nearest 0.0001 lies
// under it) becomes 1 when the block starts at 1/z of 0.0001 or more. A row
// of 20 pixels whose 1/z falls by one float step every 16 pixels, from two
// steps above that float: its last block starts on the first float above
// 0.0001 and its boundary past the row's end is the float under it, so the
// last block's texture steps run toward u at 1/z = 1.
TEST(SpanBlocks, TheLastBlocksEndJustUnderTheBoundBecomesOne) {
  const float under = 0.0001f, above = std::nextafter(under, 1.0f);
  ASSERT_LT(double(under), 0.0001);
  ASSERT_GE(double(above), 0.0001);
  const float lwz = std::nextafter(above, 1.0f), rwz = above;
  // 1/z at 16 and 32 as the drawer adds it up.
  const float d16 = (rwz - lwz) / 20 * 16, at16 = lwz + d16;
  ASSERT_EQ(at16, above);
  ASSERT_EQ(at16 + d16, under);
  Tables tables;
  for (int r = 0; r < 128; r++)
    for (int c = 0; c < 128; c++) tables.texture[size_t(r * 128 + c)] = uint8_t(c);
  for (size_t k = 0; k < tables.shade.size(); k++) tables.shade[k] = uint8_t(k & 255);
  const float uz = 0.05f;  // u/z all along the row
  Case c{"", FillKind::Shade, 0, 0, {0, 20, lwz, rwz, uz, uz, 0, 0, 20, 20}};
  Row row;
  fill(c, tables.texture, tables, row, BlockWrites::Packed);
  const int32_t u16 = int32_t(uz * 65536.0f / at16), end = int32_t(uz * 65536.0f);
  const int32_t step = int32_t(uint32_t(end) - uint32_t(u16)) >> 4;
  const int32_t unguarded = int32_t(uz * 65536.0f / under);
  bool differs = false;
  for (int k = 0; k < 4; k++) {
    const int32_t u = int32_t(uint32_t(u16) + uint32_t(k) * uint32_t(step));
    EXPECT_EQ(int(row.pixels[size_t(16 + k)]), (u >> 16) & 127) << "pixel " << 16 + k;
    const int32_t far = int32_t(uint32_t(u16) + uint32_t(k) * uint32_t((unguarded - u16) >> 4));
    differs |= ((u >> 16) & 127) != ((far >> 16) & 127);
  }
  EXPECT_TRUE(differs) << "the row does not tell the two ends apart";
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
