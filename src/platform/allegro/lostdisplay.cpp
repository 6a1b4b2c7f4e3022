#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include "platform/allegro/state.h"
#include "platform/endings.h"

namespace platform {

namespace {

int onioerror(Display *) { endforlostdisplay("the X connection closed"); }

// Errors other than a lost window are said, the first few of them.
constexpr int REPORTEDERRORS = 5;
std::atomic<int> reported{0};

int onerror(Display *, XErrorEvent *e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable)
    endforlostdisplay("the window was destroyed");
  if (reported.fetch_add(1) < REPORTEDERRORS)
    std::fprintf(stderr, "ostrel: X error %d (request %d.%d), passed over\n", e->error_code,
                 e->request_code, e->minor_code);
  return 0;
}

}  // namespace

void catchdisplayloss() {
  XSetIOErrorHandler(onioerror);
  XSetErrorHandler(onerror);
}

}  // namespace platform
