// The whole loaded world model as text, one record per line, so that two
// worlds can be compared with diff. The form is described in
// docs/world-language.md.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/planes.h"
#include "core/world.h"
#include "tool/tool.h"
#include "world/prepare.h"

namespace {

// Fixed six decimals; a negative zero prints as zero.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  // The test is on the text, not the value, so a tiny negative such as -0.0000001, which rounds to
  // -0.000000, loses its sign as well.
  if (std::strcmp(text, "-0.000000") == 0) return "0.000000";
  return text;
}

// Prints one poly as a head line and detail lines two spaces deeper than indent. A portal's sector
// name is quoted and a missing portal is a bare dash, so the two cannot be confused.
void dumppoly(const Poly *p, const char *kind, const char *indent) {
  const std::string portal =
      p->portal ? std::string("\"").append(p->portal->name).append("\"") : std::string("-");
  std::printf("%s%s \"%s\" type %d texture %d texsize %d grid %d %d corners %d portal %s\n", indent,
              kind, p->name, p->type, p->texture, p->texsize, p->gridu, p->gridv, p->count,
              portal.c_str());
  std::printf("%s  plane %s %s %s %s\n", indent, number(p->a).c_str(), number(p->b).c_str(),
              number(p->c).c_str(), number(p->d).c_str());
  std::printf("%s  texspace maxu %d maxv %d uadd %d vadd %d\n", indent, p->maxu, p->maxv, p->uadd,
              p->vadd);
  for (int32_t i = 0; i < p->count; i++) {
    // A missing corner, or a poly without a points array, still gets a line for each index, so the
    // corner lines match the count in the head line and later corners keep their place.
    const Point *c = p->points ? p->points[i] : nullptr;
    if (!c) {
      std::printf("%s  corner -\n", indent);
      continue;
    }
    std::printf("%s  corner %d %d %d light %d u %s v %s\n", indent, c->x, c->y, c->z, c->light,
                number(c->u).c_str(), number(c->v).c_str());
  }
}

// Lists are walked in the order they are linked, so the same content linked in another order gives
// a different dump.
void dumpmodel() {
  std::printf("viewpoint %d %d %d\n", model.viewpoint.x, model.viewpoint.y, model.viewpoint.z);
  for (const World *w = model.worldlist; w; w = w->next) {
    std::printf("world \"%s\"%s\n", w->name, w == model.curworld ? " current" : "");
    for (const Sector *s = w->sectors; s; s = s->next) {
      std::printf("  sector \"%s\"\n", s->name);
      for (const Poly *p = s->bounds; p; p = p->next) dumppoly(p, "bound", "    ");
      for (const Poly *p = s->polys; p; p = p->next) dumppoly(p, "poly", "    ");
    }
  }
  for (int32_t i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    std::printf("light %d pos %d %d %d distance %d intensity %d color %d %d %d\n", i, l.x, l.y, l.z,
                l.distance, l.intensity, l.r, l.g, l.b);
  }
  for (const Object *o = model.objects; o; o = o->next) {
    std::printf("object \"%s\"\n", o->name);
    for (const Poly *p = o->polys; p; p = p->next) dumppoly(p, "poly", "  ");
  }
  for (const PutObject *p = model.putobjects; p; p = p->next)
    std::printf("putobject \"%s\" object \"%s\" linked %s pos %d %d %d angles %d %d %d\n", p->name,
                p->objname, p->object ? "yes" : "no", p->pos->x, p->pos->y, p->pos->z, p->ax, p->ay,
                p->az);
}

void settexsize(Poly *poly, int32_t texsize) {
  for (; poly; poly = poly->next) poly->texsize = texsize;
}

// Every poly's texsize becomes texsize before the texture spaces are made.
void overridetexsize(int32_t texsize) {
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *s = w->sectors; s; s = s->next) {
      settexsize(s->polys, texsize);
      settexsize(s->bounds, texsize);
    }
  // Objects hold polys of their own outside the sectors, so they need a separate pass.
  for (Object *o = model.objects; o; o = o->next) settexsize(o->polys, texsize);
}

int usage() {
  std::fprintf(stderr, "usage: ostrel-tool dump [--texsize N] FILE\n");
  return 2;
}

}  // namespace

int tooldump(int argc, char **argv) {
  bool override = false;
  int32_t texsize = 0;
  int next = 1;
  // The option is taken only in front of the file: "dump --texsize 64 FILE" has argc 4 and the
  // file at index 3, while "dump FILE --texsize 64" ends in the usage text.
  if (argc == 4 && std::strcmp(argv[1], "--texsize") == 0) {
    char *end = nullptr;
    texsize = static_cast<int32_t>(std::strtol(argv[2], &end, 10));
    // Text without digits leaves end at the start, and "64x" leaves it at the x; both are refused.
    if (!end || *end || end == argv[2]) return usage();
    override = true;
    next = 3;
  } else if (argc != 2) {
    return usage();
  }
  // Capturing by reference works because withworld runs the body before it returns.
  return withworld(argv[next], [&] {
    if (override) {
      overridetexsize(texsize);
      // The load has already run prepareworld, so the polys are prepared again, and only after the
      // new sizes are in place.
      preparepolys();
    }
    dumpmodel();
    return 0;
  });
}
