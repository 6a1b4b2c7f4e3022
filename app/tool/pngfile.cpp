/*
 * Encodes rows of 8-bit palette indices or RGB triples as a PNG file through libpng, and ends
 * through statusexit when opening, encoding or closing fails.
 */
#include "tool/pngfile.h"

#include <png.h>

#include <cstdio>

#include "core/statusexit.h"

void writepng(const char *filename, const uint8_t *pixels, int width, int height, size_t pitch,
              const uint8_t *palette) {
  std::FILE *file = std::fopen(filename, "wb");
  if (!file) statusexit("Saving PNG picture (%s).... FAILED \n", filename);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // An error in a later libpng call jumps back to this setjmp with a nonzero result, so failed
  // creation and failed writing share one cleanup. png_destroy_write_struct accepts the null
  // pointers left by a failed creation.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    statusexit("Saving PNG picture (%s).... FAILED \n", filename);
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_color colours[256];
    for (int i = 0; i < 256; i++) {
      colours[i].red = palette[i * 3];
      colours[i].green = palette[i * 3 + 1];
      colours[i].blue = palette[i * 3 + 2];
    }
    png_set_PLTE(png, info, colours, 256);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; y++)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * pitch));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered bytes, so a full disk may only show here.
  if (std::fclose(file) != 0) statusexit("Saving PNG picture (%s).... FAILED \n", filename);
}
