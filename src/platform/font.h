// The 8x8 glyph table for codes 0..127: 8 bytes per code, byte r is pixel row r
// from the top, bit 7 the leftmost pixel: the graphics library's built-in font
// (blank before the platform first starts); codes without a printable glyph are blank.
#pragma once

#include <cstdint>

namespace platform {

const uint8_t *glyphs();

}  // namespace platform
