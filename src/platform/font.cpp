#include "platform/font.h"

#include <allegro.h>

#include <array>

#include "platform/state.h"

namespace platform {

namespace {
std::array<uint8_t, 128 * 8> glyphtable{};
bool glyphsread = false;

// Draws each printable character of Allegro's built-in 8x8 font into a small
// bitmap and reads the bits back.
void readglyphs() {
  BITMAP *cell = create_bitmap_ex(8, 8, 8);
  if (!cell) return;
  for (int code = 32; code < 127; code++) {
    clear_to_color(cell, 0);
    const char text[2] = {static_cast<char>(code), 0};
    textout_ex(cell, font, text, 0, 0, 1, -1);
    for (int row = 0; row < 8; row++) {
      uint8_t bits = 0;
      for (int col = 0; col < 8; col++)
        if (cell->line[row][col]) bits |= static_cast<uint8_t>(0x80 >> col);
      glyphtable[code * 8 + row] = bits;
    }
  }
  destroy_bitmap(cell);
  glyphsread = true;
}
}  // namespace

const uint8_t *glyphs() {
  if (!glyphsread && state.initialised) readglyphs();
  return glyphtable.data();
}

}  // namespace platform
