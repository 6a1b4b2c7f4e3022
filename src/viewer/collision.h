// Collision of the viewer with walls and placed objects (the shadow line
// lives with the other line-of-sight geometry, in core/sight.h).
#pragma once

#include <cstdint>

#include "core/planes.h"
#include "core/sight.h"
#include "core/world.h"

constexpr double WALLDISTANCE = 200;    // the viewer stays this far in front of a wall
constexpr double OBJECTDISTANCE = 300;  // and this far from a placed object's polys
constexpr int32_t COLLISIONLIMIT = 14;  // sector collisions per run

struct Collision {
  Point lastviewpoint;  // where this frame's movement started
  int32_t collisioncount = 0;
};
extern Collision collision;

void resetcollision();
void collide(Sector *sector);
void collidesector(Sector *sector);
void collideobject(PutObject *object);
