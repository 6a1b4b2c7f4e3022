/*
 * Works out the planes of polys and, from them, the texture coordinates of their corners.
 * planefrom is the core: makeplane feeds it the stored corners, placedplane the transformed ones.
 * polyframe turns a plane into a matrix through lookat, so the plane has to be current before
 * texturespace or editormapping runs. Both of these overwrite rx, ry and rz of the corners, and
 * the shared reflection state, while it is on, mirrors every point that is transformed, theirs
 * included.
 */
#include "core/planes.h"

#include <cmath>

#include "core/saturate.h"

Reflection reflection;

void resetreflection() { reflection = Reflection{}; }

// A normal shorter than this is taken for none (its corners lie on a line).
constexpr double SHORTESTNORMAL = 1e-9;

Plane planefrom(const Vec3 &u, const Vec3 &v, const Vec3 &point) {
  double nx = u.y * v.z - u.z * v.y;
  double ny = u.z * v.x - u.x * v.z;
  double nz = u.x * v.y - u.y * v.x;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > SHORTESTNORMAL) {
    nx /= length;
    ny /= length;
    nz /= length;
  } else {
    // Corners on one line give a plane of four zeros, d included, which crossing never reports as
    // hit.
    nx = ny = nz = 0;
  }
  return {nx, ny, nz, nx * point.x + ny * point.y + nz * point.z};
}

// Differences of integer corners are taken in 64 bits, since two 32-bit
// coordinates can lie further apart than a 32-bit int reaches.
static double difference(int32_t from, int32_t to) {
  return static_cast<double>(int64_t(from) - int64_t(to));
}

// The order of the corners sets the side the normal points to: (0,0,0), (1,0,0), (1,0,1) give (0,
// 1, 0), and swapping the last two gives (0, -1, 0).
Plane planethrough(const Point &a, const Point &b, const Point &c) {
  return planefrom({difference(a.x, b.x), difference(a.y, b.y), difference(a.z, b.z)},
                   {difference(c.x, a.x), difference(c.y, a.y), difference(c.z, a.z)},
                   {double(a.x), double(a.y), double(a.z)});
}

// t counts in steps from start: with from = 10 and towards = -20 the hit lies at t = 0.5. A step
// along the plane and a start exactly on it both count as no crossing, and hit is then left as it
// was.
bool crossing(const Plane &plane, const Vec3 &start, const Vec3 &step, double tmax, Point &hit) {
  const double towards = plane.a * step.x + plane.b * step.y + plane.c * step.z;
  const double from = plane.distance(start.x, start.y, start.z);
  if (towards == 0 || from == 0) return false;
  const double t = -from / towards;
  if (t < 0 || t > tmax) return false;
  hit.x = saturatedint(start.x + t * step.x);
  hit.y = saturatedint(start.y + t * step.y);
  hit.z = saturatedint(start.z + t * step.z);
  return true;
}

static void setplane(Poly *poly, const Plane &plane) {
  poly->a = plane.a;
  poly->b = plane.b;
  poly->c = plane.c;
  poly->d = plane.d;
}

void makeplane(Poly *poly) {
  // Testing the third corner is enough for polys filled by addpoint, which places them in order.
  // With fewer corners the old plane stays.
  if (poly->count < 3 || !poly->points || !poly->points[2]) return;
  setplane(poly, planethrough(*poly->points[0], *poly->points[1], *poly->points[2]));
}

void placedplane(Poly *poly) {
  if (poly->count < 3 || !poly->points || !poly->points[2]) return;
  const Point &p0 = *poly->points[0], &p1 = *poly->points[1], &p2 = *poly->points[2];
  setplane(
      poly,
      planefrom({std::trunc(p0.rx - p1.rx), std::trunc(p0.ry - p1.ry), std::trunc(p0.rz - p1.rz)},
                {std::trunc(p2.rx - p0.rx), std::trunc(p2.ry - p0.ry), std::trunc(p2.rz - p0.rz)},
                {p0.rx, p0.ry, p0.rz}));
}

static Vec3 normalised(Vec3 v) {
  double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector stays zero instead of becoming a division by zero.
  if (length == 0) length = 1;
  return {v.x / length, v.y / length, v.z / length};
}

static double dot(const Vec3 &a, const Vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The y axis, less its part along the line of sight, serves as up, and eye lands on the origin. A
// vertical line of sight leaves nothing of it, so the up and right axes become zero; callers tilt
// the target to avoid that. Elements 3, 7, 11 and 15 are not written.
void lookat(const Vec3 &eye, const Vec3 &target, Matrix &m) {
  const Vec3 f = normalised({target.x - eye.x, target.y - eye.y, target.z - eye.z});
  Vec3 u{0, 1, 0};
  const double uf = dot(u, f);
  u = normalised({u.x - f.x * uf, u.y - f.y * uf, u.z - f.z * uf});
  const Vec3 r = normalised({u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x});
  m[0] = r.x;
  m[4] = r.y;
  m[8] = r.z;
  m[1] = u.x;
  m[5] = u.y;
  m[9] = u.z;
  m[2] = f.x;
  m[6] = f.y;
  m[10] = f.z;
  m[12] = -dot(r, eye);
  m[13] = -dot(u, eye);
  m[14] = -dot(f, eye);
}

// A mirrored coordinate, in 64 bits: mirrored about a point of its own range a
// 32-bit coordinate can land up to three times as far out.
int64_t mirroredcoordinate(int32_t value, int axis) {
  // With the mirror point at 100 and a scale of -1, 130 becomes 70.
  const int64_t p = reflection.reflectpoint[axis];
  return p + (value - p) * reflection.reflectscale[axis];
}

static void transform(const Point &point, const Matrix &m, double &ox, double &oy, double &oz) {
  double dx = point.x, dy = point.y, dz = point.z;
  if (reflection.reflecting) {
    dx = static_cast<double>(mirroredcoordinate(point.x, 0));
    dy = static_cast<double>(mirroredcoordinate(point.y, 1));
    dz = static_cast<double>(mirroredcoordinate(point.z, 2));
  }
  ox = dx * m[0] + dy * m[4] + dz * m[8] + m[12];
  oy = dx * m[1] + dy * m[5] + dz * m[9] + m[13];
  oz = dx * m[2] + dy * m[6] + dz * m[10] + m[14];
}

// Rounds to single precision. Going through a volatile float keeps the rounding:
// GCC 12 drops a plain double-to-float-to-double round trip when it vectorises
// the loop below.
static double singleprecision(double value) {
  volatile float rounded = static_cast<float>(value);
  return rounded;
}

void transformpoly(Poly *poly, const Matrix &matrix) {
  for (int i = 0; i < poly->count; i++) {
    Point *p = poly->points[i];
    if (!p) continue;
    double x, y, z;
    transform(*p, matrix, x, y, z);
    p->rx = singleprecision(x);
    p->ry = singleprecision(y);
    p->rz = singleprecision(z);
  }
}

void transformpoint(Point *point, const Matrix &matrix) {
  double x, y, z;
  transform(*point, matrix, x, y, z);
  // Whole units, unlike transformpoly, so the mappings built on this function move in whole steps
  // of rx and ry.
  point->rx = std::trunc(x);
  point->ry = std::trunc(y);
  point->rz = std::trunc(z);
}

void polyframe(const Poly *poly, Matrix &matrix) {
  const Point &p0 = *poly->points[0];
  // The factor keeps five decimals of the normal through the truncation. The 1 added to x below
  // tilts the view for a normal that points straight up or down.
  const double kx = std::trunc(poly->a * 100000), ky = std::trunc(poly->b * 100000),
               kz = std::trunc(poly->c * 100000);
  lookat({double(p0.x), double(p0.y), double(p0.z)}, {p0.x - kx + 1, p0.y - ky, p0.z - kz}, matrix);
}

void texturespace(Poly *poly) {
  if (poly->count < 1 || !poly->points || !poly->points[0]) return;
  Matrix m{};
  polyframe(poly, m);
  transformpoly(poly, m);
  double maxu = -9999999, maxv = -9999999, uadd = 9999999, vadd = 9999999;
  for (int i = 0; i < poly->count; i++) {
    Point *p = poly->points[i];
    p->u = p->rx * poly->texsize / 900;
    p->v = p->ry * poly->texsize / 900;
    // Truncation goes towards zero, so for u from -3.7 to 96.2 uadd is -3 and maxu 96. The extent
    // becomes 96 + 3 = 99, and the shifted u runs from -0.7 to 99.2.
    if (p->u > maxu) maxu = std::trunc(p->u);
    if (p->v > maxv) maxv = std::trunc(p->v);
    if (p->u < uadd) uadd = std::trunc(p->u);
    if (p->v < vadd) vadd = std::trunc(p->v);
  }
  // A huge texsize can take u and v past the int range: the extents saturate.
  poly->uadd = saturatedint(uadd);
  poly->vadd = saturatedint(vadd);
  // Subtracted in 64 bits, as two saturated ints can differ by more than an int holds.
  poly->maxu = saturatedint(int64_t(saturatedint(maxu)) - poly->uadd);
  poly->maxv = saturatedint(int64_t(saturatedint(maxv)) - poly->vadd);
  for (int i = 0; i < poly->count; i++) {
    poly->points[i]->u -= poly->uadd;
    poly->points[i]->v -= poly->vadd;
  }
}

void polytexture(Poly *poly) {
  makeplane(poly);
  editormapping(poly);
}

void editormapping(Poly *poly) {
  if (poly->count < 1 || !poly->points || !poly->points[0]) return;
  Matrix m{};
  polyframe(poly, m);
  for (int i = 0; i < poly->count; i++) {
    Point *p = poly->points[i];
    transformpoint(p, m);
    // 800 units across or 1000 up make 128 texture steps, and texsize is a percentage: rx = -400
    // gives u = 64 at 100 and 32 at 50.
    const double u = -p->rx * 128 / 800, v = p->ry * 128 / 1000;
    p->u = poly->texsize * u / 100;
    p->v = poly->texsize * v / 100;
  }
}

// Sums over the edges, the last one leading back to corner 0, to a vector twice as long as the
// area, so no plane is needed. A 10 by 10 square in x and y sums to 200 and gives 100; fewer than
// three corners give 0.
double polyarea(const Poly &poly) {
  Vec3 n;
  for (int i = 0; i < poly.count; i++) {
    const Point *a = poly.points[i], *b = poly.points[(i + 1) % poly.count];
    if (!a || !b) continue;
    n.x += (double(a->y) - b->y) * (double(a->z) + b->z);
    n.y += (double(a->z) - b->z) * (double(a->x) + b->x);
    n.z += (double(a->x) - b->x) * (double(a->y) + b->y);
  }
  return std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 2;
}
