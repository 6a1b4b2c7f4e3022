#include "platform/pacing.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> pacedframes{false};
}

void setpaced(bool paced) { pacedframes.store(paced, std::memory_order_relaxed); }

bool paced() { return pacedframes.load(std::memory_order_relaxed); }

}  // namespace platform
