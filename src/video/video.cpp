/*
 * Sets the 8-bit screen mode, creates the frame buffer, derives the view constants and row offsets
 * from the mode, and draws text in 8x8 cells. setvideomode() comes first: it fills video and
 * frameview, which the drawing code then reads. A frame is presented whole or in bands of rows;
 * the band functions take an inclusive last row and hand to + 1 to the platform.
 */
#include "video/video.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/settings.h"
#include "core/statusexit.h"
#include "platform/display.h"
#include "platform/font.h"

View frameview;
Video video;

// Integer arithmetic that rounds down: 640x480 gives the centre 320, 240, scalex 512 and scaley
// 470 (from 470.4).
ViewShape viewshape(int width, int height) {
  ViewShape shape;
  shape.framewidth = static_cast<uint32_t>(width);
  shape.frameheight = static_cast<uint32_t>(height);
  shape.centrex = shape.framewidth >> 1;
  shape.centrey = shape.frameheight >> 1;
  shape.scalex = static_cast<int32_t>(shape.framewidth * 512u / 640u);
  shape.scaley = static_cast<int32_t>(shape.frameheight * 392u / 400u);
  return shape;
}

void setviewsize(int width, int height) {
  if (width > MAXCOLUMNS)
    statusexit("(setviewsize) A %dx%d view is wider than the %d columns the renderer can draw\n",
               width, height, MAXCOLUMNS);
  static_cast<ViewShape &>(frameview) = viewshape(width, height);
  // Entries beyond the frame's height are filled too. The width check above must come first: it
  // keeps the largest offset, 1279 * width, within a 32-bit int.
  for (int i = 0; i < MAXROWS; i++) frameview.rowoffset[i] = i * width;
}

static void refuseheight(int width, int height) {
  if (height > MAXROWS)
    statusexit("(setvideomode) A %dx%d screen is taller than the %d rows the renderer can draw\n",
               width, height, MAXROWS);
}

// The width is checked on the mode the platform gave: the platform itself
// refuses, with its own message, a size whose bytes it cannot count.
static void refusesize(int width, int height) {
  refuseheight(width, height);
  if (width > MAXCOLUMNS)
    statusexit("(setvideomode) A %dx%d screen is wider than the %d columns the renderer can draw\n",
               width, height, MAXCOLUMNS);
}

void setvideomode() {
  // The requested height is refused before the display is touched; refusesize() then checks the
  // size the platform reports.
  refuseheight(settings.screenwidth, settings.screenheight);
  platform::setfullscreen(settings.fullscreen != 0);
  if (!platform::setmode(settings.screenwidth, settings.screenheight, settings.scale))
    statusexit("Unable to select a %dx%d 8 bit screen mode\n\n<press a key>\n",
               settings.screenwidth, settings.screenheight);
  const int width = platform::screenwidth();
  const int height = platform::screenheight();
  refusesize(width, height);
  if (settings.mousepresent) platform::setmouserange(0, 0, width - 1, height - 1);

  // Has to come before the assignments below, because it resets the whole of video, the screen and
  // frame pointers included. On the first call the frame buffer is still empty.
  freevideo();
  video.framebuffer = platform::createframe(width, height);
  if (!video.framebuffer.pixels)
    statusexit("(setvideomode) Memory Problem : Not enough memory for a %dx%d frame buffer\n",
               width, height);
  video.screen = platform::screenpixels();
  video.frame = video.framebuffer.pixels;
  setviewsize(width, height);
}

void showframe() { platform::present(video.framebuffer); }

void beginpresentframe() { platform::beginpresent(); }

bool presentframewaits() { return platform::beginpresentwaits(); }

void presentframerows(int from, int to) { platform::presentrows(video.framebuffer, from, to + 1); }

void finishpresentrows(int from, int to) { platform::finishrows(from, to + 1); }

void showpresentedframe() { platform::showpresented(); }

void clearframebuffer() { platform::clearframe(video.framebuffer); }

// A glyph is drawn only when its whole cell lies inside the frame; clear bits
// leave the frame untouched.
static void drawglyph(const platform::FrameBuffer &into, const uint8_t *glyph, int x, int y,
                      uint8_t colour, int from, int to) {
  if (y < 0 || x < 0) return;
  // The sum is widened to 64 bits because a coordinate near the top of the int range would
  // overflow it.
  if (static_cast<int64_t>(y) + 8 >= into.height) return;
  if (static_cast<int64_t>(x) + 8 >= into.width) return;
  uint8_t *row = into.pixels + static_cast<size_t>(y) * into.pitch + x;
  for (int r = 0; r < 8; r++, row += into.pitch) {
    // The loop header still moves row on for a skipped row, so bands that each draw their own part
    // of a glyph line up.
    if (y + r < from || y + r > to) continue;
    const uint8_t bits = glyph[r];
    for (int c = 0; c < 8; c++)
      if (bits & (0x80 >> c)) row[c] = colour;
  }
}

void drawtextrows(const platform::FrameBuffer &into, int x, int y, int colour, const char *text,
                  int from, int to) {
  if (!into.pixels || !text) return;
  const uint8_t *font = platform::glyphs();
  for (const char *p = text; *p; p++, x += 8) {
    const unsigned code = static_cast<unsigned char>(*p);
    // Codes from 128 on draw nothing but still take up a cell, so the text after them keeps its
    // column.
    if (code < 128) drawglyph(into, font + code * 8, x, y, static_cast<uint8_t>(colour), from, to);
  }
}

void drawtext(int x, int y, int colour, const char *text) {
  // Describes the current frame as a single band of all its rows. Before a mode is set video.frame
  // is null and drawtextrows() returns at once.
  const platform::FrameBuffer into{video.frame, static_cast<int32_t>(frameview.framewidth),
                                   static_cast<int32_t>(frameview.framewidth),
                                   static_cast<int32_t>(frameview.frameheight)};
  drawtextrows(into, x, y, colour, text, 0, into.height - 1);
}

// The formatting uses args up, so the caller can only end it afterwards, as printtext() does.
std::string formattext(const char *format, va_list args) {
  char buffer[4096];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

void printtext(int x, int y, int colour, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formattext(format, args);
  va_end(args);
  drawtext(x, y, colour, text.c_str());
}

void freevideo() {
  platform::destroyframe(video.framebuffer);
  video = Video{};
}
