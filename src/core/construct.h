// Making polys and points: single points, finished four-cornered polys, polys
// filled corner by corner, vertical walls and boxes.
#pragma once

#include <cstdint>

#include "core/world.h"

// The vertical wall builder's grid unit as start-up sets it: the system's own value.
constexpr int32_t DEFAULTWALLUNIT = 800;

struct Construction {
  Poly *curpoly = nullptr;             // the poly addpoint fills
  int32_t curcorner = 0;               // corners placed in curpoly so far
  Poly *texref = nullptr;              // last type-12 poly made by createpoly4
  bool objectmode = false;             // the loader is inside an "object" block
  int32_t wallunit = DEFAULTWALLUNIT;  // grid unit of the vertical wall builder
};
extern Construction construction;

void resetconstruction();

Point *Makepoint(int32_t x, int32_t y, int32_t z);

// A complete poly with four new corners copied from p0..p3; in no list.
Poly *createpoly4(const char *name, const Point &p0, const Point &p1, const Point &p2,
                  const Point &p3, int type, int texture);

// An empty poly with room for count corners; becomes curpoly and is appended
// to cursector.
void makepoly(const char *name, int count, int type, int texture);

// A new poly with the creation defaults and count corner slots, in no list.
// Used by makepoly and the world file's poly reader.
Poly *newpoly(const char *name, int count, int type, int texture, const char *where);

// Makes poly the one addpoint fills, from corner 0.
void beginpoly(Poly *poly);

void addpoint(int32_t x, int32_t y, int32_t z);

void makevwall(const char *name, int x1, int z1, int x2, int z2, int y1, int y2, int type,
               int texture);
void makebox(const char *name, int x1, int y1, int z1, int x2, int y2, int z2, int type,
             int texture);

// Gives a poly a fresh array of count empty corner slots (count corners
// capacity); failure ends the run with message.
void allocatecorners(Poly *poly, int count, const char *message);
