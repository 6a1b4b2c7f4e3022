/*
 * Splits a frame's rows between parked worker threads and the caller. runbands publishes the
 * height and a new generation under the lock, wakes the workers, draws band 0 itself, then waits
 * for pending to reach zero. startbands and stopbands change the worker list without the lock, so
 * neither may overlap runbands.
 */
#include "render/bands.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "render/framelist.h"
#include "video/video.h"

namespace {

struct Pool {
  std::vector<std::thread> workers;
  std::mutex lock;
  std::condition_variable wake, done;
  uint64_t generation = 0;  // frames handed out so far
  int pending = 0;          // worker bands of the current frame not yet drawn
  int bands = 1;
  int height = 0;           // rows of the current frame
  bool stopping = false;
  ~Pool();
};
Pool pool;

void drawband(int band, int bands, int height) {
  // The 64-bit product cannot overflow, and neighbouring bands share a boundary: 200 rows in 3
  // bands give 0..65, 66..132 and 133..199. With fewer rows than bands some come out empty.
  const int from = int(int64_t(height) * band / bands);
  const int to = int(int64_t(height) * (band + 1) / bands) - 1;
  if (from <= to) fillbands(from, to);
}

void work(int band, uint64_t seen) {
  for (;;) {
    int bands, height;
    {
      std::unique_lock<std::mutex> hold(pool.lock);
      pool.wake.wait(hold, [&] { return pool.stopping || pool.generation != seen; });
      if (pool.stopping) return;
      seen = pool.generation;
      bands = pool.bands;
      height = pool.height;
    }
    drawband(band, bands, height);
    {
      const std::lock_guard<std::mutex> hold(pool.lock);
      // A worker whose band was empty counts itself off too, since pending starts at the number of
      // workers.
      if (--pool.pending == 0) pool.done.notify_one();
    }
  }
}

}  // namespace

void startbands(int threads) {
  stopbands();
  int n = threads;
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  n = std::clamp(n, 1, MAXTHREADS);
  pool.bands = n;
  pool.stopping = false;
  // The generation is passed in because a worker reading it late could miss a frame already handed
  // out, leaving pending above zero forever.
  for (int band = 1; band < n; band++) pool.workers.emplace_back(work, band, pool.generation);
}

void stopbands() {
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    pool.stopping = true;
  }
  pool.wake.notify_all();
  for (std::thread &t : pool.workers) t.join();
  pool.workers.clear();
  pool.stopping = false;
  pool.bands = 1;
}

// A pool still running when the program ends is joined here.
Pool::~Pool() { stopbands(); }

int bandcount() { return pool.bands; }

void runbands() {
  const int height = static_cast<int>(view.frameheight);
  if (pool.workers.empty()) {
    if (height > 0) fillbands(0, height - 1);
    return;
  }
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    pool.height = height;
    pool.pending = static_cast<int>(pool.workers.size());
    pool.generation++;
  }
  pool.wake.notify_all();
  drawband(0, pool.bands, height);
  std::unique_lock<std::mutex> hold(pool.lock);
  pool.done.wait(hold, [] { return pool.pending == 0; });
}
