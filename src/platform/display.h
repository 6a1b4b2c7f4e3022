// Display: the 8-bit graphics mode, the visible screen and presenting a frame.
#pragma once

#include <cstdint>

namespace platform {

constexpr int MAXSCALE = 8;  // window pixels per frame pixel each way, at most

// A picture in memory, one palette index per byte: row y starts at
// pixels + y * pitch and holds width pixels. Frames made by createframe() keep
// their rows back to back (pitch = width).
struct FrameBuffer {
  uint8_t *pixels = nullptr;
  int32_t pitch = 0, width = 0, height = 0;
  void *bitmap = nullptr;  // the platform layer's own handle (an Allegro memory bitmap)
};

// set_color_depth(8) and set_gfx_mode(GFX_AUTODETECT, w, h). Headless: a memory
// bitmap of w x h stands in for the screen. Returns false when refused.
bool setmode(int width, int height);

int screenwidth();
int screenheight();

// First byte of the visible screen's pixels, rows of screenwidth() bytes back
// to back. The X11 back end keeps a shadow copy of what was last shown, so the
// picture can be read back and written into (the warning screen does both).
uint8_t *screenpixels();

// A cleared frame of width x height; its pixels are null when there is not
// enough memory.
FrameBuffer createframe(int width, int height);
// Frees the frame's memory and empties it; an empty frame is left alone.
void destroyframe(FrameBuffer &frame);
// Sets every pixel of the frame to 0.
void clearframe(const FrameBuffer &frame);

// Copies a frame of the screen's size to the visible screen.
void present(const FrameBuffer &frame);

// Pushes direct writes made through screenpixels() to the real display.
void refreshscreen();

void setmouserange(int x1, int y1, int x2, int y2);

}  // namespace platform
