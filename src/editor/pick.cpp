/*
 * Finds which corners, line or poly a pixel points at, and drags corners in a wire view.
 * pickinview projects corners with screenof and, once it has one, collects those that show at the
 * same place, with their polys, so that pointmode can move them together and shared corners don't
 * come apart. pointmode holds pointers to the world's own points and writes through them during
 * its loop. pickintextured works the other way, sending a ray from the camera through the pixel
 * and keeping the nearest poly it meets.
 */
#include "editor/pick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/planes.h"
#include "core/sight.h"
#include "editor/editor.h"
#include "editor/keys.h"
#include "editor/modes.h"
#include "editor/navigate.h"
#include "editor/views.h"
#include "platform/input.h"
#include "render/render.h"
#include "video/video.h"
#include "viewer/viewer.h"

bool aimpicked = false;

namespace {

int32_t &across(Point &p, int32_t kind) { return kind == KIND_SIDE ? p.z : p.x; }
int32_t &down(Point &p, int32_t kind) { return kind == KIND_TOP ? p.z : p.y; }
int32_t downsign(int32_t kind) { return kind == KIND_TOP ? -1 : 1; }

struct Pixel {
  int64_t x = 0, y = 0;
};

// Where a world point shows in the frame buffer (the view's own camera).
Pixel screenof(const Window *v, Point p) {
  Point cam = v->camera;
  const int64_t s = v->scale;
  // The camera's place shows at the window's middle: a point 1000 units across from it at scale 20
  // shows 50 pixels away.
  return {v->x + v->width / 2 + (int64_t(across(p, v->kind)) - across(cam, v->kind)) / s,
          v->y + v->height / 2 +
              downsign(v->kind) * (int64_t(down(p, v->kind)) - down(cam, v->kind)) / s};
}

int64_t reach(Pixel a, int32_t px, int32_t py) {
  return std::max(std::llabs(a.x - px), std::llabs(a.y - py));
}

// Distance in pixels from (px, py) to the segment a-b.
double segmentdistance(Pixel a, Pixel b, int32_t px, int32_t py) {
  const double dx = double(b.x - a.x), dy = double(b.y - a.y);
  const double len = dx * dx + dy * dy;
  // t is how far along the line the nearest point lies, 0 at a and 1 at b. A line seen end on has
  // length 0 and counts as its point a.
  double t = len > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Walks both lists of every sector, whatever a poly's type. It skips polys without a points array,
// but single points may be null, which the visitors test themselves.
template <typename Visit>
void eachpoly(Visit visit) {
  if (!model.curworld) return;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *list : {s->polys, s->bounds})
      for (Poly *p = list; p; p = p->next)
        if (p->points) visit(s, p);
}

// Every corner that shows where this one does in the view (the two axes it
// shows equal), and the polys that hold them.
void gathershared(const Window *v, Point at, std::vector<Point *> &points,
                  std::vector<Poly *> &polys) {
  const int32_t a = across(at, v->kind), d = down(at, v->kind);
  eachpoly([&](Sector *, Poly *p) {
    bool holds = false;
    for (int32_t i = 0; i < p->count; i++) {
      Point *q = p->points[i];
      if (!q || across(*q, v->kind) != a || down(*q, v->kind) != d) continue;
      holds = true;
      if (std::find(points.begin(), points.end(), q) == points.end()) points.push_back(q);
    }
    if (holds && std::find(polys.begin(), polys.end(), p) == polys.end()) polys.push_back(p);
  });
}

bool pressedin(const Window *w) { return w->inbody && w->leftdown; }

// To the nearest grid point when GRID is on: a corner dragged a little way
// stays where it was rather than jumping a step towards 0.
int32_t snapnearest(int32_t v) {
  if (!editor.grid || !editor.grid->on || editor.gridunits <= 0) return v;
  const double g = editor.gridunits;
  // With a grid of 200, 290 becomes 200 and 310 becomes 400; halves go away from 0, so -300
  // becomes -400.
  return int32_t(std::llround(v / g) * editor.gridunits);
}
Point snapnearest(const Point &p) {
  Point q = p;
  q.x = snapnearest(p.x), q.y = snapnearest(p.y), q.z = snapnearest(p.z);
  return q;
}

}  // namespace

Picked pickinview(const Window *v, int32_t px, int32_t py) {
  Picked picked;
  if (!iswireview(v)) return picked;
  const Point *corner = nullptr;
  // One more than the reach, as the test is for less: a corner 4 pixels off is still picked. Among
  // equals the first found stays.
  int64_t best = PICKREACH + 1;
  eachpoly([&](Sector *, Poly *p) {
    for (int32_t i = 0; i < p->count; i++) {
      const Point *q = p->points[i];
      if (!q) continue;
      const int64_t r = reach(screenof(v, *q), px, py);
      if (r < best) best = r, corner = q;
    }
  });
  // A corner in reach wins even when a line lies nearer.
  if (corner) {
    gathershared(v, *corner, picked.first, picked.polys);
    return picked;
  }
  const Point *e0 = nullptr, *e1 = nullptr;
  double nearest = PICKREACH + 0.5;
  eachpoly([&](Sector *, Poly *p) {
    for (int32_t i = 0; i < p->count; i++) {
      // The line into point i comes from the one before it, and for point 0 from the last, which
      // closes the outline.
      const Point *a = p->points[i == 0 ? p->count - 1 : i - 1], *b = p->points[i];
      if (!a || !b) continue;
      const double d = segmentdistance(screenof(v, *a), screenof(v, *b), px, py);
      if (d < nearest) nearest = d, e0 = a, e1 = b;
    }
  });
  if (!e0) return picked;
  const Point a = *e0, b = *e1;
  gathershared(v, a, picked.first, picked.polys);
  gathershared(v, b, picked.second, picked.polys);
  return picked;
}

void pointmode(Window *v) {
  if (!pressedin(v)) return;
  const int32_t px = mouseinput.mousex, py = mouseinput.mousey;
  Picked picked = pickinview(v, px, py);
  if (picked.empty()) {
    notice("No corner or line within %d pixels", PICKREACH);
    return;
  }
  const int32_t k = v->kind, sign = downsign(k), s = v->scale;
  // Where every picked corner was, to move from and to go back to.
  std::vector<Point> was1, was2;
  for (Point *p : picked.first) was1.push_back(*p);
  for (Point *p : picked.second) was2.push_back(*p);
  const size_t moved = picked.first.size() + picked.second.size();
  notice(picked.line() ? "A line: %zu corners move with it (D puts it back)"
                       : "A corner: %zu corners move with it (D puts it back)",
         moved);
  auto place = [&](int64_t da, int64_t dd) {
    // The first corner snapped; every other moves by as much as it did.
    Point from = was1.front(), target = from;
    across(target, k) = int32_t(across(target, k) + da);
    down(target, k) = int32_t(down(target, k) + dd);
    Point snapped = snapnearest(target);
    // Only the first corner is sure to land on the grid: at 210 with grid 200, a drag of 60 gives
    // 270, snapped to 200, so every picked corner moves by -10 and a line keeps its shape.
    const int32_t ma = across(snapped, k) - across(from, k);
    const int32_t md = down(snapped, k) - down(from, k);
    auto shift = [&](std::vector<Point *> &to, std::vector<Point> &orig) {
      for (size_t i = 0; i < to.size(); i++) {
        // Set from the saved place and not from the current one, so that the shifts of earlier
        // turns don't add up.
        Point o = orig[i];
        across(*to[i], k) = across(o, k) + ma;
        down(*to[i], k) = down(o, k) + md;
      }
    };
    shift(picked.first, was1);
    shift(picked.second, was2);
    for (Poly *p : picked.polys) polytexture(p);
    dirtyall();
  };
  windows.capture = 1;
  bringtotop(v);
  // The drag is summed unsnapped; movements smaller than half a grid step would otherwise be lost
  // turn by turn.
  int64_t da = 0, dd = 0;
  while (mouseinput.leftbutton) {
    da += int64_t(mouseinput.mickeyx) * s;
    dd += int64_t(sign) * mouseinput.mickeyy * s;
    place(da, dd);
    if (platform::keydown(editorkeys::D)) {
      // was1 and was2 run in the same order as the pointer lists. After restoring, the wait for
      // both button and key keeps the same press from picking again.
      for (size_t i = 0; i < picked.first.size(); i++) *picked.first[i] = was1[i];
      for (size_t i = 0; i < picked.second.size(); i++) *picked.second[i] = was2[i];
      for (Poly *p : picked.polys) polytexture(p);
      notice("Put back");
      windows.capture = 0;
      dirtyall();
      while (mouseinput.leftbutton || platform::keydown(editorkeys::D)) editorturn();
      return;
    }
    v->dirty = 1;
    fillwindow(v, 0);
    editorturn();
  }
  windows.capture = 0;
  dirtyall();
}

Poly *pickintextured(const Window *t, int32_t px, int32_t py) {
  if (!t || t->kind != KIND_TEXTURED || !model.curworld) return nullptr;
  const ViewShape shape = viewshape(t->width, t->height);
  const double vx = double(px - t->x - int32_t(shape.centrex)) / shape.scalex;
  const double vy = double(py - t->y - int32_t(shape.centrey)) / shape.scaley;
  const Matrix m = viewmatrix(t->camera, t->pitch, t->yaw, t->roll);
  // The view's right, down and forward directions are the matrix's columns.
  const double reachunits = 100000;
  // The ray goes 100000 units deep: at the view's middle vx and vy are 0 and it runs straight
  // forward; elsewhere it leans by the pixel's offset.
  const Vec3 step{reachunits * (vx * m[0] + vy * m[1] + m[2]),
                  reachunits * (vx * m[4] + vy * m[5] + m[6]),
                  reachunits * (vx * m[8] + vy * m[9] + m[10])};
  const Vec3 from{double(t->camera.x), double(t->camera.y), double(t->camera.z)};
  Poly *answer = nullptr;
  double best = 0;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      if (p->type == POLY_PORTAL || !complete(p)) continue;
      Point h;
      if (!crossing(planeof(*p), from, step, 1, h) || !insidepoly(p, h)) continue;
      const double dx = h.x - from.x, dy = h.y - from.y, dz = h.z - from.z;
      const double d = dx * dx + dy * dy + dz * dz;
      if (!answer || d < best) best = d, answer = p;
    }
  return answer;
}

// The poly is looked up by address and never read, at the cost of a walk through the world's
// lists.
Sector *sectorofpoly(const Poly *poly) {
  if (!poly || !model.curworld) return nullptr;
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *list : {s->polys, s->bounds})
      for (Poly *p = list; p; p = p->next)
        if (p == poly) return s;
  return nullptr;
}
