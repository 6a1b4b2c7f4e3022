// The editor's drawing primitives: lines, rectangles and filled rectangles
// into the frame buffer as it is currently set up, every pixel clipped on its
// own, and three small integer helpers.
#pragma once

#include <cstdint>

void drawline(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void drawrect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// Rows y1..y2, each a line from x1 to x2; nothing when y1 > y2.
void fillrect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

int32_t imin(int32_t a, int32_t b);
int32_t imax(int32_t a, int32_t b);
// 1 when v lies between a and b (in either order), ends included.
int32_t between(int32_t v, int32_t a, int32_t b);
