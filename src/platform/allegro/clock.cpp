/*
 * Measures time on the monotonic clock, which changes to the wall clock do not move, and counts it
 * from allegrostate.starttime, set in init.
 */
#include "platform/clock.h"

#include <time.h>

#include "platform/allegro/state.h"

namespace platform {

long long monotonicnanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long ticks() {
  const long long elapsed = monotonicnanoseconds() - allegrostate.starttime;
  return static_cast<long>(elapsed * TICKS_PER_SECOND / 1000000000LL);
}

void delayms(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // A signal cuts nanosleep short and leaves the remaining time in ts, so the loop sleeps just the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {}
}

long long microseconds() { return (monotonicnanoseconds() - allegrostate.starttime) / 1000; }

// Takes a time on the scale of microseconds().
void sleepuntil(long long until) {
  const long long target = allegrostate.starttime + until * 1000;
  timespec ts{static_cast<time_t>(target / 1000000000LL), static_cast<long>(target % 1000000000LL)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {}
}

}  // namespace platform
