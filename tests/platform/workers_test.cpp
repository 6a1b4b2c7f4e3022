// The worker pool: every job added runs at once on a thread of its own (jobs
// that wait for each other, as the bands' workers do, all get going), a crew
// waits for exactly its own jobs, and the platform's shutdown joins the
// threads, which later jobs start again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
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
