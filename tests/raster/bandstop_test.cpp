// Stopping the band pool is never lost, whenever it lands: many bands on two
// cores, each round started, drawn, left long enough for the workers to fall
// asleep, drawn again while they wake, and stopped at once; and one worker let
// go in the middle of the stop, by the pool's seams. A stop that a
// worker takes for a frame already seen leaves it waiting for ever, and the
// stop's join with it; the watchdog then fails the run instead of letting it
// hang.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/workers.h"
#include "raster/bands.h"
#include "raster/framelist.h"
#include "render/harness.h"
#include "render/record.h"

using namespace rendertest;

namespace {

// Longer than the workers spin before they sleep.
constexpr auto ASLEEP = std::chrono::microseconds(700);
constexpr int ROUNDS = 4000;
constexpr auto LIMIT = std::chrono::seconds(60);

// The calling thread's CPUs cut to its first two while it lives; threads it
// starts meanwhile inherit them. The pool's threads are started again on
// either side, so that the bands run on those two cores, and later ones on all.
class TwoCores {
 public:
  TwoCores() {
    stopbands();
    platform::stopworkers();
    CPU_ZERO(&saved);
    if (sched_getaffinity(0, sizeof saved, &saved) != 0) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; cpu++)
      if (CPU_ISSET(cpu, &saved)) CPU_SET(cpu, &two), taken++;
    restore = sched_setaffinity(0, sizeof two, &two) == 0;
  }
  ~TwoCores() {
    stopbands();
    platform::stopworkers();
    if (restore) sched_setaffinity(0, sizeof saved, &saved);
  }
  TwoCores(const TwoCores &) = delete;
  TwoCores &operator=(const TwoCores &) = delete;

 private:
  cpu_set_t saved;
  bool restore = false;
};

// Ends the process with a failure if it is not dismissed within the limit:
// a hung join cannot be failed any other way.
class Watchdog {
 public:
  explicit Watchdog(const char *what) : thread([this, what] { watch(what); }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      done = true;
    }
    changed.notify_all();
    thread.join();
  }

 private:
  void watch(const char *what) {
    std::unique_lock<std::mutex> hold(lock);
    if (changed.wait_for(hold, LIMIT, [this] { return done; })) return;
    std::fprintf(stderr, "%s: still not done after %lld s\n", what,
                 static_cast<long long>(LIMIT.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }

  std::mutex lock;
  std::condition_variable changed;
  bool done = false;
  std::thread thread;
};

void drawempty() {
  beginframe(frametarget(), true);
  finishframe();
}

TEST(BandStop, AStopLandingWhileTheWorkersWakeIsNeverLost) {
  Frame frame;
  frame.open(64, 48);
  {
    const Watchdog watchdog("the band pool's stop");
    const TwoCores cores;
    for (int round = 0; round < ROUNDS; round++) {
      startbands(MAXTHREADS);
      drawempty();
      std::this_thread::sleep_for(ASLEEP);
      drawempty();
      stopbands();
    }
  }
  EXPECT_EQ(bandcount(), 1);
  frame.close();
}

// The same for pieces handed out between frames, as the spot hands its rows
// out: each round's pieces all run, and the stop is never lost.
TEST(BandStop, PiecesHandedOutWhileTheWorkersWakeAreNeverLost) {
  Frame frame;
  frame.open(64, 48);
  int missed = 0;
  {
    const Watchdog watchdog("the band pool's stop after pieces");
    const TwoCores cores;
    for (int round = 0; round < ROUNDS / 4; round++) {
      startbands(MAXTHREADS);
      std::atomic<int> ran{0};
      const auto piece = [&ran](int) { ran.fetch_add(1, std::memory_order_relaxed); };
      drawempty();
      std::this_thread::sleep_for(ASLEEP);
      runonbands(3 * MAXTHREADS, piece);
      drawempty();
      runonbands(1, piece);
      stopbands();
      missed += ran.load() != 3 * MAXTHREADS + 1;
    }
  }
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(bandcount(), 1);
  frame.close();
}

// The stop's two steps in the one order that cannot be lost, made certain
// rather than left to chance: a worker is held just after it woke for a
// frame, and let go in the middle of the stop. The stop flag is raised before
// the generation moves on, so the worker sees the flag and leaves; were the
// generation moved first, the worker would take the stop's generation for a
// frame without the flag, and wait for a frame that never comes.
TEST(BandStop, AWorkerLetGoInTheMiddleOfTheStopSeesTheFlag) {
  Frame frame;
  frame.open(64, 48);
  std::mutex lock;
  std::condition_variable changed;
  int woken = 0;
  bool held = false, release = false, left = false, tookthestop = false, stopped = false;
  bandseams.woke = [&](int) {
    std::unique_lock<std::mutex> hold(lock);
    woken++;
    changed.notify_all();
    if (woken > 1) {
      // Woken by the stop's generation without its flag: wait until the flag
      // is up, so that this worker leaves and the test can say what went
      // wrong instead of hanging.
      changed.wait(hold, [&] { return stopped; });
      hold.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return;
    }
    held = true;
    changed.wait(hold, [&] { return release; });
  };
  bandseams.leaving = [&](int) {
    const std::lock_guard<std::mutex> hold(lock);
    left = true;
    changed.notify_all();
  };
  bandseams.midstop = [&] {
    std::unique_lock<std::mutex> hold(lock);
    release = true;
    changed.notify_all();
    changed.wait_for(hold, LIMIT, [&] { return left || woken > 1; });
    tookthestop = woken > 1 && !left;
    stopped = true;
    changed.notify_all();
  };
  {
    const Watchdog watchdog("the band pool's stop with a worker let go in the middle of it");
    startbands(2);
    drawempty();
    {
      std::unique_lock<std::mutex> hold(lock);
      ASSERT_TRUE(changed.wait_for(hold, LIMIT, [&] { return held; }));
    }
    stopbands();
  }
  bandseams = BandSeams{};
  EXPECT_FALSE(tookthestop) << "the worker woke again before the stop flag was up";
  EXPECT_TRUE(left);
  EXPECT_EQ(woken, 1);
  EXPECT_EQ(bandcount(), 1);
  frame.close();
}

// Automatic bands are one per CPU the process may run on, not the machine's count.
TEST(BandStop, AutomaticBandsFollowTheCpusTheProcessMayRunOn) {
  const TwoCores cores;
  EXPECT_EQ(platform::usablecores(), std::min(2, int(std::thread::hardware_concurrency())));
  startbands(0);
  EXPECT_EQ(bandcount(), platform::usablecores());
  stopbands();
}

}  // namespace
