#include "raster/framelist.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/statusexit.h"
#include "core/surfacestore.h"
#include "platform/workers.h"
#include "raster/bands.h"
#include "raster/span.h"
#include "video/video.h"

FrameList framelist;

namespace {

// The list the front end records into; finishing it makes it the filled one.
FrameList recorded;

// An item added at the end of the list being recorded.
void additem(const FrameItem &item) {
  FrameItem *at = recorded.items.append(1);
  if (bandcount() > 1) StreamStore<FrameItem>::stream(at, item);
  else *at = item;
}

void freeretired(FrameList &list) {
  for (uint8_t *s : list.retired) freesurfacebytes(s);
  list.retired.clear();
}

void empty(FrameList &list) {
  list.items.clear();
  list.rows.clear();
  list.text.clear();
  list.recording = false;
  list.clearfirst = false;
}

// Items go only into an open list: the list's target says where they are drawn.
void mustberecording(const char *caller) {
  if (!recorded.recording) statusexit("(%s) no frame list is open", caller);
}

void clearrows(const RasterTarget &target, int from, int to) {
  const size_t width = static_cast<size_t>(target.width);
  if (target.pitch == target.width && from <= to) {  // the rows lie end to end: one run each
    const size_t at = static_cast<size_t>(from) * width, count = (to - from + 1) * width;
    std::memset(target.pixels + at, 0, count);
    if (target.depth) std::memset(target.depth + at, 0, count * sizeof(uint32_t));
    return;
  }
  for (int row = from; row <= to; row++) {
    const size_t at = static_cast<size_t>(row) * target.pitch;
    std::memset(target.pixels + at, 0, width);
    if (target.depth) std::memset(target.depth + at, 0, width * sizeof(uint32_t));
  }
}

void fillsquare(const RasterTarget &target, const FrameItem &item, int from, int to) {
  for (int row = from; row <= to; row++)
    std::memset(target.pixels + static_cast<size_t>(row) * target.pitch + item.left, item.colour,
                static_cast<size_t>(item.right - item.left + 1));
}

void filltext(const RasterTarget &target, const FrameItem &item, int from, int to) {
  const platform::FrameBuffer into{target.pixels, target.pitch, target.width, target.height};
  drawtextrows(into, item.left, item.first, item.colour, &framelist.text[item.rows], from, to);
}

// The thread that fills and shows a frame handed over by finishframelater,
// as the frame loop's thread would have: the bands' calling thread for it.
// Frames are counted: `asked` by the frame loop, `done` by the filler.
constexpr auto FILLERFAST = std::chrono::microseconds(50);
constexpr auto FILLERLONG = std::chrono::microseconds(500);

struct Filler {
  platform::Crew crew;
  bool running = false;
  std::atomic<uint32_t> asked{0}, done{0};
  std::atomic<bool> stopping{false};
};
Filler filler;

// The recorded list becomes the filled one; the emptied one is recorded next.
void takerecorded() {
  framelist.swapwith(recorded);
  framelist.recording = false;
  empty(recorded);
}

std::function<void(const RasterTarget &)> shownhook;

// Fills the filled list into its target, shows it with present, and empties it.
void fillandempty(bool present) {
  if (framelist.target.pixels) runbands(present);
  if (present && shownhook && framelist.target.pixels) shownhook(framelist.target);
  empty(framelist);
  freeretired(framelist);
  if (present) showpresentedframe();
}

// seen: the frames asked for before the loop started.
void fillerloop(uint32_t seen) {
  for (;;) {
    uint32_t now = seen;
    const auto asked = [&] {
      now = filler.asked.load(std::memory_order_acquire);
      return now != seen;
    };
    while (!platform::watchfor(asked, FILLERFAST, FILLERLONG)) filler.asked.wait(seen);
    if (filler.stopping.load(std::memory_order_acquire)) return;
    seen = now;
    fillandempty(true);
    filler.done.store(seen, std::memory_order_release);
    filler.done.notify_all();
  }
}

}  // namespace

void onframeshown(std::function<void(const RasterTarget &)> hook) {
  joinframe();
  shownhook = std::move(hook);
}

bool framefilling() {
  return filler.done.load(std::memory_order_acquire) !=
         filler.asked.load(std::memory_order_relaxed);
}

void joinframe() {
  if (!framefilling()) return;
  const auto done = [] { return !framefilling(); };
  while (!platform::watchfor(done, FILLERFAST, FILLERLONG)) {
    const uint32_t was = filler.done.load(std::memory_order_acquire);
    if (was == filler.asked.load(std::memory_order_relaxed)) break;
    filler.done.wait(was);
  }
}

void endframes() {
  joinframe();
  if (!filler.running) return;
  filler.stopping.store(true, std::memory_order_release);
  filler.asked.fetch_add(1, std::memory_order_release);
  filler.asked.notify_all();
  filler.crew.wait();
  filler.done.store(filler.asked.load());
  filler.stopping.store(false);
  filler.running = false;
}

void beginframe(const RasterTarget &target, bool clear) {
  empty(recorded);
  // Surfaces retired since the last list may still be read by a frame being
  // filled: they wait for this list's fill.
  if (!framefilling()) freeretired(recorded);
  recorded.target = target;
  recorded.recording = true;
  recorded.clearfirst = clear;
}

bool recordingframe() { return recorded.recording; }

void finishframe(bool present) {
  joinframe();
  takerecorded();
  fillandempty(present);
}

void finishframelater() {
  if (bandcount() <= 1) {
    finishframe(true);
    return;
  }
  joinframe();
  takerecorded();
#if defined(__SSE2__)
  _mm_sfence();  // the list's rows and items were written past the cache
#endif
  if (!filler.running) {
    filler.running = true;
    const uint32_t seen = filler.asked.load();
    filler.crew.add([seen] { fillerloop(seen); });
  }
  filler.asked.fetch_add(1, std::memory_order_release);
  filler.asked.notify_all();
}

void finishframehere() {
  joinframe();
  takerecorded();
  if (framelist.target.pixels && framelist.target.height > 0)
    fillbands(0, framelist.target.height - 1);
  empty(framelist);
  freeretired(framelist);
}

void clearnow() {
  if (!recorded.recording || !recorded.clearfirst) return;
  joinframe();
  const RasterTarget &target = recorded.target;
  if (target.pixels && target.height > 0) clearrows(target, 0, target.height - 1);
  recorded.clearfirst = false;
}

void abandonframe() {
  joinframe();
  empty(recorded);
  freeretired(recorded);
}

WrittenRows writerows(int first, int last, const OutlineRow *outline, const int32_t (*columns)[2]) {
  static_assert(sizeof(RowEdges) == sizeof(OutlineRow) &&
                    offsetof(RowEdges, rx) == sizeof(EdgeSide) &&
                    offsetof(RowEdges, wl) == 2 * sizeof(EdgeSide),
                "an outline row is a list row without its columns");
  mustberecording("writerows");
  WrittenRows written;
  written.at = static_cast<uint32_t>(recorded.rows.size());
  if (first > last) return written;
  RowEdges *out = recorded.rows.append(static_cast<size_t>(last - first + 1));
  int outleft = 0, outright = 0;
  const bool streamed = bandcount() > 1;
  for (int row = first; row <= last; row++, out++) {
    const OutlineRow &o = outline[row];
    // The sides are swapped where side 1 lies left of side 0.
    const bool swapped = o.side[1].x < o.side[0].x;
    const float lx = swapped ? o.side[1].x : o.side[0].x;
    const float rx = swapped ? o.side[0].x : o.side[1].x;
    const int32_t wl = columns[row][0], wr = columns[row][1];
    outleft += rx < wl;
    outright += lx > wr;
#if defined(__SSE2__)
    // The row is put together in registers: side 0 is bytes 0-19 of the
    // outline row, side 1 bytes 20-39, as in the list's row.
    const __m128i *from = reinterpret_cast<const __m128i *>(&o);
    const __m128i a = _mm_load_si128(from), b = _mm_load_si128(from + 1),
                  c = _mm_load_si128(from + 2);
    const __m128i cols = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(columns[row]));
    __m128i e0 = a, e1 = b, e2 = _mm_unpacklo_epi64(c, cols);
    if (swapped) {
      // (rx ruz rvz rwz) (rlight lx luz lvz) (lwz llight wl wr)
      e0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&o.side[1]));
      e1 = _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(a, 4)),
                                        _mm_castsi128_ps(_mm_srli_si128(c, 4))));
      e2 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_srli_si128(a, 12), b), cols);
    }
    __m128i *to = reinterpret_cast<__m128i *>(out);
    if (streamed) {
      _mm_stream_si128(to, e0);
      _mm_stream_si128(to + 1, e1);
      _mm_stream_si128(to + 2, e2);
    } else {
      _mm_store_si128(to, e0);
      _mm_store_si128(to + 1, e1);
      _mm_store_si128(to + 2, e2);
    }
#else
    const EdgeSide &l = o.side[swapped ? 1 : 0], &r = o.side[swapped ? 0 : 1];
    *out = {l.x, l.uz, l.vz, l.wz, l.light, r.x, r.uz, r.vz, r.wz, r.light, wl, wr};
    (void)streamed;
#endif
  }
  written.outleft = outleft;
  written.outright = outright;
  return written;
}

void recordwritten(FillKind kind, const uint8_t *pixels, int32_t surfw, int32_t surfh, int first,
                   int last, const WrittenRows &rows) {
  if (first > last) return;
  mustberecording("recordwritten");
  FrameItem item;
  item.kind = kind;
  item.first = first;
  item.last = last;
  item.rows = rows.at;
  item.pixels = pixels;
  item.surfw = surfw;
  item.surfh = surfh;
  additem(item);
}

void dropwritten(const WrittenRows &rows) {
  if (rows.at <= recorded.rows.size()) recorded.rows.shrink(rows.at);
}

void recordsquare(int first, int last, int left, int right, uint8_t colour) {
  if (first > last || left > right) return;
  mustberecording("recordsquare");
  FrameItem item;
  item.kind = FillKind::Square;
  item.first = first;
  item.last = last;
  item.left = left;
  item.right = right;
  item.colour = colour;
  additem(item);
}

void recordtext(int x, int y, uint8_t colour, const char *text) {
  mustberecording("recordtext");
  FrameItem item;
  item.kind = FillKind::Text;
  item.first = y;
  item.last = y + 7;
  item.left = x;
  item.colour = colour;
  item.rows = static_cast<uint32_t>(recorded.text.size());
  recorded.text.insert(recorded.text.end(), text, text + std::strlen(text) + 1);
  additem(item);
}

void recordprint(int x, int y, uint8_t colour, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formattext(format, args);
  va_end(args);
  recordtext(x, y, colour, text.c_str());
}

void retiresurface(uint8_t *surface) {
  if (!surface) return;
  // A frame still being filled may read it: it goes with the next list.
  if (recorded.recording || framefilling()) recorded.retired.push_back(surface);
  else freesurfacebytes(surface);
}

void fillbands(int from, int to) {
  const RasterTarget &target = framelist.target;
  if (framelist.clearfirst) clearrows(target, from, to);
  for (const FrameItem &item : framelist.items) {
    const int a = item.first > from ? item.first : from;
    const int b = item.last < to ? item.last : to;
    if (a > b) continue;
    if (item.kind == FillKind::Square) fillsquare(target, item, a, b);
    else if (item.kind == FillKind::Text) filltext(target, item, a, b);
    else fillrows(target, item, a, b);
  }
}
