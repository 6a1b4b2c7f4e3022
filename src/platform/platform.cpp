/*
 * Holds the state the back ends share and their common last shutdown step.
 */
#include "platform/platform.h"

#include "platform/state.h"
#include "platform/workers.h"

namespace platform {

PlatformState state;

bool initialised() { return state.initialised; }

void endplatform() {
  state.initialised = false;
  stopworkers();
}

}  // namespace platform
