/*
 * Keeps the display in memory. setmode() makes a screen and, above scale 1, a larger window
 * picture; presentrows() copies the frame into them, and showpresented() then counts it and moves
 * the input script on.
 */
#include "platform/display.h"

#include <cstring>
#include <new>

#include "platform/headless/state.h"
#include "platform/palette.h"

namespace platform {

bool Picture::make(int w, int h) {
  free();
  try {
    // The size is multiplied as size_t so that a large picture cannot overflow int. The row
    // pointers set below point into this buffer, so pixels must not be resized without rebuilding
    // them.
    pixels.assign(static_cast<size_t>(w) * h, 0);
    line.resize(h);
  } catch (const std::bad_alloc &) {
    free();
    return false;
  }
  for (int y = 0; y < h; y++) line[y] = pixels.data() + static_cast<size_t>(y) * w;
  width = w;
  height = h;
  return true;
}

// A memory screen has no desktop to fit.
static int onescale(int, int) { return 1; }

bool setmode(int width, int height, int scale) {
  scale = modescale(width, height, scale, onescale);
  // A refused mode returns before anything is changed here, so the current screen stays.
  if (scale == 0) return false;
  headlessstate.window.free();
  platformstate.scale = 1;
  platformstate.mickeyrestx = platformstate.mickeyresty = 0;
  if (!headlessstate.screen.make(width, height)) return false;
  // 320x200 at scale 3 gets a 960x600 window. If its memory fails, the new screen remains and the
  // scale is still 1.
  if (scale > 1 && !headlessstate.window.make(width * scale, height * scale)) return false;
  platformstate.scale = scale;
  return true;
}

// What the window shows: the window picture at a scale above 1, else the
// screen's own pixels.
static const Picture &shown() {
  return headlessstate.window.line.empty() ? headlessstate.screen : headlessstate.window;
}

int screenwidth() { return headlessstate.screen.width; }
int screenheight() { return headlessstate.screen.height; }
uint8_t *screenpixels() {
  return headlessstate.screen.line.empty() ? nullptr : headlessstate.screen.pixels.data();
}

void presentrows(const FrameBuffer &frame, int y0, int y1) {
  copyframerows(frame, headlessstate.screen.rows(), headlessstate.window.rows(), y0, y1);
}

void beginpresent() {}
bool beginpresentwaits() { return false; }
int displaycores() { return 0; }

void putfromcaller(bool) {}
void finishrows(int, int) {}

void showpresented() {
  if (shown().line.empty()) return;
  headlessinput.presents++;
  advancescript();
  // The hook runs after the script has moved on, so input it sets overrides the new frame's.
  if (headlessinput.presenthook) headlessinput.presenthook(headlessinput.presents);
}

void refreshscreen() {}
void setmouserange(int, int, int, int) {}

void setdac(const uint8_t palette[768]) {
  // The size comes from the array, since palette is only a pointer here.
  std::memcpy(platformstate.dac, palette, sizeof platformstate.dac);
}

namespace headless {

WindowPicture window() {
  const Picture &p = shown();
  if (p.line.empty()) return {};
  return {p.pixels.data(), p.width, p.height};
}

}  // namespace headless

void settitle(const char *) {}
void setfullscreen(bool) {}

}  // namespace platform
