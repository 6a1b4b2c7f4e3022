// The colour tables, the depth buffer and the sine and cosine tables.
#pragma once

#include <cstdint>

constexpr int SHADESIZE = 32768;
constexpr int MIXSIZE = 65536;
constexpr int RGBSIZE = 262144;

struct Tables {
  uint8_t *shadetable = nullptr;   // colour * 128 + level
  uint8_t *mixtable = nullptr;     // a * 256 + b
  uint8_t *rgbtable = nullptr;     // r * 4096 + g * 64 + b
  uint32_t *depthbuffer = nullptr; // framewidth x frameheight
  double sintable[2048] = {};
  double costable[2048] = {};
};
extern Tables tables;

int nearestcolour(int r, int g, int b);

// Start-up set-up: buffers, the three table files, sine and cosine tables,
// script built-ins, camera angles and empty lists.
void loadtables();
void freetables();

void makeshadetable(int show);
void makemixtable(int show);
void makergbtable(int show);
