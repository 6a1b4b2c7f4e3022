// Planes and texture space of every poly a loaded world holds: the sectors'
// visible polys and boundaries and the object definitions' polys.
#include "world.h"

namespace {

void planeandtexture(Poly *list) {
  for (Poly *p = list; p; p = p->next) {
    makeplane(p);
    texturespace(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzzsupport::writefile("world.txt", data, size);
  if (fuzzsupport::loadandlink(path)) {
    try {
      for (World *w = model.worldlist; w; w = w->next)
        for (Sector *s = w->sectors; s; s = s->next) {
          planeandtexture(s->polys);
          planeandtexture(s->bounds);
        }
      for (Object *o = model.objects; o; o = o->next) planeandtexture(o->polys);
    } catch (const StatusExit &) {}
  }
  freeworld();
  return 0;
}
