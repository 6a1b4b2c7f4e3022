// The platform layer: the only code that talks to Allegro's display and input,
// or to the console and clock. Two back ends sit behind these functions, and
// the build links one of them into each program: Allegro under X11
// (src/platform/allegro, the engine) and headless (src/platform/headless:
// memory screen, scripted input) for the tests, the companion tool and the
// fuzz replays.
#pragma once

#include <cstdint>

namespace platform {

// Starts the back end: allegro_init, keyboard and mouse handlers (headless:
// nothing to open; its input stays as the caller set it up). Returns whether
// a mouse was found.
bool init();
// Why init could not start the graphics library (no X display), or null when
// it did.
const char *initerror();
bool initialised();

// Shuts the library down and returns the display to text mode. Safe to call
// more than once and before init.
void shutdown();

}  // namespace platform
