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
};

// set_color_depth(8) and set_gfx_mode(GFX_AUTODETECT, w x scale, h x scale):
// the screen stays w x h and each of its pixels is shown as a scale x scale
// block of the window. Scale 0 is the largest (up to MAXSCALE) at which the
// window fits the desktop; headless it is 1. Headless: a picture in memory of
// w x h stands in for the screen. Returns false when refused.
bool setmode(int width, int height, int scale = 1);

// Modes set from now on fill the desktop: a window of the desktop's size with
// the screen in its middle at the largest whole scale that fits (up to
// MAXSCALE), black around it. F11 toggles it while frames are shown, and a
// window the user resizes keeps the screen's size, shown in its middle at the
// largest whole scale that fits the new size. Headless: no effect.
void setfullscreen(bool on);

// Window pixels per screen pixel each way, as the last mode set chose.
int windowscale();

// CPUs the display keeps busy beside the frame loop while frames are shown
// as fast as they come: 1 when the X11 back end puts frames from a thread of
// its own (that thread and the display server it feeds), else 0.
int displaycores();

// Where showpresented() puts frames on the display: from the calling thread
// (here true, so a frame loop of one thread stays one thread of ours), or,
// where the platform can, from a thread of the worker pool while the caller
// goes on (false, the default). Frames put before are taken first.
void putfromcaller(bool here);

int screenwidth();
int screenheight();

// First byte of the visible screen's pixels, rows of screenwidth() bytes back
// to back. The X11 back end keeps a shadow copy of what was last shown, so the
// picture can be read back and written into (the warning screen does both).
uint8_t *screenpixels();

// A cleared frame of width x height; its pixels are null when there is not
// enough memory, or no pixels are asked for.
FrameBuffer createframe(int width, int height);
// Frees the frame's memory and empties it; an empty frame is left alone.
void destroyframe(FrameBuffer &frame);
// Sets every pixel of the frame to 0.
void clearframe(const FrameBuffer &frame);

// Copies a frame of the screen's size to the visible screen: presentrows()
// over every row, beginpresent(), finishrows() over every row, then
// showpresented().
void present(const FrameBuffer &frame);

// Rows [y0, y1) of the frame copied into the screen and, at a scale above 1,
// widened into their blocks of the window. Different rows may be done at the
// same time on different threads.
void presentrows(const FrameBuffer &frame, int y0, int y1);
// Waits, where the display needs it, until it has taken the frame shown last,
// so that the window's picture may be written again (one thread).
void beginpresent();
// True when beginpresent() would wait now for the display to take a frame
// shown before: a caller that draws meanwhile calls it after starting to
// draw. False when it would return at once.
bool beginpresentwaits();
// After beginpresent(): screen rows [y0, y1) put into the window's picture in
// the display's own pixel format, where the platform keeps one. Different rows
// may be done at the same time on different threads.
void finishrows(int y0, int y1);
// Puts what presentrows() and finishrows() prepared on the display (one
// thread, after them).
void showpresented();

// Pushes direct writes made through screenpixels() to the real display.
void refreshscreen();

// In screen pixels (the window's range is scaled to match).
void setmouserange(int x1, int y1, int x2, int y2);

// The window's title (the world's name), for this mode and every later one;
// headless it is kept only.
void settitle(const char *title);

}  // namespace platform
