// The tick clock (91 ticks per second), a millisecond delay, and a finer
// clock with a sleep for pacing frames.
#pragma once

namespace platform {

constexpr long TICKS_PER_SECOND = 91;

long ticks();
void delayms(int ms);

// Microseconds since the platform was initialised, on a monotonic clock.
// Headless it is a clock of its own that only sleepuntil() and the tests move.
long long microseconds();
// Sleeps, without spinning, until microseconds() reads at least until.
// Returns at once when that time has passed already.
void sleepuntil(long long until);

}  // namespace platform
