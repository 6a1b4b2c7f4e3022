/*
 * Computes, writes, loads and frees three lookup tables whose bytes are palette indices: shades of
 * a colour, mixes of two colours, and the nearest match to an RGB value. tabletarget turns an
 * entry number into a wanted colour, and a nearest-colour search turns that into an index.
 * Building reads pictures.programpalette, so the palette must be in place first. The build runs
 * write the files that loadcolourtables later reads.
 */
#include "light/tables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/assets.h"
#include "core/buffers.h"
#include "core/files.h"
#include "core/statusexit.h"
#include "platform/display.h"
#include "platform/input.h"
#include "video/pcx.h"
#include "video/video.h"

Tables tables;

namespace {

int square(int v) { return v * v; }

int distance2(const uint8_t *palette, int i, int r, int g, int b) {
  return square(palette[i * 3] - r) + square(palette[i * 3 + 1] - g) +
         square(palette[i * 3 + 2] - b);
}

}  // namespace

// The plain search: every entry in order, a later one replacing the best only
// when strictly closer.
static int plainnearest(const uint8_t *palette, int r, int g, int b) {
  // On a tie the lowest index wins, and ColourSearch has to keep to the same rule.
  int best = 0;
  int bestdistance = distance2(palette, 0, r, g, b);
  for (int i = 1; i < 256; i++) {
    const int d = distance2(palette, i, r, g, b);
    if (d < bestdistance) {
      bestdistance = d;
      best = i;
    }
  }
  return best;
}

int nearestcolour(int r, int g, int b) { return plainnearest(pictures.programpalette, r, g, b); }

// Least and greatest squared distance from a palette component to the
// integer targets lo..lo + CELL - 1 of one axis.
static void axisrange(int p, int lo, int *least, int *greatest) {
  const int hi = lo + ColourSearch::CELL - 1;
  // Zero when p lies inside the cell; p = 5 with lo = 8 gives 3. The farthest target is at one of
  // the two ends, so checking both is enough.
  const int near = p < lo ? lo - p : p > hi ? p - hi : 0;
  const int far = std::max(std::abs(p - lo), std::abs(p - hi));
  *least = near * near;
  *greatest = far * far;
}

// Divides the colour cube into cells and stores for each the palette entries that could be nearest
// to some target in it, so that nearest measures only those. The lists lie end to end in
// candidates, with first marking where each begins.
ColourSearch::ColourSearch(const uint8_t source[768]) {
  std::copy(source, source + 768, palette.begin());
  // Per axis and cell, each entry's least and greatest squared distance.
  std::vector<int> least(3 * CELLS * 256), greatest(3 * CELLS * 256);
  for (int axis = 0; axis < 3; axis++)
    for (int c = 0; c < CELLS; c++)
      for (int i = 0; i < 256; i++) {
        // Rows of 256 entries, one per cell, with all cells of an axis together; the pointers lr,
        // lg and lb below rely on this layout.
        const int k = (axis * CELLS + c) * 256 + i;
        axisrange(palette[i * 3 + axis], c * CELL, &least[k], &greatest[k]);
      }
  // A later entry equal to an earlier one can never win (ties go to the lower
  // index), so only the first of equal entries is a candidate.
  std::array<bool, 256> repeated{};
  for (int i = 0; i < 256; i++)
    for (int j = 0; j < i && !repeated[i]; j++)
      repeated[i] = std::equal(&palette[i * 3], &palette[i * 3 + 3], &palette[j * 3]);
  // Eight per cell is only a reservation; the vector grows if more are needed.
  candidates.reserve(CELLS * CELLS * CELLS * 8);
  std::array<int, 256> cellleast{};
  int cell = 0;
  for (int cr = 0; cr < CELLS; cr++)
    for (int cg = 0; cg < CELLS; cg++)
      for (int cb = 0; cb < CELLS; cb++, cell++) {
        const int *lr = &least[cr * 256], *lg = &least[(CELLS + cg) * 256],
                  *lb = &least[(2 * CELLS + cb) * 256];
        const int *gr = &greatest[cr * 256], *gg = &greatest[(CELLS + cg) * 256],
                  *gb = &greatest[(2 * CELLS + cb) * 256];
        // The smallest greatest distance: one entry is at least this close to every target in the
        // cell, so an entry whose least distance is larger can't win. That entry, or its earlier
        // equal, passes the test below, so no cell's list is empty.
        int bound = INT_MAX;
        for (int i = 0; i < 256; i++) {
          cellleast[i] = lr[i] + lg[i] + lb[i];
          bound = std::min(bound, gr[i] + gg[i] + gb[i]);
        }
        first[cell] = static_cast<uint32_t>(candidates.size());
        // Ascending order keeps ties with the lower index, and <= keeps entries that could still
        // tie.
        for (int i = 0; i < 256; i++)
          if (!repeated[i] && cellleast[i] <= bound) candidates.push_back(static_cast<uint8_t>(i));
      }
  // One extra start, so that first[cell + 1] also ends the last cell's list.
  first[cell] = static_cast<uint32_t>(candidates.size());
}

int ColourSearch::nearest(int r, int g, int b) const {
  constexpr int LIMIT = CELL * CELLS;
  // Targets outside the cells have no list and get the full search.
  if (r < 0 || g < 0 || b < 0 || r >= LIMIT || g >= LIMIT || b >= LIMIT)
    return plainnearest(palette.data(), r, g, b);
  // Must number cells as the constructor's loops do, with blue changing fastest.
  const int cell = ((r / CELL) * CELLS + g / CELL) * CELLS + b / CELL;
  const uint8_t *c = candidates.data() + first[cell];
  const uint8_t *end = candidates.data() + first[cell + 1];
  // Read without a check, since each list has at least one entry.
  int best = *c;
  int bestdistance = distance2(palette.data(), best, r, g, b);
  for (++c; c < end; ++c) {
    const int d = distance2(palette.data(), *c, r, g, b);
    if (d < bestdistance) {
      bestdistance = d;
      best = *c;
    }
  }
  return best;
}

double ColourSearch::meancandidates() const {
  return static_cast<double>(candidates.size()) / (CELLS * CELLS * CELLS);
}

const char *tablefile(TableKind kind) {
  switch (kind) {
    case TableKind::Shade: return "shade.dat";
    case TableKind::Mix: return "mix.dat";
    case TableKind::Rgb: return "rgb.dat";
  }
  return "";
}

int tablesize(TableKind kind) {
  switch (kind) {
    case TableKind::Shade: return SHADESIZE;
    case TableKind::Mix: return MIXSIZE;
    case TableKind::Rgb: return RGBSIZE;
  }
  return 0;
}

// Runs from black at level 0, through about x itself at 63 and 64, to 64 at level 127. For x = 40,
// level 32 gives 20 and level 96 gives 52.
static int shadecomponent(int x, int level) {
  if (level < 64) return x * level / 64;
  return (x * (127 - level) + 64 * (level - 63)) / 64;
}

Target tabletarget(TableKind kind, int entry) {
  const uint8_t *p = pictures.programpalette;
  switch (kind) {
    case TableKind::Shade: {
      // The low 7 bits are the level and the rest the colour: entry 300 is colour 2 at level 44.
      const uint8_t *c = p + (entry >> 7) * 3;
      const int level = entry & 127;
      return {shadecomponent(c[0], level), shadecomponent(c[1], level),
              shadecomponent(c[2], level)};
    }
    case TableKind::Mix: {
      // Entry 515 is 70% of colour 2 and 30% of colour 3, so order matters. Each share is
      // truncated separately: 63 mixed with 63 gives 44 + 18 = 62.
      const uint8_t *a = p + (entry >> 8) * 3;
      const uint8_t *b = p + (entry & 255) * 3;
      return {a[0] * 70 / 100 + b[0] * 30 / 100, a[1] * 70 / 100 + b[1] * 30 / 100,
              a[2] * 70 / 100 + b[2] * 30 / 100};
    }
    // Six bits per component: entry 4227 is red 1, green 2, blue 3.
    case TableKind::Rgb: return {entry >> 12, (entry >> 6) & 63, entry & 63};
  }
  return {0, 0, 0};
}

void tablepixel(TableKind kind, int entry, int *x, int *y) {
  switch (kind) {
    case TableKind::Shade:
      *x = entry >> 7;
      *y = entry & 127;
      return;
    case TableKind::Mix:
      *x = entry >> 8;
      *y = entry & 255;
      return;
    case TableKind::Rgb:
      *x = entry & 63;
      *y = (entry >> 6) & 63;
      return;
  }
}

// out needs room for tablesize(kind) bytes.
void computetable(TableKind kind, uint8_t *out) {
  const ColourSearch search(pictures.programpalette);
  const int size = tablesize(kind);
  for (int i = 0; i < size; i++) {
    const Target t = tabletarget(kind, i);
    out[i] = static_cast<uint8_t>(search.nearest(t.r, t.g, t.b));
  }
}

// Gives the same bytes as computetable, but measures all 256 palette entries for each target.
void computetableplain(TableKind kind, uint8_t *out) {
  const int size = tablesize(kind);
  for (int i = 0; i < size; i++) {
    const Target t = tabletarget(kind, i);
    out[i] = static_cast<uint8_t>(nearestcolour(t.r, t.g, t.b));
  }
}

// ---- start-up set-up

// Reads up to size bytes; a shorter file leaves the rest of the table zero.
static void loadtablefile(const char *name, uint8_t *table, size_t size, const char *failure) {
  File file(std::fopen(assetpath(name).c_str(), "rb"));
  if (!file) statusexit("%s", failure);
  // fread may deliver less than asked, so reading goes on until the table is full or a read
  // returns nothing.
  size_t done = 0, got;
  while (done < size && (got = std::fread(table + done, 1, size - done, file.get())) > 0)
    done += got;
}

// Overwrites the three pointers, so tables already loaded must first go through freecolourtables.
void loadcolourtables() {
  tables.shadetable = allocatetable<uint8_t>(SHADESIZE, "shade table");
  tables.mixtable = allocatetable<uint8_t>(MIXSIZE, "mix table");
  tables.rgbtable = allocatetable<uint8_t>(RGBSIZE, "rgb table");

  loadtablefile("shade.dat", tables.shadetable, SHADESIZE, "Cannot load color table...BUMMER!!!");
  loadtablefile("mix.dat", tables.mixtable, MIXSIZE, "Cannot load mix table...BUMMER!!!");
  loadtablefile("rgb.dat", tables.rgbtable, RGBSIZE, "Cannot load rgb table...BUMMER!!!");
}

void freecolourtables() {
  delete[] tables.shadetable;
  delete[] tables.mixtable;
  delete[] tables.rgbtable;
  // Nulling the pointers makes a second call harmless.
  tables.shadetable = tables.mixtable = tables.rgbtable = nullptr;
}

// ---- the table-building runs

static void plotentry(TableKind kind, int entry, uint8_t colour) {
  int x, y;
  tablepixel(kind, entry, &x, &y);
  // Entries that fall outside the frame are skipped, so a small screen shows only part of the
  // table.
  if (!video.screen || x >= static_cast<int>(frameview.framewidth) ||
      y >= static_cast<int>(frameview.frameheight))
    return;
  video.screen[frameview.rowoffset[y] + x] = colour;
}

// Writes one byte per entry in entry order, the order loadtablefile reads them back in. A waiting
// key ends the build early, leaving only the entries written so far.
static void buildtablefile(TableKind kind, int show, const char *createfailure) {
  constexpr int REFRESHEVERY = 2048;
  File file(std::fopen(tablefile(kind), "wb"));
  if (!file) statusexit("%s", createfailure);
  const ColourSearch search(pictures.programpalette);
  const int size = tablesize(kind);
  for (int i = 0; i < size; i++) {
    const Target t = tabletarget(kind, i);
    const uint8_t entry = static_cast<uint8_t>(search.nearest(t.r, t.g, t.b));
    if (show) {
      plotentry(kind, i, entry);
      // Refreshes after entries 2047, 4095 and so on, rather than after every pixel.
      if (i % REFRESHEVERY == REFRESHEVERY - 1) platform::refreshscreen();
    }
    std::fputc(entry, file.get());
    if (platform::keywaiting()) {
      if (show) platform::refreshscreen();
      return;
    }
  }
  // Closes the file before waiting for a key, so the finished table is not left in the stream's
  // buffer.
  file.reset();
  if (show) platform::refreshscreen();
  platform::readkey();
  statusdone("done with table");
}

void makeshadetable(int show) {
  buildtablefile(TableKind::Shade, show, "error trying to create the shade table");
}

void makemixtable(int show) {
  buildtablefile(TableKind::Mix, show, "error trying to create the mix table");
}

void makergbtable(int show) {
  buildtablefile(TableKind::Rgb, show, "error trying to create the rgb table");
}
