// The back end: the frame list the front end records what it decided to draw
// into, filled into a RasterTarget in bands of rows on the band workers, and
// the depth buffer. This header is all the rest of the program knows of it:
// the back end reads only the target captured when a list is begun and the
// list itself, so recording the next frame may overlap filling this one.
#pragma once

#include <cstdint>
#include <functional>

#include "raster/bands.h"
#include "raster/depth.h"
#include "video/video.h"

// Everything the back end reads besides the list: where the pixels go and the
// tables the drawn pixels come through.
struct RasterTarget {
  uint8_t *pixels = nullptr;  // row y starts at pixels + y * pitch
  int32_t pitch = 0, width = 0, height = 0;
  uint32_t *depth = nullptr;              // the depth buffer, rows as the pixels'
  const uint8_t *shadebylevel = nullptr;  // level * 256 + colour (the shade table turned over)
  const uint8_t *mixtable = nullptr;      // front * 256 + behind
};

enum class FillKind : uint8_t {
  Shade,    // texture with vertex light (spanshade)
  Surface,  // lit surface (spansurface)
  Blend,    // lit surface blended over the frame (spanblend)
  Square,   // a marker square: columns left..right in one colour, no depth test
  Text,     // a line of text at (left, first)
};

// One side of a drawn poly's outline on one row: the column it crosses the
// row at, u/z, v/z and 1/z there, and the light.
struct EdgeSide {
  float x, uz, vz, wz;
  int32_t light;
};
// A row of a drawn poly's outline as the front end's edge walk leaves it: the
// outline's two sides in the order the walk reached them (either may be the
// left one), laid out as the frame list's rows are, so that a row goes into
// the list in three 16-byte moves.
struct alignas(16) OutlineRow {
  EdgeSide side[2];
  int32_t spare[2];  // where the list's row keeps the window's columns
};
static_assert(sizeof(OutlineRow) == 48, "three 16-byte parts a row");

// Starts a list that fills the target; clear says whether the bands clear its
// frame and depth rows first.
void beginframe(const RasterTarget &target, bool clear = false);
// Whether a list is open to record into.
bool recordingframe();
// Empties the list without drawing it (a walk that ended on the status exit).
void abandonframe();
// Fills the target from the list (on the band workers when there are several)
// and empties it; surfaces retired meanwhile are freed. With present, the
// frame is shown too (each band its own rows, then the one put on the display).
void finishframe(bool present = false);
// The same on the calling thread alone, never shown: a list of a single item
// is not worth waking the workers for.
void finishframehere();
// The frame shown as finishframe(true) shows it, but filled and shown on a
// thread of the back end's own while the caller goes on to record the next
// frame (with one band, at once as finishframe does). Until it is done the
// frame buffer, the depth buffer and the bands belong to it: everything here
// that reads or writes them waits for it first, and so must any other reader
// of the frame buffer (joinframe). The next list may be begun and recorded
// meanwhile; a surface retired meanwhile is freed after the next list's fill.
void finishframelater();
// hook(target) is called for every frame shown from now on, once its pixels
// are all in the target and before the next frame touches them, on the
// thread that filled it; an empty hook calls nothing.
void onframeshown(std::function<void(const RasterTarget &)> hook);
// Whether a frame handed to finishframelater is still being filled or shown.
bool framefilling();
// Waits until no frame is being filled or shown.
void joinframe();
// Waits for the frame being filled and stops the back end's own thread (part
// of the shutdown, before the bands are stopped).
void endframes();
// A clear still pending in the open list is made now, for a caller about to
// write into the frame directly.
void clearnow();

// A poly's rows first..last from its outline, each row's two sides put in
// order (the left one first) as the row is written, with the window's columns
// on those rows (left, right). The rows count for nothing until recordwritten
// adds the poly's item for them, which must come before anything else is
// recorded; dropwritten takes them back instead. outleft and outright count
// the rows that lie wholly left and wholly right of the window.
struct WrittenRows {
  uint32_t at = 0;
  int outleft = 0, outright = 0;
};
WrittenRows writerows(int first, int last, const OutlineRow *outline, const int32_t (*columns)[2]);
void recordwritten(FillKind kind, const uint8_t *pixels, int32_t surfw, int32_t surfh, int first,
                   int last, const WrittenRows &rows);
void dropwritten(const WrittenRows &rows);
void recordsquare(int first, int last, int left, int right, uint8_t colour);
void recordtext(int x, int y, uint8_t colour, const char *text);
// printtext() as a list item: drawn in its place among the list's items.
void recordprint(int x, int y, uint8_t colour, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// A surface the walk no longer needs: freed now, or after the frame when a
// list may still point at it.
void retiresurface(uint8_t *surface);
