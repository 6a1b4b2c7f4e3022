/*
 * Collects a frame's polys, squares and text lines as items and fills them later, a range of rows
 * at a time. Recording copies the edge rows and characters an item needs into shared stores, and
 * the item keeps its offset there. A frame runs from beginframe through the record calls to
 * finishframe, or is dropped by abandonframe. Surfaces retired meanwhile are kept until the fill
 * is over, because items point straight at their pixels.
 */
#include "render/framelist.h"

#include <cstdarg>
#include <cstring>
#include <utility>
#include <string>

#include "render/bands.h"
#include "render/depth.h"
#include "render/draw.h"
#include "video/video.h"

FrameList framelist;

namespace {

// An item added at the end of the list.
void additem(const FrameItem &item) {
  FrameItem *at = framelist.items.append(1);
  if (bandcount() > 1)
    StreamStore<FrameItem>::stream(at, item);
  else
    *at = item;
}

}  // namespace

namespace {

// Call this only once no item that may point into these surfaces will be filled any more.
void freeretired() {
  for (uint8_t *s : framelist.retired) delete[] s;
  framelist.retired.clear();
}

void empty() {
  framelist.items.clear();
  framelist.rows.clear();
  framelist.text.clear();
  framelist.recording = false;
  framelist.clearfirst = false;
}

// Outside a frame (a poly or a line of text drawn on its own) an item is
// filled at once, on the calling thread: one item is not worth waking the pool.
struct OwnFrame {
  // Fixed at construction, because beginframe sets the recording flag and the destructor could no
  // longer tell who opened the frame.
  const bool own;
  OwnFrame() : own(!framelist.recording) {
    if (own) beginframe();
  }
  // Runs as the record function returns, when its item is already in the list.
  ~OwnFrame() {
    if (!own) return;
    framelist.recording = false;
    if (video.frame && view.frameheight > 0) fillbands(0, static_cast<int>(view.frameheight) - 1);
    empty();
    freeretired();
  }
};

void clearrows(int from, int to) {
  const size_t width = view.framewidth;
  for (int row = from; row <= to; row++) {
    // The width counts pixels, which take one byte in the frame and four in the depth buffer.
    std::memset(video.frame + view.rowoffset[row], 0, width);
    if (renderbuffers.depthbuffer)
      std::memset(renderbuffers.depthbuffer + view.rowoffset[row], 0, width * sizeof(uint32_t));
  }
}

}  // namespace

// Anything left from an unfinished frame is dropped. The clear is only noted here; fillbands does
// it for its own rows before drawing items.
void beginframe(bool clear) {
  empty();
  freeretired();
  framelist.recording = true;
  framelist.clearfirst = clear;
}

void finishframe(bool present) {
  framelist.recording = false;
  if (video.frame) runbands(present);
  empty();
  freeretired();
  if (present) showpresentedframe();
}

// Does the pending clear ahead of the fill. Recorded items are hidden by setting the list's size
// to 0 and then restored, and dropping the flag keeps finishframe from wiping what was drawn in
// between.
void clearnow() {
  if (!framelist.recording || !framelist.clearfirst) return;
  const size_t held = framelist.items.size();
  framelist.items.shrink(0);
  if (video.frame) runbands();  // no items: only the clear
  framelist.items.shrink(held);
  framelist.clearfirst = false;
}

void clearinbands() {
  beginframe(true);
  finishframe();
}

// Drops the items unfilled; empty also ends the recording.
void abandonframe() {
  empty();
  freeretired();
}

void recordpoly(FillKind kind, const uint8_t *pixels, int32_t surfw, int32_t surfh, int first,
                int last, const DrawingWindow &window) {
  if (first > last) return;
  const OwnFrame frame;
  FrameItem item;
  item.kind = kind;
  item.first = first;
  item.last = last;
  item.rows = static_cast<uint32_t>(framelist.rows.size());
  item.pixels = pixels;
  item.surfw = surfw;
  item.surfh = surfh;
  const EdgeSet &l = drawstate.left, &r = drawstate.right;
  // One entry per row, so rows 10 to 12 take three and row r lies at offset r - first. The copy is
  // needed because the next poly reuses the edge sets.
  RowEdges *out = framelist.rows.append(static_cast<size_t>(last - first + 1));
  auto edges = [&](int row) -> RowEdges {
    return {l.x[row], l.uz[row], l.vz[row], l.wz[row], l.light[row], r.x[row],
            r.uz[row], r.vz[row], r.wz[row], r.light[row],
            window.rowwindow[row][0], window.rowwindow[row][1]};
  };
  if (bandcount() > 1) {
    for (int row = first; row <= last; row++) StreamStore<RowEdges>::stream(out++, edges(row));
  } else {
    for (int row = first; row <= last; row++) *out++ = edges(row);
  }
  additem(item);
}

// All four bounds are inclusive. The caller must cut the square to the frame, since the fill
// limits only its rows and not its columns.
void recordsquare(int first, int last, int left, int right, uint8_t colour) {
  if (first > last || left > right) return;
  const OwnFrame frame;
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
  const OwnFrame frame;
  FrameItem item;
  item.kind = FillKind::Text;
  item.first = y;
  // A line of text covers eight rows: y = 120 gives 120 to 127.
  item.last = y + 7;
  item.left = x;
  item.colour = colour;
  item.rows = static_cast<uint32_t>(framelist.text.size());
  // The terminating zero is copied too, so each stored string ends before the next. Items keep an
  // offset because growth may move the characters.
  framelist.text.insert(framelist.text.end(), text, text + std::strlen(text) + 1);
  additem(item);
}

void recordprint(int x, int y, uint8_t colour, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formattext(format, args);
  va_end(args);
  recordtext(x, y, colour, text.c_str());
}

// While a frame is recorded, an item may still point into the surface, so deletion waits. The
// surface must come from new[].
void retiresurface(uint8_t *surface) {
  if (!surface) return;
  if (framelist.recording)
    framelist.retired.push_back(surface);
  else
    delete[] surface;
}

void fillbands(int from, int to) {
  if (framelist.clearfirst) clearrows(from, to);
  // Items are drawn in recorded order, so later ones go over earlier squares and text. Each is cut
  // to the range: an item on rows 10 to 30 in a range of 16 to 31 fills 16 to 30.
  for (const FrameItem &item : framelist.items) {
    const int a = item.first > from ? item.first : from;
    const int b = item.last < to ? item.last : to;
    if (a > b) continue;
    if (item.kind == FillKind::Square) {
      for (int row = a; row <= b; row++)
        std::memset(video.frame + view.rowoffset[row] + item.left, item.colour,
                    static_cast<size_t>(item.right - item.left + 1));
    } else if (item.kind == FillKind::Text) {
      drawtextrows(item.left, item.first, item.colour, &framelist.text[item.rows], a, b);
    } else {
      fillrows(item, a, b);
    }
  }
}
