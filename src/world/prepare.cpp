/*
 * Completes the model after loading; the default world must come first, because preparepolys
 * follows model.curworld without a null test, and the portal links precede the planes.
 */
#include "world/prepare.h"

#include "core/planes.h"
#include "core/world.h"

void makedefaultworld() {
  World *world = startsectorout("world");
  addworld(world);
  Sector *sector = startserctor("new sector");
  addsector(world, sector);
}

void preparepolys() {
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      makeplane(p);
      texturespace(p);
    }
}

void prepareworld() {
  if (!model.curworld) makedefaultworld();
  setportals();
  preparepolys();
}
