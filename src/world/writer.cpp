#include "world/writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/savefile.h"
#include "core/statusexit.h"
#include "world/scriptuses.h"

int VertexTable::index(const Point &point) {
  for (int32_t i = 0; i < count; i++) {
    const Point &v = vertices[i];
    if (v.x == point.x && v.y == point.y && v.z == point.z) return i;
  }
  if (count == MAXWRITEVERTICES)
    statusexit("(writeworld) More than %d corner positions in one block; the world was not written",
               MAXWRITEVERTICES);
  Point &v = vertices[count];
  v = Point{};
  v.x = point.x;
  v.y = point.y;
  v.z = point.z;
  return count++;
}

namespace {

constexpr char QUOTE = '"';

// The world file, written whole or not at all (core/savefile.h).
struct Output {
  std::string target;
  SaveFile saved;
  FILE *file = nullptr;

  explicit Output(const char *filename) : target(filename), saved(target) {
    if (!saved.ok()) fail();
    file = saved.file();
  }

  [[noreturn]] void fail() {
    statusexit("%s %s : %s", WORLDWRITEFAILED, target.c_str(), saved.why().c_str());
  }

  void finish() {
    if (!saved.commit()) fail();
  }
};

// Corners in place, in order (an editor poly still being drawn has fewer).
std::vector<const Point *> corners(const Poly *poly) {
  std::vector<const Point *> placed;
  if (!poly->points) return placed;
  for (int32_t i = 0; i < poly->count; i++)
    if (poly->points[i]) placed.push_back(poly->points[i]);
  return placed;
}

void writevertices(FILE *f, const Poly *poly, VertexTable &table) {
  for (const Point *p : corners(poly)) {
    const int32_t before = table.size();
    const int index = table.index(*p);
    if (table.size() > before)
      std::fprintf(f, "    vertex ( %d, %d, %d );  // %d\n", p->x, p->y, p->z, index);
  }
}

void writepoly(FILE *f, const Poly *poly, bool alwaystype, VertexTable &table) {
  std::fprintf(f, "    poly %c%s%c ", QUOTE, poly->name, QUOTE);
  std::fprintf(f, " texture(%d) ", poly->texture);
  if (alwaystype || poly->type != POLY_WALL) std::fprintf(f, " type(%d) ", poly->type);
  if (poly->gridu != 16 || poly->gridv != 16)
    std::fprintf(f, " grid(%d, %d) ", poly->gridu, poly->gridv);
  const std::vector<const Point *> placed = corners(poly);
  if (placed.empty()) {
    std::fprintf(f, ";\n");
    return;
  }
  std::fprintf(f, " vertex(");
  for (size_t i = 0; i + 1 < placed.size(); i++) std::fprintf(f, "%d, ", table.index(*placed[i]));
  std::fprintf(f, "%d );\n", table.index(*placed.back()));
}

// Each light goes into the sector it was read or placed in; a light without
// one (or whose sector is in no world) into the fallback sector.
struct LightHomes {
  std::unordered_set<const Sector *> live;
  const Sector *fallback = nullptr;

  const Sector *of(const Light &l) const { return live.count(l.sector) ? l.sector : fallback; }
};

void writelights(FILE *f, const Sector *s, const LightHomes &homes) {
  for (int32_t i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    if (homes.of(l) != s) continue;
    std::fprintf(f, "    light ");
    std::fprintf(f, " pos(%d, %d, %d) ", l.x, l.y, l.z);
    std::fprintf(f, " distance(%d) ", l.distance);
    std::fprintf(f, " intensity(%d) ", l.intensity);
    std::fprintf(f, " color(%d, %d, %d);\n", l.r, l.g, l.b);
  }
}

// Object markers stand for placements: each is written as the "putobject"
// statement that makes it again, not as a poly. A marker stands for the
// placement of its name at its position (placements of other worlds may share
// the name).
struct Placements {
  std::vector<const PutObject *> written;

  const PutObject *claim(const Poly *poly) {
    if (poly->type != POLY_OBJECT_MARKER || poly->count < 1 || !poly->points || !poly->points[0])
      return nullptr;
    const Point &at = *poly->points[0];
    for (const PutObject *p = model.putobjects; p; p = p->next) {
      if (std::strcmp(p->name, poly->name) != 0) continue;
      if (p->pos->x != at.x || p->pos->y != at.y || p->pos->z != at.z) continue;
      bool taken = false;
      for (const PutObject *w : written) taken = taken || w == p;
      if (taken) continue;
      written.push_back(p);
      return p;
    }
    return nullptr;
  }
};

void writeputobject(FILE *f, const PutObject *p) {
  std::fprintf(f, "    putobject %c%s%c %c%s%c ( %d, %d, %d );\n", QUOTE, p->name, QUOTE, QUOTE,
               p->objname, QUOTE, p->pos->x, p->pos->y, p->pos->z);
}

// The script statements of the placements written, so that a saved world keeps
// its scripts; a statement whose placement is not in the file would stop the
// file from loading again, so it is left out.
void writescriptuses(FILE *f, const Placements &placements, const char *filename) {
  for (const ScriptUse &use : scriptuses.list) {
    bool written = false;
    for (const PutObject *p : placements.written) written = written || use.putobject == p->name;
    if (written)
      std::fprintf(f, "  objectscript %c%s%c %c%s%c %c%s%c;\n", QUOTE,
                   scriptnamefor(use.file, filename).c_str(), QUOTE, QUOTE, use.putobject.c_str(),
                   QUOTE, QUOTE, use.name.c_str(), QUOTE);
  }
}

void writesector(FILE *f, const Sector *s, const LightHomes &homes, Placements &placements) {
  std::fprintf(f, "  sector %c%s%c\n  {\n", QUOTE, s->name, QUOTE);
  std::vector<const PutObject *> marker;
  for (const Poly *p = s->polys; p; p = p->next) marker.push_back(placements.claim(p));

  VertexTable table;
  for (const Poly *p = s->bounds; p; p = p->next) writevertices(f, p, table);
  size_t i = 0;
  for (const Poly *p = s->polys; p; p = p->next, i++)
    if (!marker[i]) writevertices(f, p, table);
  std::fprintf(f, "\n");
  writelights(f, s, homes);
  std::fprintf(f, "\n");
  for (const Poly *p = s->bounds; p; p = p->next) writepoly(f, p, true, table);
  std::fprintf(f, "\n");
  i = 0;
  for (const Poly *p = s->polys; p; p = p->next, i++)
    if (marker[i]) writeputobject(f, marker[i]);
    else writepoly(f, p, false, table);
  std::fprintf(f, "  }\n");
}

void writeobject(FILE *f, const Object *o) {
  std::fprintf(f, "  object %c%s%c\n  {\n", QUOTE, o->name, QUOTE);
  VertexTable table;
  for (const Poly *p = o->polys; p; p = p->next) writevertices(f, p, table);
  std::fprintf(f, "\n");
  for (const Poly *p = o->polys; p; p = p->next) writepoly(f, p, false, table);
  std::fprintf(f, "  }\n");
}

// Lights without a sector of their own go into cursector; when that is not a
// sector of any world, into the current world's last sector (or the last sector
// of all), so that they are not lost.
const Sector *sectorforlights() {
  const Sector *last = nullptr;
  for (const World *w = model.worldlist; w; w = w->next)
    for (const Sector *s = w->sectors; s; s = s->next) {
      if (s == model.cursector) return s;
      last = s;
    }
  const World *current = model.curworld;
  return current && current->sectorstail ? current->sectorstail : last;
}

// The loader asks the first world for a sector; a file without one would not
// load again.
void refuseunloadable() {
  const World *first = model.worldlist;
  if (!first || !first->sectors)
    statusexit("(writeworld) World %s has no sector, so the file would not load; the world was "
               "not written",
               first ? first->name : "world");
}

}  // namespace

void writeworld(const char *filename, const Point &camera) {
  refuseunloadable();
  Output out(filename);
  FILE *f = out.file;
  std::fprintf(f, "viewpoint %d,%d,%d\n\n", camera.x, camera.y, camera.z);
  LightHomes homes;
  homes.fallback = sectorforlights();
  for (const World *w = model.worldlist; w; w = w->next)
    for (const Sector *s = w->sectors; s; s = s->next) homes.live.insert(s);
  Placements placements;
  for (const World *world = model.worldlist; world; world = world->next) {
    std::fprintf(f, "world %c%s%c\n{\n", QUOTE, world->name, QUOTE);
    for (const Sector *s = world->sectors; s; s = s->next) writesector(f, s, homes, placements);
    if (!world->next) {
      for (const Object *o = model.objects; o; o = o->next) writeobject(f, o);
      writescriptuses(f, placements, filename);
    }
    std::fprintf(f, "}\n");
  }
  out.finish();
}
