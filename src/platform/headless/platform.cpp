#include "platform/platform.h"

#include "platform/headless/state.h"

namespace platform {

HeadlessState headlessstate;

// Headless input is left as the caller set it up (tests script it before the
// start-up sequence runs); headless::reset() clears it.
bool init() {
  state = PlatformState{};
  headlessstate = HeadlessState{};
  state.initialised = true;
  return false;
}

const char *initerror() { return nullptr; }

void shutdown() {
  if (!state.initialised) return;
  headlessstate = HeadlessState{};
  endplatform();
}

}  // namespace platform
