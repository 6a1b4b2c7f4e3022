#include "core/sight.h"

#include <algorithm>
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

// insideplaced with the edge planes made once.
static bool withinedges(const std::vector<Plane> &edges, const Point &q) {
  for (const Plane &e : edges)
    if (e.distance(q) < 0) return false;
  return true;
}

int32_t hitpolyrot(const Point &start, const Point &end, const Matrix &matrix) {
  Sector *sector = insector(start, model.curworld);
  if (!sector) statusexit("(hitpolyrot) collision test had no sector");
  ShadowFrame frame(matrix);
  frame.beginpass(start, end.x, end.x, end.y, end.y, end.z);
  return frame.hit(sector, start, end);
}

// transformpoly and placedplane on a copy of the poly's corners and plane, and
// the edge planes insideplaced would make for every test. Only fields no thread
// writes while lighting are read: another thread may be filling this very
// poly's maps.
ShadowFrame::Moved ShadowFrame::moved(const Poly *poly) const {
  Poly copy;
  copy.count = poly->count;
  copy.a = poly->a, copy.b = poly->b, copy.c = poly->c, copy.d = poly->d;
  std::vector<Point> points(poly->count);
  std::vector<Point *> pointers(poly->count, nullptr);
  for (int i = 0; i < poly->count; i++)
    if (poly->points[i]) points[i] = *poly->points[i], pointers[i] = &points[i];
  copy.points = pointers.data();
  transformpoly(&copy, matrix);
  placedplane(&copy);
  Moved m;
  m.placed = planeof(copy);
  m.world = planeof(*poly);
  m.portal = poly->type == POLY_PORTAL;
  m.blocks = solid(poly);
  m.leadsto = poly->portal;
  m.edges = placededges(&copy);
  return m;
}

void ShadowFrame::beginpass(const Point &start, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                            int32_t z) {
  fromx = std::trunc(start.rx), fromy = std::trunc(start.ry), fromz = std::trunc(start.rz);
  const double lx = std::min(x0, x1), hx = std::max(x0, x1);
  const double ly = std::min(y0, y1), hy = std::max(y0, y1);
  corners = {{{lx, ly, double(z)}, {hx, ly, double(z)}, {lx, hy, double(z)}, {hx, hy, double(z)}}};
  passes++;
}

// A line toward end e crosses the plane within its reach when the start's
// distance from and the distance at SHADOWREACH times the line, from +
// SHADOWREACH (n . (e - s)), differ in sign (or the latter is 0). That
// distance is affine in e, so over the pass's rectangle of ends it is extreme
// at the corners: when every corner keeps the start's sign with room to spare
// for rounding, no line crosses and the plane is passed over for the whole
// pass. A start on the plane crosses nothing either.
void ShadowFrame::prime(Moved &p) const {
  p.pass = passes;
  p.from = p.placed.distance(fromx, fromy, fromz);
  p.missed = p.from == 0;
  if (p.missed) return;
  bool allsame = true;
  for (const auto &c : corners) {
    const double step =
        p.placed.a * (c[0] - fromx) + p.placed.b * (c[1] - fromy) + p.placed.c * (c[2] - fromz);
    const double far = p.from + SHADOWREACH * step;
    const double room = 1e-6 * (std::fabs(p.from) + SHADOWREACH * std::fabs(step)) + 1e-6;
    if (!(p.from > 0 ? far > room : far < -room)) allsame = false;
  }
  p.missed = allsame;
}

// The sector's slot, its polys moved into the frame the first time.
int ShadowFrame::slotof(const Sector *sector) {
  const auto [at, fresh] = slots.try_emplace(sector, static_cast<int>(sectors.size()));
  if (fresh) {
    std::vector<Moved> &polys = sectors.emplace_back();
    for (const Poly *p = sector->polys; p; p = p->next) polys.push_back(moved(p));
  }
  return at->second;
}

int32_t ShadowFrame::hit(const Sector *home, const Point &start, const Point &end) {
  if (home != lasthome) lasthome = home, homeslot = slotof(home);
  return walk(homeslot, NOHIT, start, end, 1);
}

int32_t ShadowFrame::walk(int slot, int32_t best, const Point &start, const Point &end, int depth) {
  if (depth > RAYLIMIT)
    statusexit("(raysector) shadow line passed through more than %d sectors", RAYLIMIT);
  const double sx = std::trunc(start.rx), sy = std::trunc(start.ry), sz = std::trunc(start.rz);
  const Vec3 step{double(end.x) - sx, double(end.y) - sy, double(end.z) - sz};
  for (Moved &p : sectors[slot]) {
    // crossing(p.placed, (sx, sy, sz), step, SHADOWREACH), with the start's
    // distance from the plane and whether any line can cross it kept from
    // the pass's first line.
    if (p.pass != passes) prime(p);
    if (p.missed) continue;
    const double towards = p.placed.a * step.x + p.placed.b * step.y + p.placed.c * step.z;
    if (towards == 0 || p.from == 0) continue;
    const double t = -p.from / towards;
    if (t < 0 || t > SHADOWREACH) continue;
    Point h;
    h.x = saturatedint(sx + t * step.x);
    h.y = saturatedint(sy + t * step.y);
    h.z = saturatedint(sz + t * step.z);
    if (!withinedges(p.edges, h)) continue;
    if (p.portal) {
      if (p.leadsto && p.world.distance(start) > 0) {
        if (p.leadsslot < 0) p.leadsslot = slotof(p.leadsto);
        best = walk(p.leadsslot, best, start, end, depth + 1);
      }
    } else if (p.blocks) {
      const int64_t dx = int64_t(h.x) - int64_t(sx), dy = int64_t(h.y) - int64_t(sy),
                    dz = int64_t(h.z) - int64_t(sz);
      const int64_t q = dx * dx + dy * dy + dz * dz;
      if (q < best) best = static_cast<int32_t>(q);
    }
  }
  return best;
}
