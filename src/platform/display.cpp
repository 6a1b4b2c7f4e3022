#include "platform/display.h"

#include <allegro.h>

#include <climits>

#include "platform/palette.h"
#include "platform/state.h"

namespace platform {

bool setmode(int width, int height) {
  // A mode without pixels is refused by both back ends (X11 would open a
  // window of some default size instead).
  if (width <= 0 || height <= 0) return false;
  // Allegro sizes a bitmap as an int; a larger mode would wrap to a few bytes.
  if (static_cast<long long>(width) * height > INT_MAX) return false;
  set_color_depth(8);
  if (state.backend == Backend::Allegro) {
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT, width, height, 0, 0) != 0)
      return false;
    if (state.shadow) destroy_bitmap(state.shadow);
    state.shadow = create_bitmap(SCREEN_W, SCREEN_H);
    if (!state.shadow) return false;
    clear(state.shadow);
    setdac(state.dac);  // a new mode starts from the palette last loaded
    return true;
  }
  if (state.headlessscreen) destroy_bitmap(state.headlessscreen);
  state.headlessscreen = create_bitmap(width, height);
  if (!state.headlessscreen) return false;
  clear(state.headlessscreen);
  return true;
}

static BITMAP *addressable() {
  return state.backend == Backend::Allegro ? state.shadow : state.headlessscreen;
}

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

void present(const FrameBuffer &framebuffer) {
  BITMAP *b = addressable();
  BITMAP *frame = static_cast<BITMAP *>(framebuffer.bitmap);
  if (!b || !frame) return;
  blit(frame, b, 0, 0, 0, 0, b->w, b->h);
  if (state.backend == Backend::Allegro) {
    blit(frame, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  } else {
    headlessinput.presents++;
    advancescript();
    if (headlessinput.presenthook) headlessinput.presenthook(headlessinput.presents);
  }
}

void refreshscreen() {
  if (state.backend == Backend::Allegro && state.shadow)
    blit(state.shadow, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

void setmouserange(int x1, int y1, int x2, int y2) {
  if (state.backend == Backend::Allegro) set_mouse_range(x1, y1, x2, y2);
}

}  // namespace platform
