// PCX images, the program palette and the texture sheet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/world.h"  // TEXTURECOUNT

constexpr int TEXTURESIZE = 128 * 128;
constexpr int PCXMAXSIDE = 32767;  // the header holds signed 16-bit bounds

struct Pictures {
  uint8_t programpalette[768] = {};  // 6-bit components
  uint8_t imagepalette[768] = {};    // palette of the image last read
  uint8_t *texturesheet = nullptr;   // TEXTURECOUNT x TEXTURESIZE bytes
};
extern Pictures pictures;

// Decodes the image into destination (capacity bytes) and sets the image and
// display palettes. An image of more than capacity bytes ends the run.
// TEXTURECOUNT x TEXTURESIZE zeroed bytes; a failed allocation ends the run.
void allocatetexturesheet();
void freetexturesheet();

void loadpcx(const char *filename, uint8_t *destination, size_t capacity);
void loadpalette(const char *filename);
void setdacpalette(const uint8_t palette[768]);

// Writes pixels (rows of width bytes) with the program palette.
void savepcx(const char *filename, const uint8_t *pixels, int width, int height);
// The same with a palette of 8-bit components (the asset generator's).
void writepcx(const char *filename, const uint8_t *pixels, int width, int height,
              const uint8_t palette8[768]);

// Codes one row into out (room for 2 * width bytes); returns the bytes coded.
size_t encodepcxline(const uint8_t *row, int width, uint8_t *out);

// The 8-bit component c of a file palette as the program palette holds it.
uint8_t gammacomponent(uint8_t c);

void shrinkscreen(uint8_t *destination, int columns, int rows);
// The screen as "7-15-N.pcx" and its 160 x 125 thumbnail as "t7-15-N.pcx",
// N the first number from n on whose two names are both free (a picture of an
// earlier run is never written over); returns N.
int savescreenshot(int n);
