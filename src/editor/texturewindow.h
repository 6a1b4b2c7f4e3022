// Textures you can see: a window of thumbnails of the texture sheet, each
// with its number, where a click sets the texture number, and the swatch of
// the current texture on the status line.
#pragma once

#include <cstdint>

#include "editor/windows.h"

constexpr const char *TEXTUREWINDOW = "Textures";
// Thumbnails of 32 x 32 pixels (every fourth texel), seven to a row, in
// cells of 40 x 44 with the number below.
constexpr int32_t THUMBSIZE = 32, THUMBCELLW = 40, THUMBCELLH = 44, THUMBCOLUMNS = 7;

// Shows the texture window (made the first time) on top, or hides it.
void toggletexturewindow();
// Hides the texture window if it is shown; true when it was.
bool closetexturewindow();
// The texture number whose thumbnail lies under the frame-buffer pixel of
// the texture window; -1 for none.
int32_t textureat(const Window *w, int32_t px, int32_t py);
// Sets the texture number and the "1" button's label.
void settexturenumber(int32_t n);
// Once a turn: F2, and a click in the texture window.
void texturekeys(Window *selected);
// The swatch of the current texture, 16 x 8 pixels at (x, y) of the frame buffer.
void drawswatch(int32_t x, int32_t y);
void resettexturewindow();
