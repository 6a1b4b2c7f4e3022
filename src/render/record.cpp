/*
 * Records a poly's outline rows into the frame list and describes the target that list is filled
 * into. A recording writes its rows on construction, and draw() then adds the item that uses them.
 * Built while no frame is open, it begins one itself and finishes it on destruction.
 */
#include "render/record.h"

#include "light/tables.h"
#include "render/draw.h"
#include "video/video.h"

RasterTarget targetfor(uint8_t *pixels, int width, int height) {
  // The target points into shadebylevel, so the table has to be turned before anything is filled
  // through it.
  turnshadetable();
  RasterTarget target;
  target.pixels = pixels;
  target.pitch = width;
  target.width = width;
  target.height = height;
  target.depth = renderbuffers.depthbuffer;
  target.shadebylevel = drawstate.shadebylevel;
  target.mixtable = tables.mixtable;
  return target;
}

RasterTarget frametarget() {
  return targetfor(video.frame, static_cast<int>(frameview.framewidth),
                   static_cast<int>(frameview.frameheight));
}

void spanshade(const DrawArea &area, int first, int last, const DrawingWindow &window) {
  PolyRecording rows(area, first, last, window);
  rows.draw(FillKind::Shade, area.texture, 0, 0);
}

void spansurface(const DrawArea &area, const Poly *poly, int first, int last,
                 const DrawingWindow &window) {
  PolyRecording rows(area, first, last, window);
  rows.draw(FillKind::Surface, poly->store.surface, poly->surfw, poly->surfh);
}

void spanblend(const DrawArea &area, const Poly *poly, int first, int last,
               const DrawingWindow &window) {
  PolyRecording rows(area, first, last, window);
  rows.draw(FillKind::Blend, poly->store.surface, poly->surfw, poly->surfh);
}

PolyRecording::PolyRecording(const DrawArea &area, int from, int to, const DrawingWindow &window)
    : own(!recordingframe()), first(from), last(to) {
  // writerows needs an open frame, so rows is assigned after this and not in the initialiser list.
  if (own) beginframe(frametarget());
  rows = writerows(first, last, area.rows, window.rowwindow);
}

PolyRecording::~PolyRecording() {
  // Undrawn rows are taken back before an own frame is finished.
  if (!drawn) dropwritten(rows);
  if (own) finishframehere();
}

bool PolyRecording::visible() const {
  // Rows 10 to 19 give n = 8, so 8 rows out on one side refuse the poly; one or two rows never
  // pass.
  const int n = last - first - 1;
  return rows.outleft < n && rows.outright < n;
}

void PolyRecording::draw(FillKind kind, const uint8_t *pixels, int32_t surfw, int32_t surfh) {
  recordwritten(kind, pixels, surfw, surfh, first, last, rows);
  drawn = true;
}
