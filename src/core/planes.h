// Planes of polys, the look-at frame, the point transforms and texture space.
#pragma once

#include <array>
#include <cstdint>

#include "core/world.h"

// 16 doubles in rows of four; a point is the row vector (x, y, z, 1) times it.
using Matrix = std::array<double, 16>;

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// A plane a x + b y + c z = d with a unit normal (a, b, c), or all zero when
// it could not be made.
struct Plane {
  double a = 0, b = 0, c = 0, d = 0;

  // Signed distance: positive on the side the normal points to.
  double distance(double x, double y, double z) const { return a * x + b * y + c * z - d; }
  double distance(const Point &p) const { return distance(p.x, p.y, p.z); }
};

// The plane through point with normal u x v normalised; all zero when u x v
// is too short to normalise.
Plane planefrom(const Vec3 &u, const Vec3 &v, const Vec3 &point);
// Plane through three integer points, normal (A - B) x (C - A) normalised.
Plane planethrough(const Point &a, const Point &b, const Point &c);
// A poly's plane as makeplane or placedplane left it.
inline Plane planeof(const Poly &poly) { return {poly.a, poly.b, poly.c, poly.d}; }

// The area a poly's corners enclose (the length of half their Newell normal);
// 0 when they are fewer than three, all on one line or all at one point.
double polyarea(const Poly &poly);

// Where the segment start + t * step, 0 <= t <= tmax, crosses the plane,
// each coordinate truncated to an int (saturating); false when the segment
// runs parallel to the plane, starts on it, or crosses it outside that range.
bool crossing(const Plane &plane, const Vec3 &start, const Vec3 &step, double tmax, Point &hit);

// Set by the portal renderer for the duration of a mirror pass: the transforms
// mirror each integer world coordinate about reflectpoint first.
struct Reflection {
  bool reflecting = false;
  int32_t reflectpoint[3] = {0, 0, 0};
  int32_t reflectscale[3] = {1, 1, 1};
};
extern Reflection reflection;

void resetreflection();

// One coordinate mirrored by the reflection state (whether or not it is set):
// reflectpoint + (value - reflectpoint) * reflectscale on that axis.
int64_t mirroredcoordinate(int32_t value, int axis);

// a, b, c, d from the first three points' world coordinates; nothing with
// fewer than three points.
void makeplane(Poly *poly);
// The same from the points' rx, ry, rz (differences truncated to integers).
void placedplane(Poly *poly);

// Rows 0..2 (columns 0..2) and row 3 (columns 0..2) of the matrix; the fourth
// column is left untouched.
void lookat(const Vec3 &eye, const Vec3 &target, Matrix &matrix);

// rx, ry, rz of every point, each rounded to single precision.
void transformpoly(Poly *poly, const Matrix &matrix);
// rx, ry, rz of one point, each truncated toward zero.
void transformpoint(Point *point, const Matrix &matrix);

// u, v, maxu, maxv, uadd, vadd from the poly's plane frame (start-up mapping).
void texturespace(Poly *poly);
// The editor's mapping: plane again, then u, v (extents untouched).
void polytexture(Poly *poly);
// The editor's u, v from the current plane: 128 texels per 800 units across
// (mirrored) and per 1000 down, scaled by texsize.
void editormapping(Poly *poly);

// The look-at frame of a poly: eye at its first point, looking along the
// inverted normal (with the extra 1 on x). Shared by texture space and lights.
void polyframe(const Poly *poly, Matrix &matrix);
