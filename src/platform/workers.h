// The process's one pool of worker threads, which every job that runs beside
// the calling thread is handed to: the bands' workers, the light compiler's
// and the display's put. Threads are started as jobs need them and kept for
// later jobs; stopworkers() joins them all at the program's ending.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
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

// A job of independent pieces, piece(0) .. piece(count - 1), handed out to
// several threads: each piece runs at most once, in no set order, on any of
// them. Every hand-out of pieces (runpieces below, the bands' runonbands)
// keeps the one rule for a piece that throws: no piece starts after it, and
// once every piece that started has returned, its exception (the first, when
// several threw) is thrown again on the thread that handed the job out.
class Pieces {
 public:
  Pieces(int count, const std::function<void(int)> &piece) : total(count), work(piece) {}
  Pieces(const Pieces &) = delete;
  Pieces &operator=(const Pieces &) = delete;

  int count() const { return total; }
  // Runs piece k under the rule: passed over once a piece has failed, its own
  // exception kept. True when it ran and returned. Any thread.
  bool run(int k) noexcept;
  // Takes pieces off the job's own counter and runs them until none is left
  // or one has failed; after each piece it ran that returned, calls after,
  // when given, on this thread (an exception there fails the job too).
  void take(const std::function<void()> *after = nullptr) noexcept;
  bool failed() const { return stopped.load(std::memory_order_acquire); }
  // On the thread that handed the job out, once every piece has returned or
  // been passed over: throws the first failure again, if any.
  void rethrow() const;

 private:
  void fail() noexcept;

  const int total;
  const std::function<void(int)> &work;
  std::atomic<int> next{0};
  std::atomic<bool> stopped{false};
  std::mutex lock;
  std::exception_ptr failure;  // under lock
};

// Runs the pieces on the calling thread and on threads - 1 jobs of a crew of
// the pool, each taking the next piece off one counter; the calling thread
// calls after once after each piece it ran and once more when every piece has
// returned. Throws as Pieces says.
void runpieces(
    int threads, int count, const std::function<void(int)> &piece,
    const std::function<void()> &after = [] {});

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
