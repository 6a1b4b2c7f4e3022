/*
 * Gives a window manager what it needs to identify, size and title the window. The functions that
 * call Xlib directly first check that the windowed X driver is active, then hold the driver's lock
 * around their requests. The title lives in one string, so settitle() may come before a window
 * exists and dress() applies it after a mode is set.
 */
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
  // Window managers read these properties from the window they manage, so wm_window is preferred
  // when the driver has one.
  const Window window = _xwin.wm_window != None ? _xwin.wm_window : _xwin.window;
  if (window != None) {
    XClassHint hint;
    hint.res_name = const_cast<char *>(CLASS);
    hint.res_class = const_cast<char *>(CLASS);
    XSetClassHint(_xwin.display, window, &hint);
    // Xlib reads format-32 data as an array of long, even where long has 64 bits, so the pid is
    // widened first.
    const long pid = static_cast<long>(getpid());
    const Atom netwmpid = XInternAtom(_xwin.display, "_NET_WM_PID", False);
    XChangeProperty(_xwin.display, window, netwmpid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    char host[256] = "";
    // The byte held back keeps a cut-off name zero-terminated.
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

namespace {

Window managed() { return _xwin.wm_window != None ? _xwin.wm_window : _xwin.window; }

bool xwindows() { return gfx_driver && gfx_driver->id == GFX_XWINDOWS && _xwin.display; }

}  // namespace

void resizable(int minwidth, int minheight) {
  if (!xwindows()) return;
  XLOCK();
  XSizeHints *hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize;
    hints->min_width = minwidth;
    hints->min_height = minheight;
    // This replaces the whole hint set: with PMinSize alone, an earlier maximum size no longer
    // applies.
    XSetWMNormalHints(_xwin.display, managed(), hints);
    XFree(hints);
    XFlush(_xwin.display);
  }
  XUNLOCK();
}

void fullscreen(bool on) {
  if (!xwindows()) return;
  XLOCK();
  Display *display = _xwin.display;
  const Window window = managed();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // a normal application
  // The request goes to the root window, where window managers listen; l[2] stays 0, naming no
  // second state.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  if (on) XMoveWindow(display, window, 0, 0);
  XFlush(display);
  XUNLOCK();
}

// On false, width and height keep the caller's values.
bool size(int &width, int &height) {
  if (!xwindows()) return false;
  XLOCK();
  XWindowAttributes attributes;
  const bool known = XGetWindowAttributes(_xwin.display, managed(), &attributes) != 0;
  XUNLOCK();
  if (!known) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

#else

void nameclass() {}
void dress() { set_window_title(title.c_str()); }
void resizable(int, int) {}
void fullscreen(bool) {}
bool size(int &, int &) { return false; }

#endif

void settitle(const char *name) {
  // A null or empty name falls back to the class name.
  title = name && *name ? name : CLASS;
  if (system_driver) set_window_title(title.c_str());
}

}  // namespace platform::xwindow
