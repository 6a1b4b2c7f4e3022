// What the Allegro back end keeps beside the shared state (internal to
// src/platform/allegro).
#pragma once

#include <allegro.h>

#include "platform/state.h"

namespace platform {

struct AllegroState {
  char initerror[160] = "";
  long long starttime = 0;
  BITMAP *shadow = nullptr;  // what the X11 screen shows, addressable
  BITMAP *window = nullptr;  // the screen widened by scale, when above 1
  bool xbands = false;       // frames go to the X11 window band by band (xscreen.h)
};
extern AllegroState allegrostate;

inline Rows rowsof(const BITMAP *b) { return b ? Rows{b->line, b->w, b->h} : Rows{}; }

long long monotonicnanoseconds();
// Keys pressed since the last frame read as down in the next frame even when
// they were let go before it looked (see input.cpp).
void installkeylatch();
// Xlib's handlers for a connection that closed and for errors: a destroyed
// window ends the run as a lost display; other errors are reported and
// passed over (Xlib's own handlers would exit from whichever thread met them).
void catchdisplayloss();
// The end of a frame (a shown frame, or a turn of a loop that waits for input).
void endinputframe();

}  // namespace platform
