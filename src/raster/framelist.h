// The frame list: everything the portal walk decided to draw, in drawing
// order, with all the pixel work needs. The walk (the front end) writes it and
// never touches a pixel; the back end fills the frame from it, in horizontal
// bands that may be drawn on several threads at once. A pixel depends only on
// its own row's values and on the items before it in that row, so any split
// into bands gives the same picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/raster.h"

// One row of a drawn poly: the outline's two sides there, already ordered so
// that l is the left one, and the window's columns on that row.
struct alignas(16) RowEdges {
  float lx, luz, lvz, lwz;
  int32_t llight;
  float rx, ruz, rvz, rwz;
  int32_t rlight;
  int32_t wl, wr;
};
static_assert(sizeof(RowEdges) == 48, "three 16-byte stores a row");

// The rows and items of a frame list, each in one array that only grows. With
// band workers the walk writes them past its own cache: the bands that read
// them next run on other cores, and a plain write would first have to take
// every line back from them. T is made of 16-byte parts.
template <typename T>
class StreamStore {
 public:
  StreamStore() = default;
  StreamStore(const StreamStore &) = delete;
  StreamStore &operator=(const StreamStore &) = delete;
  ~StreamStore() { delete[] store; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const T *data() const { return store; }
  const T *begin() const { return store; }
  const T *end() const { return store + count; }
  void clear() { count = 0; }
  void swapwith(StreamStore &other) {
    std::swap(store, other.store);
    std::swap(count, other.count);
    std::swap(room, other.room);
  }
  // The first n entries kept, the rest dropped (n at most size()).
  void shrink(size_t n) { count = n; }
  // Room for n more entries, for the caller to fill.
  T *append(size_t n) {
    if (count + n > room) {
      size_t grown = room ? room * 2 : 4096;
      while (grown < count + n) grown *= 2;
      T *bigger = new T[grown];
      if (count) std::memcpy(static_cast<void *>(bigger), store, count * sizeof(T));
      delete[] store;
      store = bigger;
      room = grown;
    }
    T *at = store + count;
    count += n;
    return at;
  }
  // One entry written past the cache (read next by another thread, after a fence).
  static void stream(T *to, const T &value) {
    static_assert(sizeof(T) % 16 == 0 && alignof(T) >= 16, "16-byte parts");
#if defined(__SSE2__)
    const __m128i *from = reinterpret_cast<const __m128i *>(&value);
    __m128i *dest = reinterpret_cast<__m128i *>(to);
    for (size_t k = 0; k < sizeof(T) / 16; k++)
      _mm_stream_si128(dest + k, _mm_load_si128(from + k));
#else
    *to = value;
#endif
  }

 private:
  T *store = nullptr;
  size_t count = 0, room = 0;
};

struct alignas(16) FrameItem {
  FillKind kind = FillKind::Shade;
  int32_t first = 0, last = -1;     // rows
  uint32_t rows = 0;                // RowEdges of row `first` (polys), or the text's start
  const uint8_t *pixels = nullptr;  // the texture (Shade) or the surface (Surface, Blend)
  int32_t surfw = 0, surfh = 0;
  int32_t left = 0, right = 0;  // Square's columns; Text's column in left
  uint8_t colour = 0;           // Square and Text
};
static_assert(sizeof(FrameItem) == 48, "three 16-byte stores an item");

struct FrameList {
  StreamStore<FrameItem> items;
  StreamStore<RowEdges> rows;
  std::vector<char> text;
  std::vector<uint8_t *> retired;  // surfaces replaced while the list was written
  RasterTarget target;             // captured when the list was begun
  bool recording = false;
  bool clearfirst = false;  // each band clears its rows of frame and depth first

  void swapwith(FrameList &other) {
    items.swapwith(other.items);
    rows.swapwith(other.rows);
    text.swap(other.text);
    retired.swap(other.retired);
    std::swap(target, other.target);
    std::swap(recording, other.recording);
    std::swap(clearfirst, other.clearfirst);
  }
};
// The list the bands fill. The front end records into a list of its own,
// which becomes this one when it is finished, so the next frame may be
// recorded while this one is filled (finishframelater).
extern FrameList framelist;

// The back end's work for rows from..to of every item, in list order.
void fillbands(int from, int to);
