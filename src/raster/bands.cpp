#include "raster/bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/display.h"
#include "platform/pacing.h"
#include "platform/workers.h"
#include "raster/framelist.h"
#include "video/video.h"

// Made before the pool, so that it outlives the pool's own stop at exit.
BandSeams bandseams;

namespace {

// A frame is cut into about this many chunks of rows per band, handed out one
// at a time: a band that starts late, or loses its core for a while, takes
// fewer chunks instead of holding up the frame.
constexpr int CHUNKSPERBAND = 8;

// Between frames a worker first spins on the frame counter, since the next
// frame usually comes within a fraction of a millisecond; after SPINFAST it
// gives its core away between looks, and after SPINLONG it sleeps until woken.
// When frames are paced it sleeps at once.
constexpr auto SPINFAST = std::chrono::microseconds(50);
constexpr auto SPINLONG = std::chrono::microseconds(500);

// What the chunks of a hand-out are for: drawing the rows (and, for a frame
// that is shown, making them ready for the display), the display's own part
// of showing them, which has to wait until the display has taken the frame
// before (see beginpresentframe), both at once when the display is ready
// before the drawing starts, or the pieces of a caller's job.
enum class Task : uint8_t { Draw, Finish, DrawAndFinish, Pieces };

// A ticket counts chunks in 16 bits.
constexpr int MAXCHUNKS = 0xffff;

struct alignas(64) Ticket {
  // The chunk counter of one band's rows in the current frame: the frame
  // number in the top 32 bits, the band's end chunk in the next 16 and its
  // next chunk in the low 16. A worker still busy with an earlier frame cannot
  // take a chunk of a later one, because the frame number no longer matches.
  //
  // Orders: the exchange must be atomic, so that each chunk is taken once.
  // What the frame is (its shape, its task, the frame list) reaches a worker
  // through the generation, stored after all of it and read with acquire, and
  // a worker asks only for chunks of the frame number it read there; the rows
  // drawn go back to the caller through `finished` (release, then acquire).
  // The ticket's own release store and acquire reads keep a take safe however
  // a worker came by the frame number, at no cost over relaxed ones on x86.
  std::atomic<uint64_t> value{0};
};

struct Pool {
  platform::Crew workers;  // bands 1 and up; band 0 is the calling thread
  int bands = 1;
  // Frames handed out so far; workers wait for it to change.
  std::atomic<uint32_t> generation{0};
  std::atomic<int> sleepers{0};
  std::atomic<bool> stopping{false};
  // Each band owns CHUNKSPERBAND chunks of rows, the same rows every frame so
  // they stay in its core's cache, and takes them first; a band left without
  // chunks then takes the rest of the other bands' ones.
  Ticket tickets[MAXTHREADS];
  std::atomic<int> finished{0};  // chunks of the current frame drawn
  // The current frame's shape, written before it is handed out.
  int height = 0, chunkrows = 1, chunks = 0;
  bool present = false;
  Task task = Task::Draw;
  // The job of a Pieces hand-out: chunk c is its piece firstpiece + c.
  platform::Pieces *pieces = nullptr;
  int firstpiece = 0;
  ~Pool();
};
Pool pool;

// The next chunk of the band's own rows in the given frame, or -1.
int takechunk(int band, uint32_t frame) {
  std::atomic<uint64_t> &ticket = pool.tickets[band].value;
  uint64_t t = ticket.load(std::memory_order_acquire);
  for (;;) {
    if (uint32_t(t >> 32) != frame) return -1;
    const int end = int((t >> 16) & 0xffff), next = int(t & 0xffff);
    if (next >= end) return -1;
    if (ticket.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel,
                                     std::memory_order_acquire))
      return next;
  }
}

void drawchunk(int c) {
  const int from = c * pool.chunkrows;
  const int to = std::min(from + pool.chunkrows, pool.height) - 1;
  if (pool.task != Task::Finish) {
    fillbands(from, to);
    if (pool.present) presentframerows(from, to);
  }
  if (pool.task != Task::Draw) finishpresentrows(from, to);
}

void dochunk(int c) {
  if (pool.task == Task::Pieces) {
    pool.pieces->run(pool.firstpiece + c);
  } else {
    drawchunk(c);
  }
}

void runchunk(int c) {
  dochunk(c);
  pool.finished.fetch_add(1, std::memory_order_release);
}

// While bandtiming is on, the nanoseconds each band has spent in hand-outs.
struct alignas(64) BandClock {
  std::atomic<int64_t> busy{0};
};
BandClock bandclocks[MAXTHREADS];
std::atomic<bool> bandtiming{false};

int64_t nanosecondsnow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Band `band` runs its own chunks, then helps the others from the next band on.
// Timed, each chunk's time is counted before the chunk is marked finished, so
// whoever sees the hand-out done sees its time too.
void runchunks(int band, uint32_t frame) {
  const bool timed = bandtiming.load(std::memory_order_relaxed);
  const int bands = pool.bands;
  for (int k = 0; k < bands; k++) {
    const int from = (band + k) % bands;
    for (int c; (c = takechunk(from, frame)) >= 0;) {
      if (!timed) {
        runchunk(c);
        continue;
      }
      const int64_t start = nanosecondsnow();
      dochunk(c);
      bandclocks[band].busy.fetch_add(nanosecondsnow() - start, std::memory_order_relaxed);
      pool.finished.fetch_add(1, std::memory_order_release);
    }
  }
}

// Waits for the generation to move on from `seen` and returns the one it
// moved to. The caller works on exactly that value: reading the generation
// again could take a stop that landed meanwhile for a frame already seen, and
// wait for ever for a change that never comes.
uint32_t awaitgeneration(uint32_t seen) {
  uint32_t now = seen;
  const auto moved = [&] {
    now = pool.generation.load(std::memory_order_acquire);
    return now != seen;
  };
  while (platform::paced() ? !moved() : !platform::watchfor(moved, SPINFAST, SPINLONG)) {
    pool.sleepers.fetch_add(1);
    pool.generation.wait(seen);
    pool.sleepers.fetch_sub(1);
  }
  return now;
}

// The stop sets `stopping` before it moves the generation on, so a worker
// that has seen the stop's generation also sees `stopping`.
void work(int band, uint32_t seen) {
  for (;;) {
    seen = awaitgeneration(seen);
    if (bandseams.woke) bandseams.woke(band);
    if (pool.stopping.load(std::memory_order_acquire)) {
      if (bandseams.leaving) bandseams.leaving(band);
      return;
    }
    runchunks(band, seen);
  }
}

void wake() {
  if (pool.sleepers.load() > 0) pool.generation.notify_all();
}

}  // namespace

namespace {

// At a frame-rate cap a frame is filled on the calling thread alone while that
// takes at most 1/ALONESHARE of the frame period: waking every band and putting
// it back to sleep costs each of them more than its share of such a frame
// (about 80 us of CPU a band a frame at the demo's cap). A paced frame filled
// by the bands is tried alone again every RETRYALONE frames, and stays alone
// while it stays small. Which thread fills which rows changes no pixel.
constexpr int64_t ALONESHARE = 8;
constexpr int RETRYALONE = 64;

struct PacedFill {
  bool alone = true;   // the last paced frame tried alone was small enough
  int bandframes = 0;  // paced frames filled by the bands since the last try
};
PacedFill pacedfill;

}  // namespace

// One per CPU, less those the display keeps busy: a band sharing its CPU with
// the display's put holds up the frame it draws.
int automaticbands(int usable, int display) { return std::clamp(usable - display, 1, MAXTHREADS); }

void startbands(int threads) {
  stopbands();
  const int n = threads > 0 ? std::min(threads, MAXTHREADS)
                            : automaticbands(platform::usablecores(), platform::displaycores());
  // One band is one thread of ours: the frames are put from it too.
  platform::putfromcaller(n == 1);
  pool.bands = n;
  pool.stopping = false;
  pacedfill = PacedFill{};
  const uint32_t seen = pool.generation.load();
  for (int band = 1; band < n; band++) pool.workers.add([band, seen] { work(band, seen); });
}

void stopbands() {
  if (pool.bands > 1) {
    pool.stopping.store(true);
    if (bandseams.midstop) bandseams.midstop();
    pool.generation.fetch_add(1);
    pool.generation.notify_all();
    pool.workers.wait();
  }
  pool.stopping = false;
  pool.bands = 1;
}

// A pool still running when the program ends is joined here.
Pool::~Pool() { stopbands(); }

int bandcount() { return pool.bands; }

void timebands(bool on) {
  for (BandClock &c : bandclocks) c.busy.store(0, std::memory_order_relaxed);
  bandtiming.store(on, std::memory_order_relaxed);
}

int64_t workerbusynanoseconds() {
  int64_t busy = 0;
  for (int band = 1; band < pool.bands; band++)
    busy += bandclocks[band].busy.load(std::memory_order_relaxed);
  return busy;
}

namespace {

// Hands the current task out in chunks and returns the frame number.
uint32_t handout(int chunks) {
  const int bands = pool.bands;
  pool.chunks = chunks;
  pool.finished.store(0, std::memory_order_relaxed);
  const uint32_t frame = pool.generation.load(std::memory_order_relaxed) + 1;
  for (int band = 0; band < bands; band++) {
    const int first = std::min(chunks, int(int64_t(chunks) * band / bands));
    const int end = std::min(chunks, int(int64_t(chunks) * (band + 1) / bands));
    pool.tickets[band].value.store(
        (uint64_t(frame) << 32) | (uint64_t(end) << 16) | uint64_t(first),
        std::memory_order_release);
  }
#if defined(__SSE2__)
  _mm_sfence();  // the frame list's rows were written past the cache
#endif
  pool.generation.store(frame);
  wake();
  return frame;
}

// The calling thread runs band 0's chunks and helps the others, then waits
// for the chunks still running.
void joinin(uint32_t frame) {
  runchunks(0, frame);
  platform::watchfor([] { return pool.finished.load(std::memory_order_acquire) >= pool.chunks; },
                     SPINFAST);
}

}  // namespace

namespace {

bool pacedalone() {
  if (!platform::paced() || platform::paceperiod() <= 0) return false;
  if (pacedfill.alone) return true;
  if (++pacedfill.bandframes < RETRYALONE) return false;
  pacedfill.bandframes = 0;
  return true;
}

// The whole frame on the calling thread; returns the nanoseconds of its own
// work (the wait for the display left out).
int64_t fillhere(int height, bool present) {
  const int64_t start = nanosecondsnow();
  fillbands(0, height - 1);
  if (!present) return nanosecondsnow() - start;
  presentframerows(0, height - 1);
  const int64_t drawn = nanosecondsnow();
  beginpresentframe();
  const int64_t ready = nanosecondsnow();
  finishpresentrows(0, height - 1);
  return drawn - start + nanosecondsnow() - ready;
}

}  // namespace

void runbands(bool present) {
  const int height = framelist.target.height;
  if (height <= 0) return;
  if (pool.bands == 1) {
    fillhere(height, present);
    return;
  }
  if (pacedalone()) {
    const int64_t took = fillhere(height, present);
    pacedfill.alone = took * ALONESHARE <= platform::paceperiod() * 1000;
    return;
  }
  const int bands = pool.bands;
  const int chunkrows = std::max(1, (height + bands * CHUNKSPERBAND - 1) / (bands * CHUNKSPERBAND));
  const int chunks = (height + chunkrows - 1) / chunkrows;
  pool.height = height;
  pool.chunkrows = chunkrows;
  pool.present = present;
  if (present && !presentframewaits()) {
    // The display has already taken the picture the frame is shown in (it
    // keeps a second one): each chunk is drawn and shown in one go, while its
    // rows are in the cache.
    beginpresentframe();
    pool.task = Task::DrawAndFinish;
    joinin(handout(chunks));
    return;
  }
  pool.task = Task::Draw;
  const uint32_t frame = handout(chunks);
  // The wait for the display overlaps the drawing.
  if (present) beginpresentframe();
  joinin(frame);
  if (!present) return;
  pool.task = Task::Finish;
  joinin(handout(chunks));
}

void runonbands(int pieces, const std::function<void(int)> &piece) {
  platform::Pieces job(pieces, piece);
  if (pool.bands == 1) {
    for (int k = 0; k < pieces; k++) job.run(k);
  } else {
    pool.task = Task::Pieces;
    pool.pieces = &job;
    for (int first = 0; first < pieces && !job.failed(); first += MAXCHUNKS) {
      pool.firstpiece = first;
      joinin(handout(std::min(MAXCHUNKS, pieces - first)));
    }
    pool.pieces = nullptr;
  }
  job.rethrow();
}
