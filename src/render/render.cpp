// The portal walk: which sector passes are made, in which window, in which order.
#include "render/render.h"

#include <allegro.h>

#include <cmath>
#include <cstring>

#include "core/planes.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "render/draw.h"
#include "render/portal.h"
#include "render/window.h"
#include "video/video.h"

RenderState render;

void resetrender() {
  render = RenderState{};
  drawing = DrawingWindow{};
  drawstate.shadesource = nullptr;
  resetreflection();
}

namespace {

using SaveArea = int32_t[MAXROWS][2];

bool infront(const Poly *poly) {
  const Point &v = model.viewpoint;
  return poly->a * v.x + poly->b * v.y + poly->c * v.z - poly->d >= 0;
}

bool ismirror(int type) {
  return type == POLY_MIRROR_Y || type == POLY_MIRROR_X || type == POLY_MIRROR_Z;
}

// Rows windowtop..windowbottom of the window into the save area, and the
// portal's columns in their place.
void narrowwindow(SaveArea &saved) {
  const int top = drawing.windowtop, bottom = drawing.windowbottom;
  const size_t bytes = sizeof(int32_t) * 2 * (bottom - top + 1);
  if (bottom < top) return;
  std::memcpy(saved[top], drawing.rowwindow[top], bytes);
  std::memcpy(drawing.rowwindow[top], portals.portalrows[top], bytes);
}

void restorewindow(const SaveArea &saved) {
  const int top = drawing.windowtop, bottom = drawing.windowbottom;
  if (bottom < top) return;
  std::memcpy(drawing.rowwindow[top], saved[top], sizeof(int32_t) * 2 * (bottom - top + 1));
}

void drawobject(const Poly *marker, const Matrix &view) {
  const PutObject *o = findputobject(marker->name);
  if (!o->object) return;  // not linked yet
  const Matrix rotation = objectmatrix(o);
  for (Poly *q = o->object->polys; q; q = q->next) {
    placepoly(q, o, rotation);
    placedplane(q);
    if (!infront(q)) continue;
    viewpoly(q, view);
    drawpoly(q);
  }
}

void drawmarkersquare(const Poly *poly) {
  if (poly->count < 1 || !poly->points[0]) return;
  const Point &p = *poly->points[0];
  if (!(p.rz > 50)) return;
  const int size = static_cast<int>(std::trunc(27000 / p.rz));
  const int half = size / 2;
  const int sx = static_cast<int>(std::trunc(p.rx * view.scalex / p.rz + view.centrex));
  const int sy = static_cast<int>(std::trunc(p.ry * view.scaley / p.rz + view.centrey));
  for (int r = sy - half; r <= sy + half - 1; r++)
    hline(video.framebitmap, sx - half, r, sx + half, 250);
  if (render.readouts) printtext(100, 120, 250, "spsize %d", size);
}

void mirrorpass(Sector *sector, const Poly *mirror, const Matrix &view) {
  reflection.reflecting = true;
  const int32_t top = drawing.windowtop, bottom = drawing.windowbottom;
  if (portalwindow(mirror)) {
    SaveArea saved;
    narrowwindow(saved);
    const int32_t parity = render.mirrorparity;
    render.mirrorparity = (render.mirrorparity + 1) % 2;
    const Point &p0 = *mirror->points[0];
    int32_t *point = reflection.reflectpoint, *scale = reflection.reflectscale;
    point[0] = point[1] = point[2] = 0;
    scale[0] = scale[1] = scale[2] = 1;
    if (mirror->type == POLY_MIRROR_Y) point[1] = p0.y, scale[1] = -1;
    if (mirror->type == POLY_MIRROR_X) point[0] = p0.x, scale[0] = -1;
    if (mirror->type == POLY_MIRROR_Z) point[2] = p0.z, scale[2] = -1;
    rendersector(sector, view);
    render.mirrorparity = parity;
    restorewindow(saved);
  }
  reflection.reflecting = false;
  drawing.windowtop = top;
  drawing.windowbottom = bottom;
}

void portalpass(Poly *portal, const Matrix &view) {
  const int32_t top = drawing.windowtop, bottom = drawing.windowbottom;
  if (portal->portal && portalwindow(portal)) {
    SaveArea saved;
    narrowwindow(saved);
    rendersector(portal->portal, view);
    restorewindow(saved);
    if (portal->type == POLY_SEETHROUGH_PORTAL) drawpoly(portal);
  }
  drawing.windowtop = top;
  drawing.windowbottom = bottom;
}

}  // namespace

void rendersector(Sector *sector, const Matrix &view) {
  if (++render.passcount > MAXPASSES) statusexit("portal count went over threshold");
  for (Poly *p = sector->polys; p; p = p->next) {
    const int type = p->type;
    if (!(type == POLY_MARKER_SQUARE || type == POLY_OBJECT_MARKER || infront(p) ||
          reflection.reflecting))
      continue;
    transformpoly(p, view);
    switch (type) {
      case POLY_OBJECT_MARKER:
        drawobject(p, view);
        break;
      case POLY_WALL:
      case POLY_WALL2:
      case POLY_SEETHROUGH:
        drawpoly(p);
        break;
      case POLY_MARKER_SQUARE:
        drawmarkersquare(p);
        break;
      case POLY_PORTAL:
      case POLY_SEETHROUGH_PORTAL:
        portalpass(p, view);
        break;
      default:
        if (ismirror(type) && !reflection.reflecting) mirrorpass(sector, p, view);
        break;
    }
  }
}

void renderview() {
  const Matrix m = viewmatrix(model.viewpoint, model.pitch, model.yaw, model.roll);
  openfullwindow();
  turnshadetable();
  render.passcount = 0;
  render.mirrorparity = 0;
  reflection.reflecting = false;

  render.viewsector = insector(model.viewpoint, model.curworld);
  if (!render.viewsector) return;
  if (render.viewsector == model.cursector) {
    const Point &v = model.viewpoint;
    Point target;
    target.x = static_cast<int32_t>(std::trunc(v.x + 5000 * m[2]));
    target.y = static_cast<int32_t>(std::trunc(v.y + 5000 * m[6]));
    target.z = static_cast<int32_t>(std::trunc(v.z + 5000 * m[10]));
    render.aimpoly = hitpoly(v, target);
  }
  rendersector(render.viewsector, m);
  if (render.readouts) printtext(0, 40, 250, "%s", render.viewsector->name);
}
