#include "core/sight.h"

#include <cmath>
#include <vector>

#include "core/planes.h"
#include "core/saturate.h"
#include "core/statusexit.h"

static Point integerpoint(double x, double y, double z) {
  Point p;
  p.x = saturatedint(x);
  p.y = saturatedint(y);
  p.z = saturatedint(z);
  return p;
}

// Each edge plane of the inside test holds the edge and the point this far
// along the poly's normal from the edge's first corner; insidepoly lets a point
// lie this much outside the outline. Both are the system's own values.
constexpr double EDGERAISE = 100;
constexpr double INSIDEMARGIN = 150;

// Hands visit each edge plane of the outline in turn, edge (prev, cur) from
// the last corner round, until it returns false; returns whether none did.
template <typename Corner, typename Visit>
static bool eachedgeplane(const Poly *poly, Corner corner, Visit visit) {
  if (poly->count < 1) return true;
  Point prev = corner(poly->points[poly->count - 1]);
  for (int i = 0; i < poly->count; i++) {
    const Point cur = corner(poly->points[i]);
    const Point raised = integerpoint(prev.x + EDGERAISE * poly->a, prev.y + EDGERAISE * poly->b,
                                      prev.z + EDGERAISE * poly->c);
    if (!visit(planethrough(raised, cur, prev))) return false;
    prev = cur;
  }
  return true;
}

static Point worldcorner(const Point *p) { return *p; }
static Point placedcorner(const Point *p) { return integerpoint(p->rx, p->ry, p->rz); }

// The point must lie on the inner side of every edge plane, within the tolerance.
template <typename Corner>
static bool insideedges(const Poly *poly, const Point &q, double tolerance, Corner corner) {
  return eachedgeplane(poly, corner, [&](const Plane &e) { return !(e.distance(q) < tolerance); });
}

bool insidepoly(const Poly *poly, const Point &point) {
  return insideedges(poly, point, -INSIDEMARGIN, worldcorner);
}

std::vector<Plane> placededges(const Poly *poly) {
  std::vector<Plane> edges;
  eachedgeplane(poly, placedcorner, [&](const Plane &e) {
    edges.push_back(e);
    return true;
  });
  return edges;
}

bool insideplaced(const Poly *poly, const Point &point) {
  return insideedges(poly, point, 0, placedcorner);
}

Poly *hitpoly(const Point &start, const Point &end) {
  Sector *sector = insector(start, model.curworld);
  if (!sector) statusexit("(hitpoly) collision test had no sector");
  const Vec3 from{double(start.x), double(start.y), double(start.z)};
  const Vec3 step{double(end.x) - start.x, double(end.y) - start.y, double(end.z) - start.z};
  int64_t best = NOHIT;
  Poly *answer = nullptr;
  for (Poly *p = sector->polys; p; p = p->next) {
    Point h;
    if (!crossing(planeof(*p), from, step, 1, h) || !insidepoly(p, h)) continue;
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
  const Vec3 step{double(end.x) - sx, double(end.y) - sy, double(end.z) - sz};
  for (Poly *p = sector->polys; p; p = p->next) {
    transformpoly(p, matrix);
    placedplane(p);
    Point h;
    if (!crossing(planeof(*p), {sx, sy, sz}, step, SHADOWREACH, h) || !insideplaced(p, h)) continue;
    if (p->type == POLY_PORTAL) {
      makeplane(p);
      if (p->portal && planeof(*p).distance(start) > 0)
        best = raysector(p->portal, best, start, end, matrix, depth + 1);
    } else if (solid(p)) {
      const int64_t dx = int64_t(h.x) - int64_t(sx), dy = int64_t(h.y) - int64_t(sy),
                    dz = int64_t(h.z) - int64_t(sz);
      const int64_t q = dx * dx + dy * dy + dz * dz;
      if (q < best) best = static_cast<int32_t>(q);
    }
  }
  restoreplanesof(sector);
  return best;
}
