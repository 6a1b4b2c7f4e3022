// Small worlds built in code for the viewer and collision tables.
#pragma once

#include <cmath>

#include "core/construct.h"
#include "core/planes.h"
#include "core/settings.h"
#include "core/trig.h"
#include "core/world.h"
#include "render/render.h"
#include "support/reset.h"
#include "viewer/collision.h"
#include "viewer/viewer.h"

namespace testworld {

inline Point at(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

inline void filltrig() { maketrigtables(); }

// Everything back to a fresh start, with one empty world "w".
inline void fresh() {
  resetengine();
  filltrig();
  addworld(startsectorout("w"));
}

// A sector bounded by the box x1..x2, y1..y2, z1..z2 (normals inward).
inline Sector *sector(const char *name, int x1, int y1, int z1, int x2, int y2, int z2) {
  Sector *s = startserctor(name);
  addsector(model.curworld, s);
  makebox("sectorboundary", x1, y1, z1, x2, y2, z2, 1, 0);
  return s;
}

// A square in the plane z = z, x and y in -h..h, facing -z (seen from smaller z).
inline Poly *facingminusz(Sector *s, const char *name, int type, int z, int h = 1000) {
  Poly *p = createpoly4(name, at(-h, -h, z), at(h, -h, z), at(h, h, z), at(-h, h, z), type, 0);
  addpoly(s, p);
  return p;
}

// A square in the plane z = z facing +z (seen from larger z).
inline Poly *facingplusz(Sector *s, const char *name, int type, int z, int h = 1000) {
  Poly *p = createpoly4(name, at(-h, h, z), at(h, h, z), at(h, -h, z), at(-h, -h, z), type, 0);
  addpoly(s, p);
  return p;
}

}  // namespace testworld
