// The colour tables: shade, mix and rgb.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr int SHADESIZE = 32768;
constexpr int MIXSIZE = 65536;
constexpr int RGBSIZE = 262144;

struct Tables {
  uint8_t *shadetable = nullptr;  // colour * 128 + level
  uint8_t *mixtable = nullptr;    // a * 256 + b
  uint8_t *rgbtable = nullptr;    // r * 4096 + g * 64 + b
};
extern Tables tables;

// Index of the program palette entry nearest to (r, g, b); the lowest index
// wins a tie. The plain search over all 256 entries.
int nearestcolour(int r, int g, int b);

// The same answer as nearestcolour for every target, found faster. The colour
// cube is cut into cells of 4 x 4 x 4 targets; each cell keeps the palette
// entries that can be nearest to some target inside it (those whose least
// distance to the cell is within the smallest greatest distance of any entry),
// in palette order, so a lookup compares only a handful of entries and ties
// still go to the lower index. Targets outside the cube use the plain search.
class ColourSearch {
 public:
  explicit ColourSearch(const uint8_t palette[768]);
  int nearest(int r, int g, int b) const;

  static constexpr int CELL = 4;
  static constexpr int CELLS = 17;  // covers components 0..67
  // How many entries a lookup compares on average over the cells.
  double meancandidates() const;

 private:
  std::array<uint8_t, 768> palette{};
  std::array<uint32_t, CELLS * CELLS * CELLS + 1> first{};  // into candidates
  std::vector<uint8_t> candidates;
};

// The three tables: file, size, the target of each entry and the pixel that
// shows it while it is built.
enum class TableKind { Shade, Mix, Rgb };
struct Target {
  int r, g, b;
};
const char *tablefile(TableKind kind);
int tablesize(TableKind kind);
Target tabletarget(TableKind kind, int entry);
void tablepixel(TableKind kind, int entry, int *x, int *y);

// Every entry of a table against the program palette, with the fast search or
// with the plain one (both give the same bytes).
void computetable(TableKind kind, uint8_t *out);
void computetableplain(TableKind kind, uint8_t *out);

// Start-up: allocates the three tables, then reads "shade.dat", "mix.dat" and
// "rgb.dat" into them in that order. A missing file ends the run; a short one
// leaves the rest of its table zero.
void loadcolourtables();
void freecolourtables();

// The table-building runs: each paints its entries on the visible screen
// (when show is non-zero), writes its file and ends the run with "done with
// table" after a key; a key pressed while it works cuts the file short and
// returns.
void makeshadetable(int show);
void makemixtable(int show);
void makergbtable(int show);
