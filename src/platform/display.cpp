#include "platform/display.h"

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/palette.h"
#include "platform/state.h"
#include "platform/xscreen.h"

namespace platform {

// The largest whole scale at which a window of width x height fits the
// desktop, at least 1.
static int fittingscale(int width, int height) {
  int desktopwidth = 0, desktopheight = 0;
  if (state.backend != Backend::Allegro ||
      get_desktop_resolution(&desktopwidth, &desktopheight) != 0)
    return 1;
  const int fits = std::min(desktopwidth / width, desktopheight / height);
  return std::clamp(fits, 1, MAXSCALE);
}

bool setmode(int width, int height, int scale) {
  // A mode without pixels is refused by both back ends (X11 would open a
  // window of some default size instead).
  if (width <= 0 || height <= 0) return false;
  if (scale < 0 || scale > MAXSCALE) return false;
  if (scale == 0) scale = fittingscale(width, height);
  // Allegro sizes a bitmap as an int; a larger mode would wrap to a few bytes.
  if (static_cast<long long>(width) * scale * height * scale > INT_MAX) return false;
  set_color_depth(8);
  if (state.xbands) xscreen::stop();
  if (state.window) destroy_bitmap(state.window);
  state.window = nullptr;
  state.xbands = false;
  state.scale = 1;
  state.mickeyrestx = state.mickeyresty = 0;
  if (state.backend == Backend::Allegro) {
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width * scale, height * scale, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT, width * scale, height * scale, 0, 0) != 0)
      return false;
    if (state.shadow) destroy_bitmap(state.shadow);
    state.shadow = create_bitmap(SCREEN_W / scale, SCREEN_H / scale);
    if (!state.shadow) return false;
    clear(state.shadow);
    setdac(state.dac);  // a new mode starts from the palette last loaded
    state.xbands = xscreen::usable();
  } else {
    if (state.headlessscreen) destroy_bitmap(state.headlessscreen);
    state.headlessscreen = create_bitmap(width, height);
    if (!state.headlessscreen) return false;
    clear(state.headlessscreen);
  }
  if (scale > 1 && !state.xbands) {
    state.window = create_bitmap(width * scale, height * scale);
    if (!state.window) return false;
    clear(state.window);
  }
  state.scale = scale;
  return true;
}

int windowscale() { return state.scale; }

static BITMAP *addressable() {
  return state.backend == Backend::Allegro ? state.shadow : state.headlessscreen;
}

// What goes to the display: the window picture at a scale above 1, else the
// screen's own pixels.
static BITMAP *shown() { return state.window ? state.window : addressable(); }

int screenwidth() {
  BITMAP *b = addressable();
  return b ? b->w : 0;
}

int screenheight() {
  BITMAP *b = addressable();
  return b ? b->h : 0;
}

uint8_t *screenpixels() {
  BITMAP *b = addressable();
  return b ? b->line[0] : nullptr;
}

FrameBuffer createframe(int width, int height) {
  FrameBuffer frame;
  BITMAP *bitmap = create_bitmap(width, height);
  if (!bitmap) return frame;
  clear(bitmap);
  frame.bitmap = bitmap;
  frame.pixels = bitmap->line[0];
  frame.pitch = width;  // a memory bitmap's rows lie back to back
  frame.width = width;
  frame.height = height;
  return frame;
}

void destroyframe(FrameBuffer &frame) {
  if (frame.bitmap) destroy_bitmap(static_cast<BITMAP *>(frame.bitmap));
  frame = FrameBuffer{};
}

void clearframe(const FrameBuffer &frame) {
  if (frame.bitmap) clear(static_cast<BITMAP *>(frame.bitmap));
}

void widenrow(const uint8_t *row, int width, int scale, uint8_t *const *out) {
  uint8_t *first = out[0];
  if (scale == 1) {
    std::memcpy(first, row, width);
    return;
  }
  if (scale == 2) {
    for (int x = 0; x < width; x++) {
      first[2 * x] = row[x];
      first[2 * x + 1] = row[x];
    }
  } else {
    for (int x = 0; x < width; x++) std::memset(first + x * scale, row[x], scale);
  }
  for (int k = 1; k < scale; k++) std::memcpy(out[k], first, width * scale);
}

// Screen rows [y0, y1) into the window picture.
static void widenrows(int y0, int y1) {
  BITMAP *b = addressable();
  for (int y = y0; y < y1; y++) widenrow(b->line[y], b->w, state.scale, state.window->line + y * state.scale);
}

void presentrows(const FrameBuffer &framebuffer, int y0, int y1) {
  BITMAP *b = addressable();
  if (!b || !framebuffer.pixels) return;
  y0 = std::max(y0, 0);
  y1 = std::min({y1, b->h, int(framebuffer.height)});
  const int width = std::min(b->w, int(framebuffer.width));
  for (int y = y0; y < y1; y++)
    std::memcpy(b->line[y], framebuffer.pixels + static_cast<size_t>(y) * framebuffer.pitch, width);
  if (state.window) widenrows(y0, y1);
}

void beginpresent() {
  if (state.xbands) xscreen::settle();
}

void finishrows(int y0, int y1) {
  if (!state.xbands) return;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, state.shadow->h);
  if (y0 < y1) xscreen::show(state.shadow->line, state.shadow->w, state.scale, y0, y1);
}

void showpresented() {
  BITMAP *b = shown();
  if (!b) return;
  if (state.backend == Backend::Allegro) {
    if (state.xbands)
      xscreen::put();
    else
      blit(b, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    endinputframe();
  } else {
    headlessinput.presents++;
    advancescript();
    if (headlessinput.presenthook) headlessinput.presenthook(headlessinput.presents);
  }
}

void present(const FrameBuffer &frame) {
  presentrows(frame, 0, frame.height);
  beginpresent();
  finishrows(0, frame.height);
  showpresented();
}

void refreshscreen() {
  if (state.backend != Backend::Allegro || !state.shadow) return;
  if (state.xbands) {
    xscreen::settle();
    finishrows(0, state.shadow->h);
    xscreen::put();
    return;
  }
  if (state.window) widenrows(0, state.shadow->h);
  blit(shown(), screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

void setmouserange(int x1, int y1, int x2, int y2) {
  const int s = state.scale;
  if (state.backend == Backend::Allegro) set_mouse_range(x1 * s, y1 * s, x2 * s + s - 1, y2 * s + s - 1);
}

namespace headless {

WindowPicture window() {
  BITMAP *b = shown();
  if (!b) return {};
  return {b->line[0], b->w, b->h};
}

}  // namespace headless

}  // namespace platform
