// The portal walk: which sector passes are made, in which window, in which order.
#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "core/planes.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "raster/raster.h"
#include "render/draw.h"
#include "render/portal.h"
#include "render/record.h"
#include "render/surface.h"
#include "render/window.h"
#include "video/video.h"

RenderState render;

void resetrender() {
  render = RenderState{};
  render.view = frameview;
  drawstate.shadesource = nullptr;
  resetreflection();
}

namespace {

// A marker square is drawn only beyond this depth, MARKERSCALE / depth pixels
// across (27 at depth 1000): the system's own values.
constexpr double MARKERNEARZ = 50;
constexpr double MARKERSCALE = 27000;

// The line of sight that picks the aimed poly reaches this far ahead.
constexpr double AIMREACH = 5000;

bool infront(const Poly *poly) { return planeof(*poly).distance(render.eye) >= 0; }

// Rows sy - half to sy + half - 1, columns sx - half to sx + half, cut to the
// frame; written over whatever is there, without a depth test.
void fillmarkersquare(int64_t sx, int64_t sy, int64_t half, uint8_t colour) {
  const ViewShape &shape = render.view;
  const int64_t top = std::max<int64_t>(sy - half, 0);
  const int64_t bottom = std::min<int64_t>(sy + half - 1, int64_t(shape.frameheight) - 1);
  const int64_t left = std::max<int64_t>(sx - half, 0);
  const int64_t right = std::min<int64_t>(sx + half, int64_t(shape.framewidth) - 1);
  if (left > right || top > bottom) return;
  recordsquare(int(top), int(bottom), int(left), int(right), colour);
}

void drawmarkersquare(const Poly *poly) {
  if (poly->count < 1 || !poly->points[0]) return;
  const Point &p = *poly->points[0];
  if (!(p.rz > MARKERNEARZ)) return;
  const int size = static_cast<int>(std::trunc(MARKERSCALE / p.rz));
  const int half = size / 2;
  const ViewShape &shape = render.view;
  const int sx = static_cast<int>(std::trunc(p.rx * shape.scalex / p.rz + shape.centrex));
  const int sy = static_cast<int>(std::trunc(p.ry * shape.scaley / p.rz + shape.centrey));
  fillmarkersquare(sx, sy, half, READOUTCOLOUR);
  if (render.readouts) {
    char text[32];
    std::snprintf(text, sizeof text, "spsize %d", size);
    recordtext(100, 120, READOUTCOLOUR, text);
  }
}

// One frame's portal walk: the sector passes it makes, in which window and in
// which order, with the work areas of the polys it draws and the portal
// outlines it opens.
class PortalWalk {
 public:
  PortalWalk(const Matrix &camera, int height) : eyematrix(camera) {
    clearrows(std::clamp(height, 0, MAXROWS));
  }

  // The sector's polys drawn inside the window, and the passes its portals
  // and mirrors open.
  void sector(Sector *sector, const DrawingWindow &window) {
    if (++render.passcount > MAXPASSES) statusexit("portal count went over threshold");
    for (Poly *p = sector->polys; p; p = p->next) {
      const int type = p->type;
      if (!(type == POLY_MARKER_SQUARE || type == POLY_OBJECT_MARKER || infront(p) ||
            reflection.reflecting))
        continue;
      transformpoly(p, eyematrix);
      switch (type) {
        case POLY_OBJECT_MARKER: object(p, window); break;
        case POLY_WALL:
        case POLY_WALL2:
        case POLY_SEETHROUGH: drawpoly(p, window, area); break;
        case POLY_MARKER_SQUARE: drawmarkersquare(p); break;
        case POLY_PORTAL:
        case POLY_SEETHROUGH_PORTAL: portal(p, window); break;
        default:
          if (ismirror(type) && !reflection.reflecting) mirror(sector, p, window);
          break;
      }
    }
  }

 private:
  void object(const Poly *marker, const DrawingWindow &window) {
    const PutObject *o = findputobject(marker->name);
    if (!o->object) return;  // not linked yet
    const Matrix rotation = objectmatrix(o);
    for (Poly *q = o->object->polys; q; q = q->next) {
      placepoly(q, o, rotation);
      placedplane(q);
      if (!infront(q)) continue;
      viewpoly(q, eyematrix);
      drawpoly(q, window, area);
    }
  }

  // The sector again, reflected, inside the mirror's own copy of the window.
  void mirror(Sector *sector, const Poly *mirror, const DrawingWindow &window) {
    reflection.reflecting = true;
    DrawingWindow inside = window;
    if (portalwindow(mirror, inside, outline)) {
      const bool parity = render.mirrorparity;
      render.mirrorparity = !render.mirrorparity;
      const Point &p0 = *mirror->points[0];
      int32_t *point = reflection.reflectpoint, *scale = reflection.reflectscale;
      point[0] = point[1] = point[2] = 0;
      scale[0] = scale[1] = scale[2] = 1;
      if (mirror->type == POLY_MIRROR_Y) point[1] = p0.y, scale[1] = -1;
      if (mirror->type == POLY_MIRROR_X) point[0] = p0.x, scale[0] = -1;
      if (mirror->type == POLY_MIRROR_Z) point[2] = p0.z, scale[2] = -1;
      this->sector(sector, inside);
      render.mirrorparity = parity;
    }
    reflection.reflecting = false;
  }

  // The sector behind the portal inside the portal's own copy of the window.
  // A see-through portal is then drawn over it on the rows its window opened,
  // in the columns of the window it was seen through.
  void portal(Poly *portal, const DrawingWindow &window) {
    if (!portal->portal) return;
    DrawingWindow inside = window;
    if (!portalwindow(portal, inside, outline)) return;
    sector(portal->portal, inside);
    if (portal->type != POLY_SEETHROUGH_PORTAL) return;
    DrawingWindow over = window;
    over.windowtop = inside.windowtop;
    over.windowbottom = inside.windowbottom;
    drawpoly(portal, over, area);
  }

  // A row of the frame that no outline edge reached reads as 0, never as
  // another frame's values: a frame depends on itself alone. Rows below the
  // frame are never reached.
  void clearrows(int rows) {
    std::fill_n(area.rows, rows, OutlineRow{});
    std::fill_n(&outline.portalrows[0][0], 2 * rows, 0);
  }

  const Matrix eyematrix;  // world to eye space
  DrawArea area;
  PortalState outline;
};

// A walk that ends on the status exit leaves no half-written list behind.
struct AbandonOnExit {
  const int unwinding = std::uncaught_exceptions();
  ~AbandonOnExit() {
    if (recordingframe() && std::uncaught_exceptions() > unwinding) abandonframe();
  }
};

}  // namespace

Camera viewercamera() { return {model.viewpoint, model.pitch, model.yaw, model.roll}; }

void renderview() { renderview(viewercamera(), frametarget()); }

void renderview(const Camera &camera, const RasterTarget &target) {
  const Matrix m = viewmatrix(camera.position, camera.pitch, camera.yaw, camera.roll);
  render.view = viewshape(target.width, target.height);
  render.eye = camera.position;
  DrawingWindow window;
  openfullwindow(window);
  turnshadetable();
  agesurfaces();
  render.passcount = 0;
  render.mirrorparity = false;
  reflection.reflecting = false;

  render.viewsector = insector(camera.position, model.curworld);
  if (!render.viewsector) return;
  if (render.viewsector == model.cursector && !render.aimheld) {
    const Point &v = camera.position;
    Point ahead;
    ahead.x = static_cast<int32_t>(std::trunc(v.x + AIMREACH * m[2]));
    ahead.y = static_cast<int32_t>(std::trunc(v.y + AIMREACH * m[6]));
    ahead.z = static_cast<int32_t>(std::trunc(v.z + AIMREACH * m[10]));
    render.aimpoly = hitpoly(v, ahead);
  }
  // A caller that opened the frame's list (with its clear, or to add its own
  // read-outs and show it) finishes it itself.
  const bool own = !recordingframe();
  if (own) beginframe(target);
  {
    const AbandonOnExit guard;
    const std::unique_ptr<PortalWalk> walk(new PortalWalk(m, target.height));
    walk->sector(render.viewsector, window);
    if (render.readouts) recordprint(0, 40, READOUTCOLOUR, "%s", render.viewsector->name);
    if (own) finishframe();
  }
}
