// The 8x8 glyph table for codes 0..127: 8 bytes per code, byte r is pixel row r
// from the top, bit 7 the leftmost pixel. Taken from Allegro's built-in font at
// start-up; codes without a printable glyph are blank.
#pragma once

#include <cstdint>

namespace platform {

const uint8_t *glyphs();

}  // namespace platform
