// The colour tables: the fast palette search must give the plain search's
// answer for any palette, and the table files load whatever their length.
//
// Input: up to 768 bytes of palette, then one byte of flags (bit k set: table
// file k is missing), then the bytes shared out among the three table files.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/statusexit.h"
#include "light/tables.h"
#include "support.h"
#include "video/pcx.h"

namespace {

void checksearch(const uint8_t *data, size_t size) {
  uint8_t palette[768] = {};
  std::memcpy(palette, data, size < 768 ? size : 768);
  std::memcpy(pictures.programpalette, palette, 768);
  const ColourSearch search(palette);
  auto same = [&](int r, int g, int b) {
    if (search.nearest(r, g, b) != nearestcolour(r, g, b)) std::abort();
  };
  // The targets the tables ask for, a spread of entries of each.
  uint32_t state = 2166136261u;
  for (size_t i = 0; i < size; i++) state = (state ^ data[i]) * 16777619u;
  for (TableKind kind : {TableKind::Shade, TableKind::Mix, TableKind::Rgb})
    for (int n = 0; n < 128; n++) {
      state = state * 1664525u + 1013904223u;
      const Target t = tabletarget(kind, static_cast<int>(state % tablesize(kind)));
      same(t.r, t.g, t.b);
    }
  // Each palette entry itself and its neighbours, the edges of the cells.
  for (int i = 0; i < 256; i += 7) {
    const int r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
    same(r, g, b);
    same(r + 1, g - 1, b + 2);
    same(r - 4, g + 4, b);
  }
  for (int c : {-1, 0, 3, 4, 63, 64, 67, 68, 255}) same(c, c, c);
}

void loadtables(const uint8_t *data, size_t size) {
  const uint8_t flags = size ? data[0] : 0;
  const uint8_t *rest = size ? data + 1 : data;
  const size_t n = size ? size - 1 : 0;
  const size_t cut[4] = {0, n / 3, 2 * n / 3, n};
  const char *names[3] = {"shade.dat", "mix.dat", "rgb.dat"};
  for (int k = 0; k < 3; k++) {
    if (flags & (1 << k)) unlink(fuzzsupport::scratchfile(names[k]).c_str());
    else fuzzsupport::writefile(names[k], rest + cut[k], cut[k + 1] - cut[k]);
  }
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(fuzzsupport::scratch().c_str()) != 0)
    std::abort();
  try {
    loadcolourtables();
  } catch (const StatusExit &) {}
  freecolourtables();
  if (chdir(previous) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  checksearch(data, size);
  if (size > 768) loadtables(data + 768, size - 768);
  return 0;
}
