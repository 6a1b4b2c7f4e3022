// The worker pool: every job added runs at once on a thread of its own (jobs
// that wait for each other, as the bands' workers do, all get going), a crew
// waits for exactly its own jobs, and the platform's shutdown joins the
// threads, which later jobs start again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/workers.h"

namespace {

constexpr auto PATIENCE = std::chrono::seconds(20);

int threadsnow() {
  int n = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
    n += entry.is_directory();
  return n;
}

// The thread count once it has come down to `want`, or after PATIENCE: a
// joined thread has finished, but the kernel may list its task a moment longer.
int threadsafterjoin(int want) {
  const auto until = std::chrono::steady_clock::now() + PATIENCE;
  int n = threadsnow();
  while (n != want && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = threadsnow();
  }
  return n;
}

// Jobs that return only once `count` of them have arrived, or after PATIENCE.
struct Meeting {
  explicit Meeting(int expected) : count(expected) {}
  bool attend() {
    std::unique_lock<std::mutex> hold(lock);
    if (++arrived == count) all.notify_all();
    return all.wait_for(hold, PATIENCE, [this] { return arrived >= count; });
  }
  const int count;
  std::mutex lock;
  std::condition_variable all;
  int arrived = 0;
};

TEST(Workers, EveryJobRunsAtOnceOnAThreadOfItsOwn) {
  for (int jobs : {1, 5, 24}) {
    Meeting meeting(jobs);
    std::atomic<int> met{0};
    platform::Crew crew;
    for (int k = 0; k < jobs; k++) crew.add([&] { met += meeting.attend(); });
    crew.wait();
    EXPECT_EQ(met, jobs) << jobs << " jobs that wait for each other";
  }
}

TEST(Workers, ACrewWaitsForItsOwnJobsOnly) {
  std::atomic<bool> release{false}, ran{false}, gaveup{false};
  platform::Crew slow, quick;
  slow.add([&] {
    const auto start = std::chrono::steady_clock::now();
    while (!release && !gaveup) gaveup = std::chrono::steady_clock::now() - start > PATIENCE;
  });
  quick.add([&] { ran = true; });
  quick.wait();
  EXPECT_TRUE(ran);
  release = true;
  slow.wait();
  EXPECT_FALSE(gaveup) << "the quick crew waited for the slow one's job";
}

// --- pieces handed out on the pool -----------------------------------------

// How many times each piece ran, with the calls of `after` on the caller.
struct Tally {
  explicit Tally(int pieces) : runs(new std::atomic<int>[size_t(pieces) + 1]()), total(pieces) {}
  void count(int k) { runs[size_t(k < 0 || k >= total ? total : k)].fetch_add(1); }
  int of(int k) const { return runs[size_t(k)].load(); }
  std::unique_ptr<std::atomic<int>[]> runs;
  const int total;
};

TEST(Pieces, EveryPieceRunsOnceAndAfterFollowsEachOfTheCallersPieces) {
  for (int threads : {1, 2, 5, 16})
    for (int pieces : {0, 1, 3, 16, 1000}) {
      Tally tally(pieces);
      const std::thread::id caller = std::this_thread::get_id();
      std::atomic<int> bycaller{0};
      int afters = 0;
      bool afterelsewhere = false;
      platform::runpieces(
          threads, pieces,
          [&](int k) {
            tally.count(k);
            if (std::this_thread::get_id() == caller) bycaller++;
          },
          [&] {
            afters++;
            afterelsewhere = afterelsewhere || std::this_thread::get_id() != caller;
          });
      for (int k = 0; k < pieces; k++)
        ASSERT_EQ(tally.of(k), 1) << "piece " << k << " of " << pieces << ", " << threads;
      EXPECT_EQ(tally.of(pieces), 0) << "pieces outside 0.." << pieces - 1;
      EXPECT_EQ(afters, bycaller + 1) << "after each of the caller's pieces, and at the end";
      EXPECT_FALSE(afterelsewhere);
    }
}

struct Failure {
  int piece;
};

// A piece that throws: no piece starts after it (on one thread, none past it),
// and its exception reaches the caller once every piece begun has returned.
TEST(Pieces, AThrownPieceStopsTheJobAndReachesTheCaller) {
  for (int threads : {1, 2, 7}) {
    constexpr int PIECES = 20000, FAILING = 40;
    Tally tally(PIECES);
    std::atomic<int> running{0}, stillrunning{-1};
    int caught = -1;
    try {
      platform::runpieces(threads, PIECES, [&](int k) {
        running++;
        if (k == FAILING) {
          running--;
          throw Failure{k};
        }
        // Long enough that the other threads are amid pieces when it throws.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        tally.count(k);
        running--;
      });
    } catch (const Failure &f) {
      caught = f.piece;
      stillrunning = running.load();
    }
    EXPECT_EQ(caught, FAILING) << threads << " threads";
    EXPECT_EQ(stillrunning, 0) << "the caller was left while pieces ran";
    int ran = 0;
    for (int k = 0; k < PIECES; k++) ran += tally.of(k);
    if (threads == 1) {
      EXPECT_EQ(ran, FAILING) << "the pieces before the failing one, no more";
    }
    EXPECT_LT(ran, PIECES - 1) << threads << " threads: the job went on past its failure";
  }
}

TEST(Pieces, OfSeveralFailuresOneReachesTheCaller) {
  int caught = 0;
  try {
    platform::runpieces(4, 100, [](int k) { throw Failure{k}; });
  } catch (const Failure &f) {
    caught++;
    EXPECT_GE(f.piece, 0);
    EXPECT_LT(f.piece, 100);
  }
  EXPECT_EQ(caught, 1);
  bool afterthrew = false;
  try {
    platform::runpieces(
        1, 5, [](int) {}, [] { throw Failure{-1}; });
  } catch (const Failure &f) {
    afterthrew = f.piece == -1;
  }
  EXPECT_TRUE(afterthrew) << "an exception of after is the job's failure";
}

TEST(Workers, TheShutdownJoinsThePoolsThreads) {
  if (!platform::initialised()) platform::init();
  platform::stopworkers();
  const int before = threadsnow();
  {
    Meeting meeting(3);
    platform::Crew crew;
    for (int k = 0; k < 3; k++) crew.add([&] { meeting.attend(); });
  }
  EXPECT_EQ(threadsnow(), before + 3) << "idle threads are kept for later jobs";
  platform::shutdown();
  EXPECT_EQ(threadsafterjoin(before), before);
  std::atomic<bool> ran{false};
  {
    platform::Crew crew;
    crew.add([&] { ran = true; });
  }
  EXPECT_TRUE(ran) << "a job after the shutdown starts a thread again";
  platform::stopworkers();
}

}  // namespace
