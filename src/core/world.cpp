/*
 * Builds, links, searches and frees the lists that make up the global model. A start function
 * allocates a record, names it and makes it the current one; the matching add function links it at
 * the tail of its list, so list order is the order of adding. References between records are first
 * held as names, and setportals turns them into pointers once everything named is in the lists.
 * Failures go through statusexit, which throws, so names are checked before memory is taken. The
 * lists own their records, and freeworld releases them.
 */
#include "core/world.h"

#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "core/construct.h"
#include "core/planes.h"
#include "core/saturate.h"
#include "core/sectorgrid.h"
#include "core/statusexit.h"

Model model;

void checkname(const char *name, const char *what) {
  if (std::strlen(name) > NAMESIZE - 1)
    statusexit("The %s name \"%s\" is longer than %d characters", what, name, NAMESIZE - 1);
}

// The copy takes the closing zero along: a name of NAMESIZE - 1 characters fills the field
// exactly.
void setname(char (&field)[NAMESIZE], const char *name, const char *what) {
  checkname(name, what);
  std::memcpy(field, name, std::strlen(name) + 1);
}

// An empty list is known by its null tail, so head and tail must be cleared together. The item's
// next is overwritten, so an item still linked in another list would cut that list short.
template <typename T>
static void append(T *&head, T *&tail, T *item) {
  item->next = nullptr;
  if (tail) tail->next = item;
  else head = item;
  tail = item;
}

// The new world is only model.curworld until addworld links it; searches by name do not see it
// before then.
World *startsectorout(const char *name) {
  checkname(name, "world");
  World *world = new (std::nothrow) World;
  if (!world) statusexit("(startsectorout) Memory Problem : Not enough memory for Out Sectors!");
  setname(world->name, name, "world");
  model.curworld = world;
  return world;
}

void addworld(World *world) { append(model.worldlist, model.worldlisttail, world); }

Sector *startserctor(const char *name) {
  checkname(name, "sector");
  Sector *sector = new (std::nothrow) Sector;
  if (!sector) statusexit("(startserctor) Memory Problem : Not enough memory for Sectors!");
  setname(sector->name, name, "sector");
  model.cursector = sector;
  return sector;
}

// From a world's second sector on, adding one drops the texture reference in construction; the
// first sector leaves it as it is.
void addsector(World *world, Sector *sector) {
  if (world->sectors) construction.texref = nullptr;
  append(world->sectors, world->sectorstail, sector);
}

// The name alone decides the list. Boundary polys go to bounds, which scansectors relies on, and
// so polycount and setportals, which walk polys, do not meet them.
void addpoly(Sector *sector, Poly *poly) {
  if (std::strcmp(poly->name, "sectorboundary") == 0)
    append(sector->bounds, sector->boundstail, poly);
  else append(sector->polys, sector->polystail, poly);
}

Object *startobject(const char *name) {
  checkname(name, "object");
  Object *object = new (std::nothrow) Object;
  if (!object) statusexit("(startobject) Memory Problem : Not enough memory for objects!");
  setname(object->name, name, "object");
  model.curobject = object;
  return object;
}

void addobject(Object *object) { append(model.objects, model.objectstail, object); }

void addobjectpoly(Object *object, Poly *poly) { append(object->polys, object->polystail, poly); }

// Links the placement itself, so no add call follows. Its object pointer stays null until
// setportals looks up objname.
PutObject *makeputobject(const char *name, const char *objname, int32_t x, int32_t y, int32_t z) {
  checkname(name, "placed object");
  checkname(objname, "object");
  PutObject *put = new (std::nothrow) PutObject;
  if (!put) statusexit("Memory Problem : Not enough memory for Put Objects (%s)!", name);
  setname(put->name, name, "placed object");
  setname(put->objname, objname, "object");
  put->pos = Makepoint(x, y, z);
  append(model.putobjects, model.putobjectstail, put);
  return put;
}

// Hands out the entry without raising lightcount: until the caller raises it, another call returns
// the same entry.
Light *newlight() {
  if (model.lightcount >= MAXLIGHTS)
    statusexit("Too many lights: a world holds at most %d lights", MAXLIGHTS);
  return &model.lights[model.lightcount];
}

static Sector *firstsector() { return model.worldlist ? model.worldlist->sectors : nullptr; }

// Looks at the first world only: a list whose first world has no sectors ends the run even if a
// later world has some.
static void checkworlds(const char *routine) {
  if (!model.worldlist) statusexit("(%s) NULL WORLD", routine);
  if (!firstsector()) statusexit("(%s) NULL WORLD SECTORS", routine);
}

[[noreturn]] static void sectornotfound(const char *name) {
  statusexit("(findsector) sector not found when searching for it : %s", name);
}

// Does not return null: an unknown name ends the run. Names are compared exactly, including case.
Sector *findsector(const char *name) {
  checkworlds("findsector");
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *s = w->sectors; s; s = s->next)
      if (std::strcmp(s->name, name) == 0) return s;
  sectornotfound(name);
}

// Every sector of every world by name, the first in list order for a name
// several share: findsector's answers, looked up at once.
static std::unordered_map<std::string_view, Sector *> sectornames() {
  std::unordered_map<std::string_view, Sector *> names;
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *s = w->sectors; s; s = s->next) names.try_emplace(s->name, s);
  return names;
}

Object *findobject(const char *name) {
  if (!model.objects) statusexit("NO OBJECTS TO SEARCH FOR");
  for (Object *o = model.objects; o; o = o->next)
    if (std::strcmp(o->name, name) == 0) return o;
  statusexit("OBJECT NOT THERE WHEN SEARCHING FOR IT");
}

PutObject *findputobject(const char *name) {
  for (PutObject *p = model.putobjects; p; p = p->next)
    if (std::strcmp(p->name, name) == 0) return p;
  statusexit("PUT OBJECT NOT THERE WHEN SEARCHING FOR IT");
}

bool complete(const Poly *poly) {
  if (!poly->points || poly->count < 3) return false;
  for (int i = 0; i < poly->count; i++)
    if (!poly->points[i]) return false;
  return true;
}

Sector *scansectors(const Point &point, const World *world) {
  const double x = point.x, y = point.y, z = point.z;
  for (Sector *s = world->sectors; s; s = s->next) {
    // A sector without bounds ends the search, so sectors after it are not reached even if one of
    // them would hold the point.
    if (!s->bounds) return nullptr;
    if (holds(s, x, y, z)) return s;
  }
  return nullptr;
}

Sector *insector(const Point &point, const World *world) {
  if (!world) statusexit("(insector) NULL WORLD");
  if (!world->sectors) statusexit("(insector) NULL WORLD SECTORS");
  bool gridded = false;
  Sector *s = gridsector(point, world, gridded);
  // gridded, not s, decides: when the grid has answered, a null s means that no sector holds the
  // point, and the list is not scanned again.
  return gridded ? s : scansectors(point, world);
}

int polycount(const Sector *sector) {
  if (!sector) statusexit("(polycount) NULL SECTOR");
  int count = 0;
  for (const Poly *p = sector->polys; p; p = p->next) count++;
  return count;
}

// Angles are kept in 0..2047; a change of any size wraps fully.
static int16_t wrapangle(int64_t angle) {
  angle %= 2048;
  if (angle < 0) angle += 2048;
  return static_cast<int16_t>(angle);
}

// In 64 bits, so no change of any int size overflows on the way.
static void turn(PutObject *o, int dax, int day, int daz, int64_t sign) {
  o->ax = wrapangle(o->ax + sign * dax);
  o->ay = wrapangle(o->ay + sign * day);
  o->az = wrapangle(o->az + sign * daz);
}

void addrot(PutObject *o, int dax, int day, int daz) {
  if (!o) statusexit("pOBJECT NOT THERE WHEN ADDING rot TO IT");
  turn(o, dax, day, daz, 1);
}

void subrot(PutObject *o, int dax, int day, int daz) {
  if (!o) statusexit("pOBJECT NOT THERE WHEN ADDING rot TO IT");
  turn(o, dax, day, daz, -1);
}

// A script may move its object for as long as it likes: the position stops at
// the 32-bit limits, like every position made while the world runs.
static int32_t moved(int32_t at, int64_t by) { return saturatedint(int64_t{at} + by); }

void addpos(PutObject *o, int dx, int dy, int dz) {
  if (!o) statusexit("pOBJECT NOT THERE WHEN ADDING pos TO IT");
  o->pos->x = moved(o->pos->x, dx);
  o->pos->y = moved(o->pos->y, dy);
  o->pos->z = moved(o->pos->z, dz);
}

// Each change is widened to 64 bits before its sign is turned, since the negative of -2147483648
// does not fit in 32 bits.
void subpos(PutObject *o, int dx, int dy, int dz) {
  if (!o) statusexit("pOBJECT NOT THERE WHEN ADDING pos TO IT");
  o->pos->x = moved(o->pos->x, -int64_t{dx});
  o->pos->y = moved(o->pos->y, -int64_t{dy});
  o->pos->z = moved(o->pos->z, -int64_t{dz});
}

// Must run after the sectors and object definitions are linked. A portal poly's name is the name
// of the sector it leads to, in whichever world that sector lies. The names are gathered in one
// map first, so that each portal costs one lookup instead of a walk through the sectors. A name
// that is not found ends the run.
void setportals() {
  checkworlds("setportals");
  const auto names = sectornames();
  for (World *w = model.worldlist; w; w = w->next)
    for (Sector *s = w->sectors; s; s = s->next)
      for (Poly *p = s->polys; p; p = p->next)
        if (p->type == POLY_PORTAL || p->type == POLY_SEETHROUGH_PORTAL) {
          const auto found = names.find(p->name);
          if (found == names.end()) sectornotfound(p->name);
          p->portal = found->second;
        }
  // Placements share one definition when they name the same object, which is why freeworld does
  // not free it through them.
  for (PutObject *o = model.putobjects; o; o = o->next) o->object = findobject(o->objname);
}

// The poly owns its points, surfaces and light maps, so no two polys may share a Point. Empty
// corner slots do no harm, as deleting null does nothing. The poly is not unlinked here, and the
// sector behind portal is left alone.
void freepoly(Poly *poly) {
  if (poly->points) {
    for (int i = 0; i < poly->count; i++) delete poly->points[i];
    delete[] poly->points;
  }
  freesurfaces(poly);
  delete[] poly->lightmap;
  delete[] poly->lmr;
  delete[] poly->lmg;
  delete[] poly->lmb;
  delete poly;
}

static void freepolylist(Poly *poly) {
  while (poly) {
    // Read before the poly is freed, because the link lies inside it.
    Poly *next = poly->next;
    freepoly(poly);
    poly = next;
  }
}

// addworld leaves curworld set, so the current world is often in the list as well; this test keeps
// freeworld from freeing it twice.
static bool listed(const World *world) {
  for (const World *w = model.worldlist; w; w = w->next)
    if (w == world) return true;
  return false;
}

static void freesectors(World *w) {
  Sector *s = w->sectors;
  while (s) {
    freepolylist(s->polys);
    freepolylist(s->bounds);
    Sector *next = s->next;
    delete s;
    s = next;
  }
}

// Lights and camera stay as they are; resetmodel clears those. A placement owns its position point
// but not its object, which goes with the object list.
void freeworld() {
  // A world made by startsectorout but never added is reachable only as curworld.
  if (model.curworld && !listed(model.curworld)) {
    freesectors(model.curworld);
    delete model.curworld;
  }
  World *w = model.worldlist;
  while (w) {
    freesectors(w);
    World *next = w->next;
    delete w;
    w = next;
  }
  Object *o = model.objects;
  while (o) {
    freepolylist(o->polys);
    Object *next = o->next;
    delete o;
    o = next;
  }
  PutObject *p = model.putobjects;
  while (p) {
    PutObject *next = p->next;
    delete p->pos;
    delete p;
    p = next;
  }
  // Clears the heads and tails that still point at freed records, so a second freeworld finds
  // nothing to free.
  emptyworldlists();
  construction.curpoly = nullptr;
  construction.texref = nullptr;
}

void emptyworldlists() {
  // insector asks the grid before the list, so a grid made for the old sectors must go with them.
  forgetsectorgrid();
  model.worldlist = model.worldlisttail = nullptr;
  model.curworld = nullptr;
  model.cursector = nullptr;
  model.curobject = nullptr;
  model.objects = model.objectstail = nullptr;
  model.putobjects = model.putobjectstail = nullptr;
}

// Only the count of lights is cleared: the old entries stay in the table, as does the position in
// viewpoint.
void startemptymodel() {
  model.pitch = model.yaw = model.roll = 0;
  model.lightcount = 0;
  emptyworldlists();
}

void resetmodel() {
  // Has to come first: assigning a fresh Model wipes the list heads, and the records could no
  // longer be reached.
  freeworld();
  model = Model{};
  resetconstruction();
}
