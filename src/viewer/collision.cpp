#include "viewer/collision.h"

#include "core/sight.h"

// Placeholder until collision lands.
Collision collision;
void resetcollision() { collision = Collision{}; }
void collide(Sector *) {}
void collidesector(Sector *) {}
void collideobject(PutObject *) {}
int32_t hitpolyrot(const Point &, const Point &, const Matrix &) { return NOHIT; }
int32_t raysector(Sector *, int32_t best, const Point &, const Point &, const Matrix &) {
  return best;
}
