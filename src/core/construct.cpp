/*
 * Builds polys that own their corners, in one of two ways. createpoly4 makes a finished poly from
 * four points, and makevwall and makebox rest on it; newpoly makes empty slots that addpoint fills
 * one by one. The shared construction state links the calls: beginpoly chooses the poly and
 * restarts the corner count, each addpoint moves that count on, and a reference poly left by
 * createpoly4 affects the mapping of corners added later.
 */
#include "core/construct.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/planes.h"
#include "core/statusexit.h"

Construction construction;

// Only forgets the pointers to curpoly and texref; the polys themselves are not freed.
void resetconstruction() { construction = Construction{}; }

Point *Makepoint(int32_t x, int32_t y, int32_t z) {
  Point *p = new (std::nothrow) Point;
  if (!p) statusexit("(Makepoint) Memory Problem : Not enough memory to load points!");
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

// The old corners are deleted by the old count, so count may change only afterwards, and pointers
// to those corners are dead from here on. curcorner is not touched: a poly that addpoint is to
// fill again needs beginpoly as well.
void allocatecorners(Poly *poly, int count, const char *message) {
  if (poly->points) {
    for (int i = 0; i < poly->count; i++) delete poly->points[i];
    delete[] poly->points;
  }
  poly->points = new (std::nothrow) Point *[count > 0 ? count : 1]();
  if (!poly->points) statusexit("%s", message);
  poly->count = count;
}

Poly *newpoly(const char *name, int count, int type, int texture, const char *where) {
  checkname(name, "poly");
  Poly *poly = new (std::nothrow) Poly;
  if (!poly) statusexit("(%s) Memory Problem : Not enough memory to load polys!", where);
  setname(poly->name, name, "poly");
  // Type and texture are cut to 8 bits, so 256 becomes 0.
  poly->type = static_cast<uint8_t>(type);
  poly->texture = static_cast<uint8_t>(texture);
  if (count > 0) {
    // The slots start as null, which is how makeplane and the mapping code tell that a corner has
    // not been placed yet.
    poly->points = new (std::nothrow) Point *[count]();
    if (!poly->points) statusexit("(%s) not enough memory to init points!!!", where);
  }
  poly->count = count;
  return poly;
}

// The distance between two corners as the corner builder measures it: the
// squared sum of integer differences in 32-bit arithmetic, its absolute value,
// square-rooted and truncated.
static int32_t cornerdistance(const Point &a, const Point &b) {
  // Unsigned differences wrap by definition, where signed ones could overflow.
  const uint32_t dx = static_cast<uint32_t>(b.x) - static_cast<uint32_t>(a.x);
  const uint32_t dy = static_cast<uint32_t>(b.y) - static_cast<uint32_t>(a.y);
  const uint32_t dz = static_cast<uint32_t>(b.z) - static_cast<uint32_t>(a.z);
  // A sum past the int range turns negative, and the absolute value keeps the root defined.
  // Corners 50000 apart give 2500000000, which wraps to -1794967296 and so measures 42367.
  const int32_t sum = static_cast<int32_t>(dx * dx + dy * dy + dz * dz);
  const double magnitude = std::fabs(static_cast<double>(sum));
  return static_cast<int32_t>(std::sqrt(magnitude));
}

Poly *createpoly4(const char *name, const Point &p0, const Point &p1, const Point &p2,
                  const Point &p3, int type, int texture) {
  checkname(name, "poly");
  Poly *poly = new (std::nothrow) Poly;
  if (!poly) statusexit("(createpoly4) Memory Problem : Not enough memory to load polys!");
  setname(poly->name, name, "poly");
  poly->type = static_cast<uint8_t>(type);
  poly->texture = static_cast<uint8_t>(texture);
  poly->points = new (std::nothrow) Point *[4]();
  if (!poly->points) statusexit("(createpoly4) not enough memory to init points!!!");
  poly->count = 4;
  const Point *corners[4] = {&p0, &p1, &p2, &p3};
  for (int i = 0; i < 4; i++)
    poly->points[i] = Makepoint(corners[i]->x, corners[i]->y, corners[i]->z);

  // 128 texture steps span 800 units, less one for the last index: a side of 800 gives 127, a side
  // of 0 gives -1. The distance is at most 46340, so the product stays within an int.
  const int32_t u = cornerdistance(p0, p1) * 128 / 800 - 1;
  const int32_t v = cornerdistance(p0, p3) * 128 / 800 - 1;
  // The corners have to go round the poly in order: u grows from p0 to p1, v from p0 to p3, and p2
  // takes both.
  const double us[4] = {0, double(u), double(u), 0};
  const double vs[4] = {0, 0, double(v), double(v)};
  for (int i = 0; i < 4; i++) {
    poly->points[i]->u = us[i];
    poly->points[i]->v = vs[i];
  }
  makeplane(poly);
  // A plain pointer, so the poly must live as long as addpoint may map corners by it.
  if (poly->type == POLY_TEXREF) construction.texref = poly;
  return poly;
}

void beginpoly(Poly *poly) {
  construction.curpoly = poly;
  construction.curcorner = 0;
}

void makepoly(const char *name, int count, int type, int texture) {
  Poly *poly = newpoly(name, count, type, texture, "makepoly");
  beginpoly(poly);
  addpoly(model.cursector, poly);
}

// u and v of a corner from the texture-reference poly's frame.
static void texrefmapping(Point *corner) {
  const Poly *ref = construction.texref;
  const Point &r = *ref->points[0];
  Matrix m{};
  // Looks from the reference's first corner against its normal. The extra 1 on x tilts the view
  // when the normal points straight up or down, where lookat would find no up direction.
  lookat({double(r.x), double(r.y), double(r.z)},
         {r.x - std::trunc(ref->a * 1000) + 1, r.y - std::trunc(ref->b * 1000),
          r.z - std::trunc(ref->c * 1000)},
         m);
  transformpoint(corner, m);
  corner->u = std::fabs(std::trunc(corner->rx * 128 / 800));
  corner->v = std::fabs(std::trunc(corner->ry * 128 / 1000));
}

void addpoint(int32_t x, int32_t y, int32_t z) {
  Poly *poly = construction.curpoly;
  if (!poly || construction.curcorner >= poly->count) statusexit("(addpoint) POLYGON OVERFLOW");
  Point *corner = Makepoint(x, y, z);
  poly->points[construction.curcorner++] = corner;
  if (construction.texref && construction.texref->count > 0 && construction.texref->points[0])
    texrefmapping(corner);
  // The plane needs the first three corners. editormapping needs that plane and every corner, so
  // it waits for the last one and then sets u and v anew; in a triangle both run here, in this
  // order.
  if (construction.curcorner == 3) makeplane(poly);
  if (construction.curcorner == poly->count) editormapping(poly);
}

static void place(Poly *poly) {
  if (construction.objectmode) addobjectpoly(model.curobject, poly);
  else addpoly(model.cursector, poly);
}

void makevwall(const char *name, int x1, int z1, int x2, int z2, int y1, int y2, int type,
               int texture) {
  // Grid units to world units in 32-bit arithmetic that wraps rather than overflows.
  auto units = [](int grid) {
    return static_cast<int32_t>(static_cast<uint32_t>(grid) *
                                static_cast<uint32_t>(construction.wallunit));
  };
  // x and z are grid units, y is in world units: with a wallunit of 800, x1 = 2 becomes 1600. a to
  // b runs along the wall and a to d across its height, which gives createpoly4 the directions of
  // u and v.
  Point a, b, c, d;
  a.x = units(x1), a.y = y2, a.z = units(z1);
  b.x = units(x2), b.y = y2, b.z = units(z2);
  c.x = units(x2), c.y = y1, c.z = units(z2);
  d.x = units(x1), d.y = y1, d.z = units(z1);
  place(createpoly4(name, a, b, c, d, type, texture));
}

void makebox(const char *name, int x1, int y1, int z1, int x2, int y2, int z2, int type,
             int texture) {
  auto at = [](int x, int y, int z) {
    Point p;
    p.x = x, p.y = y, p.z = z;
    return p;
  };
  const Point A = at(x1, y1, z1), B = at(x2, y1, z1), C = at(x2, y1, z2), D = at(x1, y1, z2);
  const Point E = at(x1, y2, z1), F = at(x2, y2, z1), G = at(x2, y2, z2), H = at(x1, y2, z2);
  // The corner order makes each normal point into the box when x1 < x2, y1 < y2 and z1 < z2: A, B,
  // C on the y1 side give (0, 1, 0). Swapping the ends of one axis turns them all outwards.
  const Point *faces[6][4] = {{&A, &B, &C, &D}, {&H, &G, &F, &E}, {&H, &E, &A, &D},
                              {&F, &G, &C, &B}, {&E, &F, &B, &A}, {&G, &H, &D, &C}};
  for (const auto &f : faces) place(createpoly4(name, *f[0], *f[1], *f[2], *f[3], type, texture));
}
