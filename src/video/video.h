// The frame buffer, its view constants, the visible screen and the text routines.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "platform/display.h"

constexpr int MAXROWS = 1280;  // every per-row table has this many entries
// The widest frame whose every pixel offset, rowoffset[y] + x for MAXROWS
// rows, is still a 32-bit int: 1677721 columns.
constexpr int MAXCOLUMNS = INT32_MAX / MAXROWS;
constexpr int READOUTCOLOUR = 250;  // palette index of the on-screen read-outs

// The view constants a frame of a size is projected with.
struct ViewShape {
  uint32_t framewidth = 320;
  uint32_t frameheight = 240;
  uint32_t centrex = 160;
  uint32_t centrey = 120;
  int32_t scalex = 256;
  int32_t scaley = 235;
};

struct View : ViewShape {
  int32_t rowoffset[MAXROWS] = {};
};
extern View frameview;

struct Video {
  platform::FrameBuffer framebuffer;  // the frame buffer
  uint8_t *frame = nullptr;           // its first row
  uint8_t *screen = nullptr;          // first row of the visible screen
};
extern Video video;

// The view constants of a frame of that size.
ViewShape viewshape(int width, int height);
void setviewsize(int width, int height);
// The 8-bit mode settings.screenwidth x settings.screenheight; refusal ends the run.
void setvideomode();
void showframe();
// showframe() in steps, for a frame drawn in bands: rows from..to made ready
// for the display (bands may do this at the same time, each for its own rows);
// the wait until the display has taken the frame before (one thread); the
// display's own part of showing rows from..to (bands again); then the one put
// on the display, after every band is done.
void presentframerows(int from, int to);
void beginpresentframe();
// True when beginpresentframe() would wait for the display now, and so is
// best overlapped with drawing.
bool presentframewaits();
void finishpresentrows(int from, int to);
void showpresentedframe();
// Every pixel of the frame buffer 0 (nothing before a mode is set).
void clearframebuffer();
void drawtext(int x, int y, int colour, const char *text);
// The same into the given picture, drawing only the glyph rows from..to (one
// band of it).
void drawtextrows(const platform::FrameBuffer &into, int x, int y, int colour, const char *text,
                  int from, int to);
// A printf format's text, cut at 4095 characters as printtext() cuts it.
std::string formattext(const char *format, va_list args);
void printtext(int x, int y, int colour, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

// Destroys the frame buffer (part of the shutdown).
void freevideo();
