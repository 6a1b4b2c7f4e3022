#include "platform/display.h"

#include <algorithm>
#include <vector>

#include "platform/allegro/state.h"
#include "platform/allegro/xscreen.h"
#include "platform/allegro/xwindow.h"
#include "platform/palette.h"

namespace platform {

// The largest whole scale at which a window of width x height fits the
// desktop, at least 1.
static int fittingscale(int width, int height) {
  int desktopwidth = 0, desktopheight = 0;
  if (get_desktop_resolution(&desktopwidth, &desktopheight) != 0) return 1;
  // The tighter direction decides: a 320 x 200 picture on a 1920 x 1080 desktop gives min(6, 5) =
  // 5, before the clamp to MAXSCALE.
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

// A window larger than the frame at its scale: fullscreen, or resized by the
// user. The frame keeps its size and sits in the middle at the largest whole
// scale that fits, black around it; frames then go through the window
// picture and a blit of the frame's part of it.
struct Framing {
  int width = 0, height = 0, scale = 1;  // the mode asked for (scale as asked, 0: fitting)
  bool fullscreen = false;               // modes fill the desktop
  bool framed = false;                   // the window is larger than the frame at its scale
  std::vector<uint8_t *> rows;           // the frame's rows in the window picture, when framed
  int range[4] = {0, 0, 0, 0};           // the mouse range last set, in screen pixels
  bool rangeset = false;
  long long looked = 0;  // when the window's size was last looked at
  bool toggledown = false;
};
static Framing framing;

constexpr int TOGGLEKEY = KEY_F11;
constexpr long long LOOKEVERY = 200'000'000;  // nanoseconds between looks at the window's size

static void applymouserange() {
  if (!framing.rangeset) return;
  const int s = platformstate.scale, x = platformstate.offsetx, y = platformstate.offsety;
  set_mouse_range(x + framing.range[0] * s, y + framing.range[1] * s,
                  x + framing.range[2] * s + s - 1, y + framing.range[3] * s + s - 1);
}

static void releasewindow() {
  AllegroState &a = allegrostate;
  if (a.xbands) xscreen::stop();
  if (a.window) destroy_bitmap(a.window);
  a.window = nullptr;
  a.xbands = false;
  framing.framed = false;
  framing.rows.clear();
  platformstate.scale = 1;
  platformstate.offsetx = platformstate.offsety = 0;
}

// The window as the mode asks: the frame at its scale.
static bool openplain(int width, int height, int scale) {
  AllegroState &a = allegrostate;
  if (!openwindow(width * scale, height * scale)) return false;
  xwindow::dress();
  catchdisplayloss();  // the driver sets handlers of its own while it opens the window
  if (!a.shadow || a.shadow->w != width || a.shadow->h != height)
    if (!makebitmap(a.shadow, width, height)) return false;
  setdac(platformstate.dac);  // a new mode starts from the palette last loaded
  a.xbands = xscreen::usable();
  if (scale > 1 && !a.xbands && !makebitmap(a.window, width * scale, height * scale)) return false;
  platformstate.scale = scale;
  return true;
}

// A window of roomwidth x roomheight (at least the frame's size) with the frame
// in its middle at the largest whole scale that fits.
static bool openframed(int width, int height, int roomwidth, int roomheight) {
  AllegroState &a = allegrostate;
  roomwidth = std::max(roomwidth, width);
  roomheight = std::max(roomheight, height);
  const int scale = std::clamp(std::min(roomwidth / width, roomheight / height), 1, MAXSCALE);
  if (!openwindow(roomwidth, roomheight)) return false;
  xwindow::dress();
  if (!a.shadow || a.shadow->w != width || a.shadow->h != height)
    if (!makebitmap(a.shadow, width, height)) return false;
  setdac(platformstate.dac);
  if (!makebitmap(a.window, SCREEN_W, SCREEN_H)) return false;  // colour 0: black
  platformstate.scale = scale;
  platformstate.offsetx = (SCREEN_W - width * scale) / 2;
  platformstate.offsety = (SCREEN_H - height * scale) / 2;
  framing.rows.resize(size_t(height * scale));
  for (int y = 0; y < height * scale; y++)
    framing.rows[size_t(y)] = a.window->line[platformstate.offsety + y] + platformstate.offsetx;
  framing.framed = true;
  return true;
}

static bool desktopsize(int &width, int &height) {
  return get_desktop_resolution(&width, &height) == 0 && width > 0 && height > 0;
}

// Opens the mode asked for in a window of roomwidth x roomheight (0: the frame
// at its scale; fullscreen: the desktop's size).
static bool openmode(int roomwidth, int roomheight) {
  const int width = framing.width, height = framing.height;
  const int scale = modescale(width, height, framing.scale, fittingscale);
  if (scale == 0) return false;
  set_color_depth(8);
  releasewindow();
  platformstate.mickeyrestx = platformstate.mickeyresty = 0;
  if (framing.fullscreen && desktopsize(roomwidth, roomheight)) {
    if (!openframed(width, height, roomwidth, roomheight)) return false;
    xwindow::fullscreen(true);
  } else if (roomwidth > 0 && (roomwidth != width * scale || roomheight != height * scale)) {
    if (!openframed(width, height, roomwidth, roomheight)) return false;
  } else if (!openplain(width, height, scale)) {
    return false;
  }
  if (!framing.fullscreen) xwindow::resizable(width, height);
  framing.looked = monotonicnanoseconds();
  return true;
}

bool setmode(int width, int height, int scale) {
  framing.width = width;
  framing.height = height;
  framing.scale = scale;
  framing.rangeset = false;
  if (modescale(width, height, scale, fittingscale) == 0) return false;
  if (allegrostate.shadow) destroy_bitmap(allegrostate.shadow);
  allegrostate.shadow = nullptr;
  return openmode(0, 0);
}

void setfullscreen(bool on) { framing.fullscreen = on; }

// What goes to the display: the window picture at a scale above 1, else the
// screen's own pixels.
static BITMAP *shown() { return allegrostate.window ? allegrostate.window : allegrostate.shadow; }

// The rows the frame is widened into: the window picture's, or when framed the
// frame's part of it.
static Rows windowrows() {
  if (!framing.framed) return rowsof(allegrostate.window);
  return Rows{framing.rows.data(), framing.width * platformstate.scale,
              framing.height * platformstate.scale};
}

static void blitshown() {
  BITMAP *b = shown();
  if (!framing.framed) {
    blit(b, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    return;
  }
  const int w = framing.width * platformstate.scale, h = framing.height * platformstate.scale;
  blit(b, screen, platformstate.offsetx, platformstate.offsety, platformstate.offsetx,
       platformstate.offsety, w, h);
}

// The window opened again around the same frame, its picture kept: at the
// new size the user gave it, or filling the desktop and back.
static void reopen(int roomwidth, int roomheight) {
  if (!openmode(roomwidth, roomheight)) {
    // Back to the mode as asked; should that fail too, the frames go nowhere
    // until the run ends.
    framing.fullscreen = false;
    if (!openmode(0, 0)) return;
  }
  applymouserange();
  refreshscreen();
  if (framing.framed) blit(allegrostate.window, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// Between frames: the key that toggles fullscreen, and every LOOKEVERY the
// window's size, which the user may have changed.
static void lookatwindow() {
  const bool down = keydown(TOGGLEKEY);
  const bool pressed = down && !framing.toggledown;
  framing.toggledown = down;
  if (pressed) {
    framing.fullscreen = !framing.fullscreen;
    if (!framing.fullscreen) xwindow::fullscreen(false);
    reopen(0, 0);
    return;
  }
  const long long now = monotonicnanoseconds();
  if (framing.fullscreen || now - framing.looked < LOOKEVERY) return;
  framing.looked = now;
  int width = 0, height = 0;
  if (!xwindow::size(width, height) || (width == SCREEN_W && height == SCREEN_H)) return;
  reopen(width, height);
}

int screenwidth() { return rowsof(allegrostate.shadow).width; }
int screenheight() { return rowsof(allegrostate.shadow).height; }
uint8_t *screenpixels() { return allegrostate.shadow ? allegrostate.shadow->line[0] : nullptr; }

void presentrows(const FrameBuffer &frame, int y0, int y1) {
  copyframerows(frame, rowsof(allegrostate.shadow), windowrows(), y0, y1);
}

void beginpresent() {
  if (allegrostate.xbands) xscreen::ready();
}

void putfromcaller(bool here) { xscreen::putfromcaller(here); }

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
  else blitshown();
  endinputframe();
  lookatwindow();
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
  if (allegrostate.window) widenrows(rowsof(shadow), windowrows(), 0, shadow->h);
  blitshown();
}

void setmouserange(int x1, int y1, int x2, int y2) {
  framing.range[0] = x1, framing.range[1] = y1, framing.range[2] = x2, framing.range[3] = y2;
  framing.rangeset = true;
  applymouserange();
}

void settitle(const char *title) { xwindow::settitle(title); }

}  // namespace platform
