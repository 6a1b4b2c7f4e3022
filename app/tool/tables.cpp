// tables PALETTE.pcx: builds shade.dat, mix.dat and rgb.dat in the current
// folder from the program palette of the image, with the engine's table code,
// and reports how long each took against the plain nearest-colour search. A
// file that is not a PCX picture with a palette is refused, and each table is
// replaced whole or not at all.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/statusexit.h"
#include "light/tables.h"
#include "platform/platform.h"
#include "tool/tool.h"
#include "video/pcx.h"

namespace {

// Runs work once on the calling thread and returns the elapsed time in fractional milliseconds;
// the steady clock keeps a change of the system time out of the figure.
template <typename F>
double milliseconds(F work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// Through a temporary name and a rename, so that a table is replaced whole
// or not at all.
bool writefile(const char *name, const std::vector<uint8_t> &bytes) {
  const std::string temporary = std::string(name) + ".tmp";
  FILE *file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fclose(file) == 0 && written;
  if (written) written = std::rename(temporary.c_str(), name) == 0;
  if (!written) std::remove(temporary.c_str());
  return written;
}

// Why the file is no PCX picture with a palette of 256 colours, or "" when it
// is one: the maker byte 10, run-length coding, 8 bits a pixel in one plane,
// and the palette's marker 12 just before its last 768 bytes, after the header.
std::string notapalettepicture(const char *name) {
  if (const char *what = notaregularfile(name)) return std::string("it is ") + what;
  std::ifstream in(name, std::ios::binary);
  if (!in) return "it cannot be read";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t HEADER = 128, PALETTE = 769;
  if (bytes.size() < HEADER + PALETTE) return "it is too short for a header and a palette";
  const auto at = [&bytes](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  if (at(0) != 10 || at(2) != 1) return "it has no PCX header";
  if (at(3) != 8 || at(65) != 1) return "it is not an image of 8 bits a pixel in one plane";
  if (at(bytes.size() - PALETTE) != 12) return "it has no palette of 256 colours at its end";
  return "";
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
  const std::string wrong = notapalettepicture(argv[1]);
  if (!wrong.empty()) {
    std::fprintf(stderr,
                 "ostrel-tool tables: %s is not a PCX picture with a palette (%s); no table "
                 "was written\n",
                 argv[1], wrong.c_str());
    return 1;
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
