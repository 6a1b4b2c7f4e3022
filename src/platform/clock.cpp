/*
 * Tick counts and delays come from the system's monotonic clock, or from the hand-set headless
 * input when that back end runs.
 */
#include "platform/clock.h"

#include <time.h>

#include "platform/state.h"

namespace platform {

long long monotonicnanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long ticks() {
  if (state.backend == Backend::Headless) return headlessinput.ticks;
  const long long elapsed = monotonicnanoseconds() - state.starttime;
  return static_cast<long>(elapsed * TICKS_PER_SECOND / 1000000000LL);
}

void delayms(int ms) {
  if (ms <= 0) return;
  if (state.backend == Backend::Headless) {
    headlessinput.delayed += ms;
    return;
  }
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // A signal ends the sleep early and leaves the rest in ts, so the loop sleeps that.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform
