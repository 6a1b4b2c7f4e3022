#include "platform/platform.h"

#include "platform/headless/state.h"

namespace platform {

HeadlessState headlessstate;

// Headless input is left as the caller set it up (tests script it before the
// start-up sequence runs); headless::reset() clears it.
bool init() {
  platformstate = PlatformState{};
  headlessstate = HeadlessState{};
  platformstate.initialised = true;
  return false;
}

const char *initerror() { return nullptr; }

void shutdown() {
  if (!platformstate.initialised) return;
  headlessstate = HeadlessState{};
  endplatform();
}

}  // namespace platform
