// Shared state of the platform back ends (internal to src/platform).
#pragma once

#include <allegro.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/headless.h"

#include "platform/platform.h"

namespace platform {

struct PlatformState {
  Backend backend = Backend::Headless;
  bool initialised = false;
  char initerror[160] = "";
  bool keyboardremoved = false;
  long long starttime = 0;
  BITMAP *headlessscreen = nullptr;  // the screen of the headless back end
  BITMAP *shadow = nullptr;          // what the X11 screen shows, addressable
  int scale = 1;                     // window pixels per screen pixel each way
  BITMAP *window = nullptr;          // the screen widened by scale, when above 1
  bool xbands = false;               // frames go to the X11 window band by band (xscreen.h)
  int mickeyrestx = 0, mickeyresty = 0;  // window-pixel motion not yet a screen pixel
  uint8_t dac[768] = {};
};
extern PlatformState state;

struct HeadlessInput {
  bool keys[KEY_MAX] = {};
  std::deque<int> queued;
  int mousex = 0, mousey = 0, mousebuttons = 0;
  int mickeyx = 0, mickeyy = 0;
  long ticks = 0;
  long delayed = 0;
  long long microseconds = 0;  // the fine clock
  long long slept = 0;         // microseconds asked of sleepuntil()
  int presents = 0;
  std::function<void(int)> presenthook;
  std::vector<headless::InputFrame> script;
  size_t scriptnext = 0;  // the next frame to take effect
};
extern HeadlessInput headlessinput;

long long monotonicnanoseconds();
// Applies the script's next frame, when there is one.
void advancescript();
// Allegro back end: keys pressed since the last frame read as down in the
// next frame even when they were let go before it looked (see input.cpp).
void installkeylatch();
// Row `row` of a picture widened into the scale rows out[0..scale-1], each
// pixel a scale-wide run.
void widenrow(const uint8_t *row, int width, int scale, uint8_t *const *out);
// The end of a frame (a shown frame, or a turn of a loop that waits for input).
void endinputframe();

}  // namespace platform
