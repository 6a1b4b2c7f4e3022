#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "raster/bands.h"

namespace {

// Two pieces that each wait until both have started, so that the worker runs
// one of them, then stay HELD long: the workers' count holds at least HELD
// (the worker's piece) and not the calling thread's piece besides, and
// nothing is counted while timing is off.
TEST(BandTime, CountsTheWorkersTimeInHandOutsAndOnlyWhileAsked) {
  using namespace std::chrono;
  constexpr auto HELD = milliseconds(20);
  startbands(2);
  std::atomic<int> started{0};
  const auto piece = [&](int) {
    started.fetch_add(1);
    while (started.load() < 2) std::this_thread::yield();
    std::this_thread::sleep_for(HELD);
  };
  const int64_t held = duration_cast<nanoseconds>(HELD).count();

  timebands(true);
  EXPECT_EQ(workerbusynanoseconds(), 0) << "counted from 0";
  const auto start = steady_clock::now();
  runonbands(2, piece);
  const int64_t wall = duration_cast<nanoseconds>(steady_clock::now() - start).count();
  const int64_t busy = workerbusynanoseconds();
  EXPECT_GE(busy, held);
  EXPECT_LE(busy, wall) << "one worker, so no more than the hand-out's own time";

  timebands(false);
  started = 0;
  runonbands(2, piece);
  EXPECT_EQ(workerbusynanoseconds(), 0) << "off: reset and not counting";
  stopbands();
  EXPECT_EQ(workerbusynanoseconds(), 0) << "no workers, nothing of theirs";
}

}  // namespace
