/*
 * Holds the shared state; endplatform() clears the started flag, then joins the worker threads.
 */
#include "platform/platform.h"

#include "platform/state.h"
#include "platform/workers.h"

namespace platform {

PlatformState platformstate;

bool initialised() { return platformstate.initialised; }

void endplatform() {
  platformstate.initialised = false;
  stopworkers();
}

}  // namespace platform
