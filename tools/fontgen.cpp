// Writes the graphics library's built-in 8x8 font as the glyph table the
// platform layer draws text with, codes 32 to 126, one brace-enclosed list of
// bytes (byte r of a code is row r, bit 7 the leftmost pixel). The build runs
// it, so the bits come from the library itself and no table is typed in.
//   ostrel-fontgen OUTPUT
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostrel-fontgen OUTPUT\n");
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    std::fprintf(stderr, "ostrel-fontgen: the graphics library did not start\n");
    return 1;
  }
  BITMAP *cell = create_bitmap_ex(8, 8, 8);
  FILE *out = cell ? std::fopen(argv[1], "w") : nullptr;
  if (!out) {
    std::fprintf(stderr, "ostrel-fontgen: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by ostrel-fontgen from the graphics library's built-in font.\n{\n");
  for (int code = 32; code < 127; code++) {
    clear_to_color(cell, 0);
    const char text[2] = {static_cast<char>(code), 0};
    textout_ex(cell, font, text, 0, 0, 1, -1);
    std::fprintf(out, "   ");
    for (int row = 0; row < 8; row++) {
      unsigned bits = 0;
      for (int col = 0; col < 8; col++)
        if (cell->line[row][col]) bits |= 0x80u >> col;
      std::fprintf(out, " 0x%02x,", bits);
    }
    std::fprintf(out, "  // %d\n", code);
  }
  std::fprintf(out, "}\n");
  destroy_bitmap(cell);
  const bool written = std::fclose(out) == 0;
  if (!written) std::fprintf(stderr, "ostrel-fontgen: cannot write %s\n", argv[1]);
  return written ? 0 : 1;
}
