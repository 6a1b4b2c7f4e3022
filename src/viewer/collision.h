// Collision of the viewer with walls and placed objects, and the shadow line.
#pragma once

#include <cstdint>

#include "core/planes.h"
#include "core/world.h"

constexpr double WALLDISTANCE = 200;    // the viewer stays this far in front of a wall
constexpr double OBJECTDISTANCE = 300;  // and this far from a placed object's polys
constexpr int32_t COLLISIONLIMIT = 14;  // sector collisions per run
constexpr int32_t RAYLIMIT = 64;        // sectors one shadow line may pass through

struct Collision {
  Point lastviewpoint;  // where this frame's movement started
  int32_t collisioncount = 0;
  int32_t raydepth = 0;  // portals the current shadow line has passed
};
extern Collision collision;

void resetcollision();
void collide(Sector *sector);
void collidesector(Sector *sector);
void collideobject(PutObject *object);

// Squared distance to the nearest solid poly along a segment in the matrix's
// frame; NOHIT if none. start carries the world position in x, y, z and the
// same point in the matrix's frame in rx, ry, rz; end is in the matrix's frame.
int32_t hitpolyrot(const Point &start, const Point &end, const Matrix &matrix);
int32_t raysector(Sector *sector, int32_t best, const Point &start, const Point &end,
                  const Matrix &matrix);
