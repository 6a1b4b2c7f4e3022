#include "platform/font.h"

#include <array>

#include "platform/platform.h"

namespace platform {

namespace {

// The graphics library's built-in 8x8 font, codes 32 to 126, written at build
// time by tools/fontgen.cpp from the library itself, so that both back ends
// draw the same text without asking the library for it at run time.
constexpr uint8_t printable[95 * 8] =
#include "glyphs.inc"
    ;

constexpr std::array<uint8_t, 128 * 8> maketable() {
  std::array<uint8_t, 128 * 8> table{};
  for (int i = 0; i < 95 * 8; i++) table[32 * 8 + i] = printable[i];
  return table;
}

constexpr std::array<uint8_t, 128 * 8> glyphtable = maketable();
constexpr std::array<uint8_t, 128 * 8> blank{};

}  // namespace

// Blank until the platform has first been started, as when the glyphs were
// read from the library.
const uint8_t *glyphs() {
  static bool started = false;
  started = started || initialised();
  return started ? glyphtable.data() : blank.data();
}

}  // namespace platform
