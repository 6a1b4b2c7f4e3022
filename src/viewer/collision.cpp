#include "viewer/collision.h"

#include <cmath>

#include "core/saturate.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "render/render.h"

Collision collision;

void resetcollision() { collision = Collision{}; }

static double distancefrom(const Poly *poly, const Point &p) { return planeof(*poly).distance(p); }

// Where this frame's movement started, carried onto the poly's plane.
static Point startonplane(const Poly *poly, double d) {
  const Point &last = collision.lastviewpoint;
  Point t;
  t.x = truncated(last.x + poly->a * d);
  t.y = truncated(last.y + poly->b * d);
  t.z = truncated(last.z + poly->c * d);
  return t;
}

// Whether a push from one place to the other would take the viewer from
// inside a sector to outside every sector.
static bool leavesworld(const Point &from, const Point &to) {
  const World *world = model.curworld;
  if (!world || !world->sectors) return false;
  return !insector(to, world) && insector(from, world);
}

// Along the normal, so the movement along the wall is kept and the viewer
// slides. A wall or an object (a script may move one into the viewer) never
// pushes the viewer out of the world: such a push is not made.
static void pushout(const Poly *poly, double keep, double d) {
  const Point &v = model.viewpoint;
  Point pushed = v;
  pushed.x = saturatedint(int64_t(v.x) + truncated(poly->a * (keep - d)));
  pushed.y = saturatedint(int64_t(v.y) + truncated(poly->b * (keep - d)));
  pushed.z = saturatedint(int64_t(v.z) + truncated(poly->c * (keep - d)));
  if (!leavesworld(v, pushed)) model.viewpoint = pushed;
}

void collide(Sector *sector) {
  collision.collisioncount = 0;
  collidesector(sector);
}

void collidesector(Sector *sector) {
  if (++collision.collisioncount > COLLISIONLIMIT) statusexit("Collision Overflow!!");
  if (!sector) statusexit("BAD SECTOR IN COLLISION");
  if (!sector->polys) statusexit("BAD plane end IN COLLISION");
  for (Poly *p = sector->polys; p; p = p->next) {
    if (p->type == POLY_OBJECT_MARKER) {
      collideobject(findputobject(p->name));
      continue;
    }
    const double d = distancefrom(p, model.viewpoint);
    if (!(d > 0 && d <= WALLDISTANCE)) continue;
    if (!insidepoly(p, startonplane(p, d))) continue;
    if (p->type == POLY_PORTAL) collidesector(p->portal);
    else if (solid(p)) pushout(p, WALLDISTANCE, d);
  }
}

void collideobject(PutObject *object) {
  if (!object) statusexit("BAD OBJECT IN OBJECT COLLISION");
  if (!object->object || !object->object->polys) statusexit("BAD plane end IN OBJECT COLLISION");
  const Matrix rotation = objectmatrix(object);
  const int32_t y = model.viewpoint.y;
  for (Poly *q = object->object->polys; q; q = q->next) {
    placepoly(q, object, rotation);
    placedplane(q);
    const double d = distancefrom(q, model.viewpoint);
    if (!(d > 0 && d <= OBJECTDISTANCE)) continue;
    if (!insideplaced(q, startonplane(q, d))) continue;
    object->activated = 1;
    if (solid(q)) pushout(q, OBJECTDISTANCE, d);
  }
  object->onobject = model.viewpoint.y != y ? 1 : 0;
}
