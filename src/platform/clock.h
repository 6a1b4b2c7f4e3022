// The tick clock (91 ticks per second) and a millisecond delay.
#pragma once

namespace platform {

constexpr long TICKS_PER_SECOND = 91;

long ticks();
void delayms(int ms);

}  // namespace platform
