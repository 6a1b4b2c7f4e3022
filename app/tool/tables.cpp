// tables PALETTE.pcx: builds shade.dat, mix.dat and rgb.dat in the current
// folder from the program palette of the image, with the engine's table code,
// and reports how long each took against the plain nearest-colour search.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/statusexit.h"
#include "light/tables.h"
#include "platform/platform.h"
#include "tool/tool.h"
#include "video/pcx.h"

namespace {

template <typename F>
double milliseconds(F work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

bool writefile(const char *name, const std::vector<uint8_t> &bytes) {
  FILE *file = std::fopen(name, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

int buildall() {
  double candidates = 0;
  const double setupms =
      milliseconds([&] { candidates = ColourSearch(pictures.programpalette).meancandidates(); });
  std::printf("colour search set up in %.2f ms: %.1f palette entries compared per lookup "
              "(plain search: 256)\n",
              setupms, candidates);
  const TableKind kinds[] = {TableKind::Shade, TableKind::Mix, TableKind::Rgb};
  for (const TableKind kind : kinds) {
    const size_t size = static_cast<size_t>(tablesize(kind));
    std::vector<uint8_t> fast(size), plain(size);
    const double fastms = milliseconds([&] { computetable(kind, fast.data()); });
    const double plainms = milliseconds([&] { computetableplain(kind, plain.data()); });
    if (fast != plain) {
      std::fprintf(stderr, "ostrel-tool tables: %s differs from the plain search\n",
                   tablefile(kind));
      return 1;
    }
    if (!writefile(tablefile(kind), fast)) {
      std::fprintf(stderr, "ostrel-tool tables: cannot write %s\n", tablefile(kind));
      return 1;
    }
    std::printf("%-9s %6zu entries  %8.2f ms  (plain search %8.2f ms, %5.1fx)\n", tablefile(kind),
                size, fastms, plainms, fastms > 0 ? plainms / fastms : 0.0);
  }
  return 0;
}

}  // namespace

int tooltables(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostrel-tool tables PALETTE.pcx\n");
    return 2;
  }
  platform::init();
  int status = 1;
  try {
    loadpalette(argv[1]);
    status = buildall();
  } catch (const StatusExit &e) {
    std::fprintf(stderr, "%s", e.message.c_str());
  }
  platform::shutdown();
  return status;
}
