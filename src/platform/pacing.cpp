/*
 * Shares the pacing flag and period between threads through two independent relaxed atomics, so a
 * reader may briefly see one new and the other old.
 */
#include "platform/pacing.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> pacedframes{false};
std::atomic<long long> period{0};
}  // namespace

void setpaced(bool paced, long long micros) {
  period.store(paced && micros > 0 ? micros : 0, std::memory_order_relaxed);
  pacedframes.store(paced, std::memory_order_relaxed);
}

bool paced() { return pacedframes.load(std::memory_order_relaxed); }

long long paceperiod() { return period.load(std::memory_order_relaxed); }

}  // namespace platform
