/*
 * Holds each frame to its least length by sleeping until a deadline counted from framebegan, which
 * startpacing sets and paceframe renews after the wait.
 */
#include "core/framepace.h"

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/pacing.h"

namespace {

constexpr long long UNSET = -1;
long long framebegan = UNSET;

}  // namespace

// Whole microseconds, rounded down: 60 gives 16666.
long long frameperiod(int maxfps) { return maxfps > 0 ? 1000000LL / maxfps : 0; }

void startpacing() {
  const long long period = frameperiod(settings.maxfps);
  platform::setpaced(period > 0, period);
  framebegan = platform::microseconds();
}

void paceframe() {
  const long long period = frameperiod(settings.maxfps);
  if (period > 0 && framebegan != UNSET) platform::sleepuntil(framebegan + period);
  framebegan = platform::microseconds();
}
