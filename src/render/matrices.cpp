// The view matrix, the rotation of a placed object and the two steps that carry
// an object's poly from object coordinates into camera space.
#include <cmath>

#include "core/planes.h"
#include "core/saturate.h"
#include "core/trig.h"
#include "render/render.h"

namespace {

struct Angles {
  double sa, ca, sb, cb, sc, cc;
};

Angles angles(int pitch, int yaw, int roll) {
  // Angles are kept in 0..2047; masking keeps a stray value inside the tables.
  const int a = pitch & 2047, b = yaw & 2047, c = roll & 2047;
  return {trig.sintable[a], trig.costable[a], trig.sintable[b],
          trig.costable[b], trig.sintable[c], trig.costable[c]};
}

Matrix rotationat(const Angles &t, double x, double y, double z) {
  Matrix m{};
  m[0] = t.cc * t.cb + t.sc * t.sb * t.sa;
  m[1] = -t.cb * t.sc + t.sb * t.sa * t.cc;
  m[2] = t.ca * t.sb;
  m[3] = 0;
  m[4] = t.ca * t.sc;
  m[5] = t.ca * t.cc;
  m[6] = -t.sa;
  m[7] = 0;
  m[8] = -t.sb * t.cc + t.sc * t.sa * t.cb;
  m[9] = t.sb * t.sc + t.sa * t.cb * t.cc;
  m[10] = t.ca * t.cb;
  m[11] = 0;
  m[12] = -(x * m[0] + y * m[4] + z * m[8]);
  m[13] = -(x * m[1] + y * m[5] + z * m[9]);
  m[14] = -(x * m[2] + y * m[6] + z * m[10]);
  m[15] = 1;
  return m;
}

}  // namespace

Matrix viewmatrix(const Point &position, int pitch, int yaw, int roll) {
  return rotationat(angles(pitch, yaw, roll), position.x, position.y, position.z);
}

Matrix objectmatrix(const PutObject *object) {
  return rotationat(angles(object->ax, object->ay, object->az), 1, 1, 1);
}

void placepoly(Poly *poly, const PutObject *object, const Matrix &r) {
  const double px = object->pos->x, py = object->pos->y, pz = object->pos->z;
  for (int i = 0; i < poly->count; i++) {
    Point *p = poly->points[i];
    const double x = p->x, y = p->y, z = p->z;
    p->rx = std::trunc(x * r[0] + y * r[4] + z * r[8] + r[12] + px);
    p->ry = std::trunc(x * r[1] + y * r[5] + z * r[9] + r[13] + py);
    p->rz = std::trunc(x * r[2] + y * r[6] + z * r[10] + r[14] + pz);
  }
}

void viewpoly(Poly *poly, const Matrix &m) {
  for (int i = 0; i < poly->count; i++) {
    Point *p = poly->points[i];
    // Placed corners can lie beyond the int range (an object placed near the
    // limit): they saturate there.
    const int32_t x = saturatedint(p->rx), y = saturatedint(p->ry), z = saturatedint(p->rz);
    double dx = x, dy = y, dz = z;
    if (reflection.reflecting) {
      dx = static_cast<double>(mirroredcoordinate(x, 0));
      dy = static_cast<double>(mirroredcoordinate(y, 1));
      dz = static_cast<double>(mirroredcoordinate(z, 2));
    }
    p->rx = std::trunc(dx * m[0] + dy * m[4] + dz * m[8] + m[12]);
    p->ry = std::trunc(dx * m[1] + dy * m[5] + dz * m[9] + m[13]);
    p->rz = std::trunc(dx * m[2] + dy * m[6] + dz * m[10] + m[14]);
  }
}
