#include "core/sight.h"

#include <cmath>

#include "core/planes.h"
#include "core/saturate.h"
#include "core/statusexit.h"

Plane planethrough(const Point &a, const Point &b, const Point &c) {
  const double ax = double(a.x) - b.x, ay = double(a.y) - b.y, az = double(a.z) - b.z;
  const double bx = double(c.x) - a.x, by = double(c.y) - a.y, bz = double(c.z) - a.z;
  double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 1e-9) {
    nx /= length;
    ny /= length;
    nz /= length;
  } else {
    nx = ny = nz = 0;
  }
  return {nx, ny, nz, nx * a.x + ny * a.y + nz * a.z};
}

static Point integerpoint(double x, double y, double z) {
  Point p;
  p.x = saturatedint(x);
  p.y = saturatedint(y);
  p.z = saturatedint(z);
  return p;
}

// Each edge (prev, cur) spans a plane that also holds the poly normal; the
// point must lie on the inner side of every one, within the tolerance.
template <typename Corner>
static int insideedges(const Poly *poly, const Point &q, double tolerance, Corner corner) {
  if (poly->count < 1) return 1;
  Point prev = corner(poly->points[poly->count - 1]);
  for (int i = 0; i < poly->count; i++) {
    const Point cur = corner(poly->points[i]);
    const Point raised = integerpoint(prev.x + 100 * poly->a, prev.y + 100 * poly->b,
                                      prev.z + 100 * poly->c);
    const Plane e = planethrough(raised, cur, prev);
    if (e.a * q.x + e.b * q.y + e.c * q.z - e.d < tolerance) return 0;
    prev = cur;
  }
  return 1;
}

int insidepoly(const Poly *poly, const Point &point) {
  return insideedges(poly, point, -150, [](const Point *p) { return *p; });
}

int insideplaced(const Poly *poly, const Point &point) {
  return insideedges(poly, point, 0,
                     [](const Point *p) { return integerpoint(p->rx, p->ry, p->rz); });
}

Poly *hitpoly(const Point &start, const Point &end) {
  Sector *sector = insector(start, model.curworld);
  if (!sector) statusexit("(hitpoly) collision test had no sector");
  const double ex = double(end.x) - start.x, ey = double(end.y) - start.y,
               ez = double(end.z) - start.z;
  int64_t best = NOHIT;
  Poly *answer = nullptr;
  for (Poly *p = sector->polys; p; p = p->next) {
    const double denom = p->a * ex + p->b * ey + p->c * ez;
    const double dist0 = p->a * start.x + p->b * start.y + p->c * start.z - p->d;
    if (denom == 0 || dist0 == 0) continue;
    const double t = -dist0 / denom;
    if (t < 0 || t > 1) continue;
    const Point h = integerpoint(start.x + t * ex, start.y + t * ey, start.z + t * ez);
    if (!insidepoly(p, h)) continue;
    const int64_t dx = int64_t(h.x) - start.x, dy = int64_t(h.y) - start.y,
                  dz = int64_t(h.z) - start.z;
    const int64_t q = dx * dx + dy * dy + dz * dz;
    if (q < best) {
      best = q;
      answer = p;
    }
  }
  return answer;
}

// The shadow line: transformpoly, placedplane and the world plane again.
static int32_t rayint(double value) { return static_cast<int32_t>(std::trunc(value)); }

static bool blocksray(const Poly *poly) {
  return poly->type == POLY_WALL || poly->type == POLY_SEETHROUGH || poly->type == POLY_WALL2;
}

static double worldside(const Poly *poly, const Point &p) {
  return poly->a * p.x + poly->b * p.y + poly->c * p.z - poly->d;
}

int32_t hitpolyrot(const Point &start, const Point &end, const Matrix &matrix) {
  Sector *sector = insector(start, model.curworld);
  if (!sector) statusexit("(hitpolyrot) collision test had no sector");
  return raysector(sector, NOHIT, start, end, matrix, 1);
}

static void restoreplanesof(Sector *sector) {
  for (Poly *p = sector->polys; p; p = p->next) makeplane(p);
}

int32_t raysector(Sector *sector, int32_t best, const Point &start, const Point &end,
                  const Matrix &matrix, int depth) {
  if (depth > RAYLIMIT)
    statusexit("(raysector) shadow line passed through more than %d sectors", RAYLIMIT);
  const double sx = std::trunc(start.rx), sy = std::trunc(start.ry), sz = std::trunc(start.rz);
  const double ex = double(end.x) - sx, ey = double(end.y) - sy, ez = double(end.z) - sz;
  for (Poly *p = sector->polys; p; p = p->next) {
    transformpoly(p, matrix);
    placedplane(p);
    const double denom = p->a * ex + p->b * ey + p->c * ez;
    const double dist0 = p->a * sx + p->b * sy + p->c * sz - p->d;
    if (denom == 0 || dist0 == 0) continue;
    const double t = -dist0 / denom;
    if (t < 0 || t > 2) continue;
    Point h;
    h.x = rayint(sx + t * ex);
    h.y = rayint(sy + t * ey);
    h.z = rayint(sz + t * ez);
    if (!insideplaced(p, h)) continue;
    if (p->type == POLY_PORTAL) {
      makeplane(p);
      if (p->portal && worldside(p, start) > 0)
        best = raysector(p->portal, best, start, end, matrix, depth + 1);
    } else if (blocksray(p)) {
      const int64_t dx = int64_t(h.x) - int64_t(sx), dy = int64_t(h.y) - int64_t(sy),
                    dz = int64_t(h.z) - int64_t(sz);
      const int64_t q = dx * dx + dy * dy + dz * dz;
      if (q < best) best = static_cast<int32_t>(q);
    }
  }
  restoreplanesof(sector);
  return best;
}
