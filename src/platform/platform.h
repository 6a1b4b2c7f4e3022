// The platform layer: the only code that talks to Allegro's display and input,
// or to the console and clock. Two back ends sit behind these functions: Allegro
// under X11 (the real program) and headless (memory screen, scripted input) for
// tests and the companion tool.
#pragma once

#include <cstdint>

namespace platform {

enum class Backend { Allegro, Headless };

// allegro_init (or a display-less Allegro for headless), keyboard and mouse
// handlers. Returns whether a mouse was found.
bool init(Backend backend);
// Why init could not start the graphics library (no X display), or null when
// it did.
const char *initerror();
Backend backend();
bool initialised();

// Shuts the library down and returns the display to text mode. Safe to call
// more than once and before init.
void shutdown();

}  // namespace platform
