#include "raster/framelist.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>

#include "core/statusexit.h"
#include "core/surfacestore.h"
#include "raster/bands.h"
#include "raster/span.h"
#include "video/video.h"

FrameList framelist;

namespace {

// An item added at the end of the list.
void additem(const FrameItem &item) {
  FrameItem *at = framelist.items.append(1);
  if (bandcount() > 1) StreamStore<FrameItem>::stream(at, item);
  else *at = item;
}

}  // namespace

namespace {

void freeretired() {
  for (uint8_t *s : framelist.retired) freesurfacebytes(s);
  framelist.retired.clear();
}

void empty() {
  framelist.items.clear();
  framelist.rows.clear();
  framelist.text.clear();
  framelist.recording = false;
  framelist.clearfirst = false;
}

// Items go only into an open list: the list's target says where they are drawn.
void mustberecording(const char *caller) {
  if (!framelist.recording) statusexit("(%s) no frame list is open", caller);
}

void clearrows(const RasterTarget &target, int from, int to) {
  const size_t width = static_cast<size_t>(target.width);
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

}  // namespace

void beginframe(const RasterTarget &target, bool clear) {
  empty();
  freeretired();
  framelist.target = target;
  framelist.recording = true;
  framelist.clearfirst = clear;
}

bool recordingframe() { return framelist.recording; }

void finishframe(bool present) {
  framelist.recording = false;
  if (framelist.target.pixels) runbands(present);
  empty();
  freeretired();
  if (present) showpresentedframe();
}

void finishframehere() {
  framelist.recording = false;
  if (framelist.target.pixels && framelist.target.height > 0)
    fillbands(0, framelist.target.height - 1);
  empty();
  freeretired();
}

void clearnow() {
  if (!framelist.recording || !framelist.clearfirst) return;
  const size_t held = framelist.items.size();
  framelist.items.shrink(0);
  if (framelist.target.pixels) runbands();  // no items: only the clear
  framelist.items.shrink(held);
  framelist.clearfirst = false;
}

void abandonframe() {
  empty();
  freeretired();
}

void recordpoly(FillKind kind, const uint8_t *pixels, int32_t surfw, int32_t surfh, int first,
                int last, const EdgeSet &l, const EdgeSet &r, const int32_t (*columns)[2]) {
  if (first > last) return;
  mustberecording("recordpoly");
  FrameItem item;
  item.kind = kind;
  item.first = first;
  item.last = last;
  item.rows = static_cast<uint32_t>(framelist.rows.size());
  item.pixels = pixels;
  item.surfw = surfw;
  item.surfh = surfh;
  RowEdges *out = framelist.rows.append(static_cast<size_t>(last - first + 1));
  auto edges = [&](int row) -> RowEdges {
    return {l.x[row],  l.uz[row], l.vz[row], l.wz[row],    l.light[row],    r.x[row],
            r.uz[row], r.vz[row], r.wz[row], r.light[row], columns[row][0], columns[row][1]};
  };
  if (bandcount() > 1) {
    for (int row = first; row <= last; row++) StreamStore<RowEdges>::stream(out++, edges(row));
  } else {
    for (int row = first; row <= last; row++) *out++ = edges(row);
  }
  additem(item);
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
  item.rows = static_cast<uint32_t>(framelist.text.size());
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

void retiresurface(uint8_t *surface) {
  if (!surface) return;
  if (framelist.recording) framelist.retired.push_back(surface);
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
