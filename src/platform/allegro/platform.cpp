#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/allegro/state.h"
#include "platform/allegro/xscreen.h"
#include "platform/allegro/xwindow.h"
#include "platform/endings.h"

namespace platform {

AllegroState allegrostate;

static void onclosebutton() { askclose(); }
END_OF_STATIC_FUNCTION(onclosebutton)

bool init() {
  platformstate = PlatformState{};
  allegrostate = AllegroState{};
  // Without an X display Allegro finds no system driver, and its keyboard
  // handler would then crash: stop here and let the caller end the run.
  xwindow::nameclass();
  if (allegro_init() != 0) {
    const char *display = std::getenv("DISPLAY");
    std::snprintf(allegrostate.initerror, sizeof allegrostate.initerror,
                  "Unable to open the X display \"%s\": the engine needs a graphical desktop "
                  "(or a virtual one such as Xvfb)\n",
                  display && *display ? display : "(DISPLAY is not set)");
    return false;
  }
  // The library's own handlers would shut it down under the main thread's
  // feet; ours only record the signal for the loops.
  catchsignals();
  set_close_button_callback(onclosebutton);
  catchdisplayloss();
  install_keyboard();
  installkeylatch();
  const bool mousefound = install_mouse() != -1;
  set_color_depth(8);
  platformstate.initialised = true;
  allegrostate.starttime = monotonicnanoseconds();
  return mousefound;
}

const char *initerror() { return allegrostate.initerror[0] ? allegrostate.initerror : nullptr; }

static void destroy(BITMAP *&bitmap) {
  if (bitmap) destroy_bitmap(bitmap);
  bitmap = nullptr;
}

void shutdown() {
  if (!platformstate.initialised) return;
  if (allegrostate.xbands) xscreen::stop();
  allegrostate.xbands = false;
  destroy(allegrostate.shadow);
  destroy(allegrostate.window);
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  allegro_exit();
  endplatform();
}

}  // namespace platform
