// While frames are paced the band workers sleep as soon as a hand-out is
// done, and still take every later one.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/pacing.h"
#include "raster/bands.h"

namespace {

double processcpuseconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct PacedBands : testing::Test {
  void TearDown() override {
    stopbands();
    platform::setpaced(false);
  }
};

// Hand-outs with gaps between them of none to a few milliseconds, as frames
// at a cap come: every piece runs once, none is left waiting for a wake.
TEST_F(PacedBands, EveryHandOutIsTakenAfterTheWorkersSlept) {
  platform::setpaced(true);
  startbands(7);
  for (int round = 0; round < 200; round++) {
    std::atomic<int> runs{0};
    runonbands(50, [&](int) { runs.fetch_add(1, std::memory_order_relaxed); });
    ASSERT_EQ(runs.load(), 50) << "round " << round;
    if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(round * 20));
  }
}

// Between paced hand-outs the workers take no CPU time: watching for the next
// one for half a millisecond each, fifteen workers would take 7 ms of the
// 20 measured (from a little after the hand-out, once the last workers are
// done with it). Workers that watch do so in every gap, so the quietest of
// the gaps tells; one gap that a loaded machine made noisy does not.
TEST_F(PacedBands, BetweenHandOutsTheWorkersTakeNoTime) {
  platform::setpaced(true);
  startbands(16);
  double least = 1;
  for (int gap = 0; gap < 5; gap++) {
    runonbands(64, [](int) {});
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    const double before = processcpuseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    least = std::min(least, processcpuseconds() - before);
  }
  EXPECT_LT(least, 0.002) << "CPU seconds over 20 ms between hand-outs, in the quietest gap";
}

}  // namespace
