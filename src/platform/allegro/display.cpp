#include "platform/display.h"

#include <algorithm>

#include "platform/allegro/state.h"
#include "platform/allegro/xscreen.h"
#include "platform/palette.h"

namespace platform {

// The largest whole scale at which a window of width x height fits the
// desktop, at least 1.
static int fittingscale(int width, int height) {
  int desktopwidth = 0, desktopheight = 0;
  if (get_desktop_resolution(&desktopwidth, &desktopheight) != 0) return 1;
  const int fits = std::min(desktopwidth / width, desktopheight / height);
  return std::clamp(fits, 1, MAXSCALE);
}

static bool openwindow(int width, int height) {
  return set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) == 0 ||
         set_gfx_mode(GFX_AUTODETECT, width, height, 0, 0) == 0;
}

// A cleared memory bitmap in place of the one held, or null.
static bool makebitmap(BITMAP *&bitmap, int width, int height) {
  if (bitmap) destroy_bitmap(bitmap);
  bitmap = create_bitmap(width, height);
  if (bitmap) clear(bitmap);
  return bitmap != nullptr;
}

bool setmode(int width, int height, int scale) {
  scale = modescale(width, height, scale, fittingscale);
  if (scale == 0) return false;
  AllegroState &a = allegrostate;
  set_color_depth(8);
  if (a.xbands) xscreen::stop();
  if (a.window) destroy_bitmap(a.window);
  a.window = nullptr;
  a.xbands = false;
  platformstate.scale = 1;
  platformstate.mickeyrestx = platformstate.mickeyresty = 0;
  if (!openwindow(width * scale, height * scale)) return false;
  if (!makebitmap(a.shadow, SCREEN_W / scale, SCREEN_H / scale)) return false;
  setdac(platformstate.dac);  // a new mode starts from the palette last loaded
  a.xbands = xscreen::usable();
  if (scale > 1 && !a.xbands && !makebitmap(a.window, width * scale, height * scale)) return false;
  platformstate.scale = scale;
  return true;
}

// What goes to the display: the window picture at a scale above 1, else the
// screen's own pixels.
static BITMAP *shown() { return allegrostate.window ? allegrostate.window : allegrostate.shadow; }

int screenwidth() { return rowsof(allegrostate.shadow).width; }
int screenheight() { return rowsof(allegrostate.shadow).height; }
uint8_t *screenpixels() { return allegrostate.shadow ? allegrostate.shadow->line[0] : nullptr; }

void presentrows(const FrameBuffer &frame, int y0, int y1) {
  copyframerows(frame, rowsof(allegrostate.shadow), rowsof(allegrostate.window), y0, y1);
}

void beginpresent() {
  if (allegrostate.xbands) xscreen::ready();
}

int displaycores() { return allegrostate.xbands ? 1 : 0; }

bool beginpresentwaits() { return allegrostate.xbands && xscreen::mustwait(); }

void finishrows(int y0, int y1) {
  if (!allegrostate.xbands) return;
  BITMAP *shadow = allegrostate.shadow;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, shadow->h);
  if (y0 < y1) xscreen::show(shadow->line, shadow->w, platformstate.scale, y0, y1);
}

void showpresented() {
  BITMAP *b = shown();
  if (!b) return;
  if (allegrostate.xbands) xscreen::put();
  else blit(b, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  endinputframe();
}

void refreshscreen() {
  BITMAP *shadow = allegrostate.shadow;
  if (!shadow) return;
  if (allegrostate.xbands) {
    xscreen::settle();
    finishrows(0, shadow->h);
    xscreen::put();
    return;
  }
  if (allegrostate.window) widenrows(rowsof(shadow), rowsof(allegrostate.window), 0, shadow->h);
  blit(shown(), screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

void setmouserange(int x1, int y1, int x2, int y2) {
  const int s = platformstate.scale;
  set_mouse_range(x1 * s, y1 * s, x2 * s + s - 1, y2 * s + s - 1);
}

}  // namespace platform
