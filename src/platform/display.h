// Display: the 8-bit graphics mode, the visible screen and presenting a frame.
#pragma once

#include <allegro.h>
#include <cstdint>

namespace platform {

// set_color_depth(8) and set_gfx_mode(GFX_AUTODETECT, w, h). Headless: a memory
// bitmap of w x h stands in for the screen. Returns false when refused.
bool setmode(int width, int height);

// The visible screen (Allegro's screen, or the headless memory screen); null
// before a mode is set.
BITMAP *screenbitmap();
int screenwidth();
int screenheight();

// First byte of the visible screen's pixels, rows of screenwidth() bytes back
// to back. The X11 back end keeps a shadow copy of what was last shown, so the
// picture can be read back and written into (the warning screen does both).
uint8_t *screenpixels();

// Copies a frame to the visible screen.
void present(BITMAP *frame);

// Pushes direct writes made through screenpixels() to the real display.
void refreshscreen();

void setmouserange(int x1, int y1, int x2, int y2);

}  // namespace platform
