// Small worlds for the light map tables. Walls face -x, so a light at smaller
// x is in front; with texsize 900 and half-size 900 a 3 x 3 grid puts its
// nodes 900 units apart: node (j, i) at world z = 900 - 900 j, y = 900 i - 900
// (relative to the wall's centre), the centre node at index 4.
#pragma once

#include "light/lightcompile.h"
#include "light/lightmap.h"
#include "viewer/worldbuilder.h"

namespace lightworld {

using testworld::at;

// A square wall in the plane x = X, centred on y = cy, z = 0, facing -x.
inline Poly *wallminusx(Sector *s, const char *name, int type, int X, int cy = 0, int h = 900) {
  Poly *p = createpoly4(name, at(X, cy - h, h), at(X, cy - h, -h), at(X, cy + h, -h),
                        at(X, cy + h, h), type, 0);
  p->texsize = 900;
  p->gridu = p->gridv = 3;
  addpoly(s, p);
  return p;
}

// The same square facing +x.
inline Poly *wallplusx(Sector *s, const char *name, int type, int X, int cy = 0, int h = 900) {
  Poly *p = createpoly4(name, at(X, cy - h, -h), at(X, cy - h, h), at(X, cy + h, h),
                        at(X, cy + h, -h), type, 0);
  p->texsize = 900;
  p->gridu = p->gridv = 3;
  addpoly(s, p);
  return p;
}

inline int addlight(int x, int y, int z, int distance, int intensity, int r = 0, int g = 0,
                    int b = 0) {
  Light *l = newlight();
  *l = Light{};
  l->x = x, l->y = y, l->z = z;
  l->distance = distance;
  l->intensity = intensity;
  l->r = static_cast<uint8_t>(r), l->g = static_cast<uint8_t>(g), l->b = static_cast<uint8_t>(b);
  return model.lightcount++;
}

// Portals linked, every poly with its plane and texture space, as start-up leaves them.
inline void prepare() {
  setportals();
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      makeplane(p);
      texturespace(p);
    }
}

// Every light through lightsector from the sector holding it, one after another.
inline void lightall() {
  for (int i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    lightsector(i, insector(at(l.x, l.y, l.z), model.curworld));
  }
}

}  // namespace lightworld
