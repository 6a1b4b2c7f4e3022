// The world model: worlds of sectors, sectors of polys, polys of points, the
// light table, object definitions and the objects placed in the world. Plain
// records in singly linked lists with head and tail, appended at the tail.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "core/surfacestore.h"

struct Sector;

struct Point {
  int32_t x = 0, y = 0, z = 0;
  double rx = 0, ry = 0, rz = 0;  // after the last transform
  uint8_t light = 63;
  double u = 0, v = 0;  // texture coordinates in texels
};

// Poly types.
enum PolyType : int32_t {
  POLY_WALL = 1,
  POLY_SEETHROUGH = 3,
  POLY_MIRROR_Y = 9,
  POLY_MIRROR_X = 10,
  POLY_MIRROR_Z = 11,
  POLY_TEXREF = 12,
  POLY_PORTAL = 13,
  POLY_SEETHROUGH_PORTAL = 14,
  POLY_OBJECT_MARKER = 15,
  POLY_WALL2 = 16,
  POLY_MARKER_SQUARE = 20,
};

// Textures in the texture sheet; a poly names one of 0 to TEXTURECOUNT - 1.
constexpr int TEXTURECOUNT = 35;

// The most corners a poly may have: a "vertex" command lists at most this
// many, and the drawers' clip storage holds any poly up to it.
constexpr int MAXCORNERS = 40;

struct Poly {
  Point **points = nullptr;
  double a = 0, b = 0, c = 0, d = 0;
  int32_t maxu = 0, maxv = 0, uadd = 0, vadd = 0;
  int32_t surfw = 0, surfh = 0;
  int32_t surflevel = 4;
  SurfaceStore store;  // the lit surfaces; store.surface is the one drawn
  uint8_t *lightmap = nullptr, *lmr = nullptr, *lmg = nullptr, *lmb = nullptr;
  int32_t gridu = 16, gridv = 16;
  int32_t relight = 0;
  int32_t count = 0;  // corners the poly holds (its capacity)
  int32_t texture = 0;
  int32_t type = 0;
  int32_t texsize = 100;
  char name[NAMESIZE] = {};
  Sector *portal = nullptr;
  Poly *next = nullptr;
};

// Whether the poly has at least three corners and every one of them is there.
bool complete(const Poly *poly);

// The two portal types, plain and see-through.
inline bool isportal(const Poly *poly) {
  return poly->type == POLY_PORTAL || poly->type == POLY_SEETHROUGH_PORTAL;
}

// The three mirror types, each reflecting across one axis.
inline bool ismirror(int type) {
  return type == POLY_MIRROR_X || type == POLY_MIRROR_Y || type == POLY_MIRROR_Z;
}
inline bool ismirror(const Poly *poly) { return ismirror(poly->type); }

// Whether the poly has a first corner to build its frame from.
inline bool hasframe(const Poly *poly) {
  return poly->points && poly->count > 0 && poly->points[0];
}

// Walls, see-through walls and second walls: what stops the viewer and a shadow line.
inline bool solid(const Poly *poly) {
  return poly->type == POLY_WALL || poly->type == POLY_SEETHROUGH || poly->type == POLY_WALL2;
}

struct Sector {
  Poly *polys = nullptr, *polystail = nullptr;
  Poly *bounds = nullptr, *boundstail = nullptr;
  char name[NAMESIZE] = {};
  Sector *next = nullptr;
};

struct World {
  Sector *sectors = nullptr, *sectorstail = nullptr;
  char name[NAMESIZE] = {};
  World *next = nullptr;
};

struct Light {
  int32_t x = 0, y = 0, z = 0;
  int32_t distance = 0;
  int32_t intensity = 0;
  uint8_t r = 0, b = 0, g = 0;  // held in the order red, blue, green
  // The sector the light was read or placed in, which the writer writes it
  // into; none: the writer's current sector.
  Sector *sector = nullptr;
};

// A light's position as a point, not yet transformed.
inline Point positionof(const Light &light) {
  Point p;
  p.x = light.x, p.y = light.y, p.z = light.z;
  return p;
}

struct Object {
  Poly *polys = nullptr, *polystail = nullptr;
  Object *next = nullptr;
  char name[NAMESIZE] = {};
};

struct PutObject {
  int16_t ax = 0, ay = 0, az = 0;
  Object *object = nullptr;
  Point *pos = nullptr;
  char name[NAMESIZE] = {};
  char objname[NAMESIZE] = {};
  uint8_t activated = 0;
  uint8_t onobject = 0;
  PutObject *next = nullptr;
};

constexpr int MAXLIGHTS = 200;

struct Model {
  World *worldlist = nullptr, *worldlisttail = nullptr;
  World *curworld = nullptr;
  Sector *cursector = nullptr;
  Object *curobject = nullptr;
  Object *objects = nullptr, *objectstail = nullptr;
  PutObject *putobjects = nullptr, *putobjectstail = nullptr;
  Light lights[MAXLIGHTS] = {};
  int32_t lightcount = 0;
  // The camera.
  Point viewpoint;
  int16_t pitch = 0, yaw = 0, roll = 0;
};

extern Model model;

// Frees everything and resets the model (lists, lights, camera) for tests.
void resetmodel();

// Copies a name into a 20-character field; a name longer than 19 characters
// ends the run with a message naming what it was for.
void setname(char (&field)[NAMESIZE], const char *name, const char *what);
// Ends the run the same way when a name would not fit; called before allocating.
void checkname(const char *name, const char *what);

// Creation and linking.
World *startsectorout(const char *name);
void addworld(World *world);
Sector *startserctor(const char *name);
void addsector(World *world, Sector *sector);
void addpoly(Sector *sector, Poly *poly);
Object *startobject(const char *name);
void addobject(Object *object);
void addobjectpoly(Object *object, Poly *poly);
PutObject *makeputobject(const char *name, const char *objname, int32_t x, int32_t y, int32_t z);

// The next free light entry; more than MAXLIGHTS ends the run.
Light *newlight();

// Lookups.
Sector *findsector(const char *name);
Object *findobject(const char *name);
PutObject *findputobject(const char *name);
// The sector holding the point: the first in list order, up to the first
// sector without bounds. Through the world's sector grid when one was made for
// it (gridsectors), else by scansectors, with the same answer either way.
Sector *insector(const Point &point, const World *world);
// The same by testing every sector in list order.
Sector *scansectors(const Point &point, const World *world);
int polycount(const Sector *sector);

// Placement changes (angles wrap fully into 0..2047).
void addrot(PutObject *object, int dax, int day, int daz);
void subrot(PutObject *object, int dax, int day, int daz);
void addpos(PutObject *object, int dx, int dy, int dz);
void subpos(PutObject *object, int dx, int dy, int dz);

void setportals();

// Frees every world with its sectors, their polys (both lists) and points, and
// every object definition and placement; empties the lists.
void freeworld();
// Empties the world, object and placement lists and the current records
// without freeing anything.
void emptyworldlists();
// The model as start-up leaves it before a world is read: camera angles 0, no
// lights, every list empty (nothing is freed).
void startemptymodel();
void freepoly(Poly *poly);
