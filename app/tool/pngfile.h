// PNG pictures, as the render and map commands write them.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes height rows of width 8-bit pixels, row y at pixels + y * pitch. With a
// palette (256 entries of red, green and blue, 0..255) each pixel is one
// index; without one each pixel is three bytes, red, green and blue. A file
// that cannot be written ends the run with "Saving PNG picture (NAME).... FAILED".
void writepng(const char *filename, const uint8_t *pixels, int width, int height, size_t pitch,
              const uint8_t *palette);
