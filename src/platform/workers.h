// The process's one pool of worker threads, which every job that runs beside
// the calling thread is handed to: the bands' workers, the light compiler's
// and the display's put. Threads are started as jobs need them and kept for
// later jobs; stopworkers() joins them all at the program's ending.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// The CPUs this process may run on (its affinity mask), at least 1.
int usablecores();

// A set of jobs handed to the pool and waited for together. A job that throws
// ends the program: jobs keep their own failures.
class Crew {
 public:
  Crew() = default;
  Crew(const Crew &) = delete;
  Crew &operator=(const Crew &) = delete;
  ~Crew() { wait(); }

  // Runs job on a pool thread, at once: a thread is started when none is free.
  void add(std::function<void()> job);
  // Returns once every job added has returned.
  void wait();

 private:
  void finished();

  std::mutex lock;
  std::condition_variable done;
  int running = 0;
};

// Watches for done() to hold, as a thread does that expects another one to
// act within microseconds: it spins, and from `fast` on gives its core away
// between looks. True once done() holds; false once `longest` has passed.
template <class Done>
bool watchfor(const Done &done, std::chrono::nanoseconds fast,
              std::chrono::nanoseconds longest = std::chrono::nanoseconds::max()) {
  const auto start = std::chrono::steady_clock::now();
  for (int spins = 0;; spins++) {
    if (done()) return true;
    if ((spins & 63) == 63) {
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited > longest) return false;
      if (waited > fast) std::this_thread::yield();
    }
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
}

// Joins every pool thread. Jobs that run until told to stop must have been
// told, and their crews waited for, first. Later jobs start threads again.
void stopworkers();

}  // namespace platform
