// What the desktop does to a window, for the end-to-end tests:
//   xwindow close WID    sends the window manager's close request
//                        (WM_DELETE_WINDOW), as a close button does
//   xwindow destroy WID  destroys the window under its program
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
  std::fprintf(stderr, "usage: xwindow close|destroy WINDOW-ID\n");
  return 2;
}

bool takesclose(Display *d, Window w, Atom deletewindow) {
  Atom *protocols = nullptr;
  int count = 0;
  bool takes = false;
  if (XGetWMProtocols(d, w, &protocols, &count)) {
    for (int i = 0; i < count; i++) takes = takes || protocols[i] == deletewindow;
    XFree(protocols);
  }
  return takes;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return usage();
  const Window w = std::strtoul(argv[2], nullptr, 0);
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xwindow: no X display\n");
    return 1;
  }
  if (std::strcmp(argv[1], "destroy") == 0) {
    XDestroyWindow(d, w);
  } else if (std::strcmp(argv[1], "close") == 0) {
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deletewindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    if (!takesclose(d, w, deletewindow)) {
      std::fprintf(stderr, "xwindow: window 0x%lx takes no close request\n", w);
      return 1;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(deletewindow);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
  } else {
    XCloseDisplay(d);
    return usage();
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
