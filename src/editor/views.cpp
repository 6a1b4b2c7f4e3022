#include "editor/views.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "core/trig.h"
#include "editor/draw.h"
#include "editor/navigate.h"
#include "editor/pick.h"
#include "platform/display.h"
#include "platform/input.h"
#include "raster/raster.h"
#include "render/record.h"
#include "render/render.h"
#include "video/video.h"
#include "viewer/viewer.h"

namespace {

// Relies on the three wire kinds being consecutive in WindowKind.
bool iswire(const Window *w) { return w->kind >= KIND_FRONT && w->kind <= KIND_SIDE; }

// The buffer being drawn, widened by a margin: what lies wholly beyond it
// on one side leaves no pixel in the buffer.
bool beyond(int32_t a, int32_t b, int32_t low, int32_t high) {
  return (a < low && b < low) || (a > high && b > high);
}

// Ends further out than this are cut back to the buffer before the line is
// drawn, so the 16-bit line drawing never wraps (a view zoomed in far).
constexpr int32_t FARPIXEL = 8000;

// Cuts the segment to the rectangle [lo, hi] in both axes (Liang and
// Barsky's parameters); false when nothing of it lies inside.
bool cut(ViewPixel &a, ViewPixel &b, int32_t lox, int32_t loy, int32_t hix, int32_t hiy) {
  const double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lox, hix - x0, y0 - loy, hiy - y0};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const ViewPixel from = a;
  a = {int32_t(std::lround(x0 + t0 * dx)), int32_t(std::lround(y0 + t0 * dy))};
  b = {int32_t(std::lround(from.x + t1 * dx)), int32_t(std::lround(from.y + t1 * dy))};
  return true;
}

// A wire line: nothing for a line wholly outside the buffer; a line with a
// far end is cut to it first.
void wireline(ViewPixel a, ViewPixel b, uint8_t colour) {
  const int32_t w = int32_t(frameview.framewidth), h = int32_t(frameview.frameheight);
  if (beyond(a.x, b.x, 0, w - 1) || beyond(a.y, b.y, 0, h - 1)) return;
  auto far = [](const ViewPixel &p) {
    return p.x < -FARPIXEL || p.x > FARPIXEL || p.y < -FARPIXEL || p.y > FARPIXEL;
  };
  if ((far(a) || far(b)) && !cut(a, b, -1, -1, w, h)) return;
  drawline(int16_t(a.x), int16_t(a.y), int16_t(b.x), int16_t(b.y), colour);
}

void mark(ViewPixel p, uint8_t colour) {
  const int32_t w = int32_t(frameview.framewidth), h = int32_t(frameview.frameheight);
  if (p.x < -3 || p.y < -3 || p.x > w + 3 || p.y > h + 3) return;
  drawline(int16_t(p.x - 3), int16_t(p.y), int16_t(p.x + 3), int16_t(p.y), colour);
  drawline(int16_t(p.x), int16_t(p.y - 3), int16_t(p.x), int16_t(p.y + 3), colour);
}

ViewPixel project(const Window *v, const Point &p) { return worldtoview(v, p.x, p.y, p.z); }

void drawoutline(const Window *v, const Poly *poly, uint8_t colour) {
  const int32_t n = poly->count;
  if (!poly->points || n < 1) return;
  for (int32_t i = 0; i < n; i++)
    if (!poly->points[i]) return;  // still being drawn
  for (int32_t i = 0; i < n; i++) {
    const ViewPixel a = project(v, *poly->points[i == 0 ? n - 1 : i - 1]);
    const ViewPixel b = project(v, *poly->points[i]);
    wireline(a, b, colour);
  }
  for (int32_t i = 0; i < n; i++) mark(project(v, *poly->points[i]), 128);
}

// Both borders count, so the frame line drawn at x + width still belongs to the body.
bool inbody(const Window *w, int32_t px, int32_t py) {
  return px >= w->x && px <= w->x + w->width && py >= w->y && py <= w->y + w->height;
}

}  // namespace

ViewPixel worldtoview(const Window *v, int32_t x, int32_t y, int32_t z) {
  const int32_t cx = int32_t(frameview.centrex), cy = int32_t(frameview.centrey);
  const int32_t s = v->scale;
  const Point &cam = windows.drawncamera;
  switch (v->kind) {
    case KIND_FRONT: return {cx + (x - cam.x) / s, cy + (y - cam.y) / s};
    case KIND_SIDE: return {cx + (z - cam.z) / s, cy + (y - cam.y) / s};
    default:  // the top view, and the textured view's map
      return {cx + (x - cam.x) / s, cy + (cam.z - z) / s};
  }
}

Point viewtoworld(const Window *v, int32_t px, int32_t py) {
  Point p;
  const int32_t s = v->scale;
  const int32_t dx = px - v->x - v->width / 2, dy = py - v->y - v->height / 2;
  const Point &cam = v->camera;
  switch (v->kind) {
    case KIND_FRONT: p.x = cam.x + dx * s, p.y = cam.y + dy * s, p.z = windows.drawncamera.z; break;
    case KIND_TOP: p.x = cam.x + dx * s, p.z = cam.z - dy * s, p.y = windows.drawncamera.y; break;
    case KIND_SIDE: p.z = cam.z + dx * s, p.y = cam.y + dy * s, p.x = windows.drawncamera.x; break;
    case KIND_TEXTURED: p.x = cam.x, p.y = cam.y, p.z = cam.z; break;
    default: break;
  }
  return p;
}

namespace {

void drawsectoroutlines(const Window *v, const Sector *sector, uint8_t colour, bool bounds) {
  for (const Poly *p = bounds ? sector->bounds : sector->polys; p; p = p->next)
    drawoutline(v, p, colour);
}

// The lights and the textured view's direction line, drawn over the outlines.
void drawlightsandline(const Window *v) {
  for (int32_t i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    mark(worldtoview(v, l.x, l.y, l.z), 245);
  }
  if (v->kind == KIND_TEXTURED) {
    const int32_t cx = int32_t(frameview.centrex), cy = int32_t(frameview.centrey);
    const int yaw = v->yaw & 2047;
    drawline(int16_t(cx), int16_t(cy), int16_t(cx + truncated(15 * trig.sintable[yaw])),
             int16_t(cy - truncated(15 * trig.costable[yaw])), 245);
  }
}

}  // namespace

void drawworldinview(const Window *v, const Sector *sector, uint8_t colour, bool bounds) {
  drawsectoroutlines(v, sector, colour, bounds);
  drawlightsandline(v);
}

void drawviewcontent(Window *v) {
  windows.drawncamera = v->camera;
  if (renderbuffers.depthbuffer)
    std::fill_n(renderbuffers.depthbuffer, size_t(windows.framewidth) * windows.frameheight, 0u);
  if (v->kind == KIND_TEXTURED && model.curworld && model.curworld->sectors) {
    // A poly picked with the mouse stays aimed at until the camera moves.
    render.aimheld = aimpicked;
    renderview({v->camera, v->pitch, v->yaw, v->roll}, targetfor(v->pixels, v->width, v->height));
    render.aimheld = false;
  }
  if (v->showworld) drawgriddots(v);
  if (v->showworld && model.curworld) {
    // drawworldinview for every sector and the current one again, with the
    // lights and the direction line (which each call would draw over the
    // outlines so far) drawn once, after the last: the same picture.
    for (const Sector *s = model.curworld->sectors; s; s = s->next) {
      drawsectoroutlines(v, s, 245, true);
      drawsectoroutlines(v, s, 250, false);
    }
    if (model.cursector) {
      drawsectoroutlines(v, model.cursector, 245, true);
      drawsectoroutlines(v, model.cursector, 64, false);
    }
    if (model.curworld->sectors || model.cursector) drawlightsandline(v);
  }
  if (iswire(v)) {
    static const char *const vertical[] = {"", "y", "z", "y"};
    static const char *const horizontal[] = {"", "x", "x", "z"};
    const int w = v->width, h = v->height;
    drawtext(5, h / 2 - 4, 128, vertical[v->kind]);
    drawtext(w / 2 - 4, h - 14, 128, horizontal[v->kind]);
  }
}

void showcoords(const Window *w) {
  // The labels change after the windows of this turn were drawn, so the window must be redrawn in
  // the next. A missing BUTTONS window ends the editor through findwindow, while a missing
  // coordinate button is just passed over.
  findwindow("BUTTONS")->dirty = 1;
  const Point p = viewtoworld(w, mouseinput.mousex, mouseinput.mousey);
  if (Button *b = findbutton("vx")) setlabel(b, "x %d", p.x);
  if (Button *b = findbutton("vy")) setlabel(b, "y %d", p.y);
  if (Button *b = findbutton("vz")) setlabel(b, "z %d", p.z);
}

void mouselook(Window *t) {
  bringtotop(t);
  windows.capture = 1;
  while ((mouseinput.leftbutton || mouseinput.rightbutton) && staying()) {
    t->dirty = 1;
    if (mouseinput.leftbutton) {
      t->pitch = wraponce(t->pitch - mouseinput.mickeyy);
      t->yaw = wraponce(t->yaw + mouseinput.mickeyx);
    }
    if (mouseinput.rightbutton) {
      const Matrix m = viewmatrix(t->camera, t->pitch, t->yaw, t->roll);
      Point &c = t->camera;
      c.x = truncated(c.x + 100 * m[2]);
      c.y = truncated(c.y + 100 * m[6]);
      c.z = truncated(c.z + 100 * m[10]);
    }
    fillwindow(t, 0);
    editorturn();
  }
  windows.capture = 0;
}

void panview(Window *v) {
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  windows.capture = 1;
  if (inbody(v, px, py) && mouseinput.leftbutton) {
    bringtotop(v);
    while (mouseinput.leftbutton && staying()) {
      v->dirty = 1;
      const int32_t mx = mouseinput.mickeyx, my = mouseinput.mickeyy, s = v->scale;
      Point &c = v->camera;
      if (v->kind == KIND_TOP) c.x -= mx * s, c.z += my * s;
      if (v->kind == KIND_FRONT) c.x -= mx * s, c.y -= my * s;
      if (v->kind == KIND_SIDE) c.z -= mx * s, c.y -= my * s;
      fillwindow(v, 0);
      drawturn();
      platform::positionmouse(px, py);
      showeditorframe();
    }
  } else if (inbody(v, px, py) && mouseinput.rightbutton) {
    bringtotop(v);
    while (mouseinput.rightbutton && staying()) {
      v->dirty = 1;
      editorturn();
    }
  }
  windows.capture = 0;
}
