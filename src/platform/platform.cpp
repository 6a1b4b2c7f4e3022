#include "platform/platform.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/state.h"
#include "platform/workers.h"
#include "platform/xscreen.h"

namespace platform {

PlatformState state;

bool init(Backend backend) {
  state = PlatformState{};
  state.backend = backend;
  bool mousefound = false;
  if (backend == Backend::Allegro) {
    // Without an X display Allegro finds no system driver, and its keyboard
    // handler would then crash: stop here and let the caller end the run.
    if (allegro_init() != 0) {
      const char *display = std::getenv("DISPLAY");
      std::snprintf(state.initerror, sizeof state.initerror,
                    "Unable to open the X display \"%s\": the engine needs a graphical desktop "
                    "(or a virtual one such as Xvfb)\n",
                    display && *display ? display : "(DISPLAY is not set)");
      return false;
    }
    install_keyboard();
    installkeylatch();
    mousefound = install_mouse() != -1;
  } else {
    // Headless input is left as the caller set it up (tests script it before
    // the start-up sequence runs); headless::reset() clears it.
    install_allegro(SYSTEM_NONE, &errno, atexit);
  }
  set_color_depth(8);
  state.initialised = true;
  state.starttime = monotonicnanoseconds();
  return mousefound;
}

Backend backend() { return state.backend; }
const char *initerror() { return state.initerror[0] ? state.initerror : nullptr; }
bool initialised() { return state.initialised; }

void shutdown() {
  if (!state.initialised) return;
  if (state.xbands) xscreen::stop();
  state.xbands = false;
  if (state.shadow) {
    destroy_bitmap(state.shadow);
    state.shadow = nullptr;
  }
  if (state.window) {
    destroy_bitmap(state.window);
    state.window = nullptr;
  }
  if (state.headlessscreen) {
    destroy_bitmap(state.headlessscreen);
    state.headlessscreen = nullptr;
  }
  if (state.backend == Backend::Allegro) set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  allegro_exit();
  state.initialised = false;
  stopworkers();
}

}  // namespace platform
