/*
 * Time stands still until a caller moves it, and no call here sleeps.
 */
#include "platform/clock.h"

#include "platform/headless/state.h"

namespace platform {

long ticks() { return headlessinput.ticks; }

void delayms(int ms) {
  if (ms > 0) headlessinput.delayed += ms;
}

long long microseconds() { return headlessinput.microseconds; }

void sleepuntil(long long until) {
  if (until <= headlessinput.microseconds) return;
  // Counted before the clock moves: going from 100 to 250 adds 150.
  headlessinput.slept += until - headlessinput.microseconds;
  headlessinput.microseconds = until;
}

}  // namespace platform
