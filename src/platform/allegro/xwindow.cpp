#include "platform/allegro/xwindow.h"

#include <allegro.h>

#include <string>

#if ALLEGRO_VERSION == 4
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>
#endif

namespace platform::xwindow {

namespace {

constexpr const char *CLASS = "ostrel";
std::string title = "ostrel";

}  // namespace

#if ALLEGRO_VERSION == 4

void nameclass() { xwin_set_window_name(CLASS, CLASS); }

void dress() {
  if (!gfx_driver || gfx_driver->id != GFX_XWINDOWS || !_xwin.display) return;
  XLOCK();
  const Window window = _xwin.wm_window != None ? _xwin.wm_window : _xwin.window;
  if (window != None) {
    XClassHint hint;
    hint.res_name = const_cast<char *>(CLASS);
    hint.res_class = const_cast<char *>(CLASS);
    XSetClassHint(_xwin.display, window, &hint);
    const long pid = static_cast<long>(getpid());
    const Atom netwmpid = XInternAtom(_xwin.display, "_NET_WM_PID", False);
    XChangeProperty(_xwin.display, window, netwmpid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
      XTextProperty machine;
      char *name = host;
      if (XStringListToTextProperty(&name, 1, &machine)) {
        XSetWMClientMachine(_xwin.display, window, &machine);
        XFree(machine.value);
      }
    }
    XFlush(_xwin.display);
  }
  XUNLOCK();
  set_window_title(title.c_str());
}

#else

void nameclass() {}
void dress() { set_window_title(title.c_str()); }

#endif

void settitle(const char *name) {
  title = name && *name ? name : CLASS;
  if (system_driver) set_window_title(title.c_str());
}

}  // namespace platform::xwindow
