// The graphics library itself, for tests that check against it. The headless
// back end the tests link never starts it, so it is started here, once, with
// no display.
#pragma once

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

inline void startlibrary() {
  static const bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
  (void)started;
  set_color_depth(8);
}
