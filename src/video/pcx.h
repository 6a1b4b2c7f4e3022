// PCX images, the program palette and the texture sheet.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TEXTURECOUNT = 35;
constexpr int TEXTURESIZE = 128 * 128;

struct Pictures {
  uint8_t programpalette[768] = {};  // 6-bit components
  uint8_t imagepalette[768] = {};    // palette of the image last read
  uint8_t *texturesheet = nullptr;   // TEXTURECOUNT x TEXTURESIZE bytes
};
extern Pictures pictures;

// Decodes the image into destination (capacity bytes) and sets the image and
// display palettes.
void loadpcx(const char *filename, uint8_t *destination, size_t capacity);
void loadpalette(const char *filename);
void setdacpalette(const uint8_t palette[768]);
void savepcx(const char *filename, const uint8_t *pixels, int width, int height);
void shrinkscreen(uint8_t *destination, int columns, int rows);
void savescreenshot(int n);
