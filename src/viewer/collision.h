// Collision of the viewer with walls and placed objects, and the shadow line.
#pragma once

#include <cstdint>

#include "core/planes.h"
#include "core/world.h"

struct Collision {
  Point lastviewpoint;  // where this frame's movement started
  int32_t collisioncount = 0;
};
extern Collision collision;

void resetcollision();
void collide(Sector *sector);
void collidesector(Sector *sector);
void collideobject(PutObject *object);

// Squared distance to the nearest solid poly along a segment in the matrix's
// frame; NOHIT if none.
int32_t hitpolyrot(const Point &start, const Point &end, const Matrix &matrix);
int32_t raysector(Sector *sector, int32_t best, const Point &start, const Point &end,
                  const Matrix &matrix);
