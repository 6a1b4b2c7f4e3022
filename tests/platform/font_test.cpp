// The glyph table both back ends draw text with is the graphics library's own
// built-in font.
#include <gtest/gtest.h>

#include <array>

#include "platform/font.h"
#include "platform/platform.h"
#include "support/library.h"

namespace {

// The bits of one code as the library draws it: byte r is row r, bit 7 the
// leftmost pixel.
std::array<uint8_t, 8> drawn(BITMAP *cell, int code) {
  clear_to_color(cell, 0);
  const char text[2] = {static_cast<char>(code), 0};
  textout_ex(cell, font, text, 0, 0, 1, -1);
  std::array<uint8_t, 8> rows{};
  for (int row = 0; row < 8; row++)
    for (int col = 0; col < 8; col++)
      if (cell->line[row][col]) rows[row] |= static_cast<uint8_t>(0x80 >> col);
  return rows;
}

TEST(Glyphs, AreTheLibrarysBuiltInFont) {
  if (!platform::initialised()) platform::init();
  startlibrary();
  BITMAP *cell = create_bitmap_ex(8, 8, 8);
  ASSERT_NE(cell, nullptr);
  const uint8_t *table = platform::glyphs();
  for (int code = 0; code < 128; code++) {
    std::array<uint8_t, 8> want{};
    if (code >= 32 && code < 127) want = drawn(cell, code);
    for (int row = 0; row < 8; row++)
      ASSERT_EQ(table[code * 8 + row], want[row]) << "code " << code << " row " << row;
  }
  destroy_bitmap(cell);
}

}  // namespace
