#include "platform/workers.h"

#include <sched.h>

#include <algorithm>
#include <list>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Workers {
  std::mutex lock;
  std::condition_variable queued;
  std::list<std::function<void()>> jobs;  // holds no memory when empty
  std::vector<std::thread> threads;
  int idle = 0;  // threads waiting for a job
  bool quitting = false;
};

// Never destroyed: a crew of another file may still be waited for while the
// program's statics are destroyed, in an order no file chooses, and its jobs
// end on these threads. Kept in static storage, and empty once stopworkers()
// has run, so an ending that joined the threads holds no memory of the pool.
alignas(Workers) unsigned char storage[sizeof(Workers)];
Workers &workers = *new (storage) Workers;

void serve() {
  std::unique_lock<std::mutex> hold(workers.lock);
  for (;;) {
    workers.idle++;
    workers.queued.wait(hold, [] { return workers.quitting || !workers.jobs.empty(); });
    workers.idle--;
    if (workers.jobs.empty()) return;  // quitting
    std::function<void()> job = std::move(workers.jobs.front());
    workers.jobs.pop_front();
    hold.unlock();
    job();
    job = nullptr;
    hold.lock();
  }
}

void submit(std::function<void()> job) {
  const std::lock_guard<std::mutex> hold(workers.lock);
  workers.jobs.push_back(std::move(job));
  if (workers.jobs.size() <= size_t(workers.idle)) {
    workers.queued.notify_one();
    return;
  }
  try {
    workers.threads.emplace_back(serve);
  } catch (...) {
    workers.jobs.pop_back();  // no thread would ever take it
    throw;
  }
}

}  // namespace

int usablecores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(1, CPU_COUNT(&cpus));
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void Crew::add(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> hold(lock);
    running++;
  }
  try {
    submit([this, job = std::move(job)] {
      job();
      finished();
    });
  } catch (...) {
    finished();
    throw;
  }
}

// Notified under the lock: the waiter cannot return, and end the crew, before
// this job has let go of it.
void Crew::finished() {
  const std::lock_guard<std::mutex> hold(lock);
  if (--running == 0) done.notify_all();
}

void Crew::wait() {
  std::unique_lock<std::mutex> hold(lock);
  done.wait(hold, [this] { return running == 0; });
}

bool Pieces::run(int k) noexcept {
  if (failed()) return false;
  try {
    work(k);
    return true;
  } catch (...) {
    fail();
    return false;
  }
}

void Pieces::take(const std::function<void()> *after) noexcept {
  for (int k; !failed() && (k = next++) < total;) {
    if (!run(k) || !after) continue;
    try {
      (*after)();
    } catch (...) {
      fail();
    }
  }
}

void Pieces::fail() noexcept {
  const std::lock_guard<std::mutex> hold(lock);
  if (!failure) failure = std::current_exception();
  stopped.store(true, std::memory_order_release);
}

void Pieces::rethrow() const {
  if (failed()) std::rethrow_exception(failure);
}

void runpieces(int threads, int count, const std::function<void(int)> &piece,
               const std::function<void()> &after) {
  Pieces job(count, piece);
  {
    Crew crew;
    for (int t = 1; t < threads; t++) crew.add([&job] { job.take(); });
    job.take(&after);
  }
  after();
  job.rethrow();
}

void stopworkers() {
  std::vector<std::thread> joining;
  {
    const std::lock_guard<std::mutex> hold(workers.lock);
    workers.quitting = true;
    joining.swap(workers.threads);
  }
  workers.queued.notify_all();
  for (std::thread &t : joining) t.join();
  const std::lock_guard<std::mutex> hold(workers.lock);
  workers.quitting = false;
}

}  // namespace platform
