// The plain order of the light maps, kept here as the oracle the engine's one
// lighting path (the compiler's walk and passes, on one thread or many) is held
// to: each light in turn through its sectors, poly after poly, node after node,
// every shadow line walked by moving the polys of each sector it passes into
// the light frame in place and putting their world planes back afterwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/planes.h"
#include "core/saturate.h"
#include "core/settings.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "light/lightmap.h"

namespace plainlight {

inline int32_t raysector(Sector *sector, int32_t best, const Point &start, const Point &end,
                         const Matrix &matrix, int depth) {
  if (depth > RAYLIMIT)
    statusexit("(raysector) shadow line passed through more than %d sectors", RAYLIMIT);
  const double sx = std::trunc(start.rx), sy = std::trunc(start.ry), sz = std::trunc(start.rz);
  const Vec3 step{double(end.x) - sx, double(end.y) - sy, double(end.z) - sz};
  for (Poly *p = sector->polys; p; p = p->next) {
    transformpoly(p, matrix);
    placedplane(p);
    Point h;
    if (!crossing(planeof(*p), {sx, sy, sz}, step, SHADOWREACH, h) || !insideplaced(p, h)) continue;
    if (p->type == POLY_PORTAL) {
      makeplane(p);
      if (p->portal && planeof(*p).distance(start) > 0)
        best = raysector(p->portal, best, start, end, matrix, depth + 1);
    } else if (solid(p)) {
      const int64_t dx = int64_t(h.x) - int64_t(sx), dy = int64_t(h.y) - int64_t(sy),
                    dz = int64_t(h.z) - int64_t(sz);
      const int64_t q = dx * dx + dy * dy + dz * dz;
      if (q < best) best = static_cast<int32_t>(q);
    }
  }
  for (Poly *p = sector->polys; p; p = p->next) makeplane(p);
  return best;
}

inline int32_t plainhitpolyrot(const Point &start, const Point &end, const Matrix &matrix) {
  Sector *sector = insector(start, model.curworld);
  if (!sector) statusexit("(hitpolyrot) collision test had no sector");
  return raysector(sector, NOHIT, start, end, matrix, 1);
}

// Light index over the poly's nodes; whether any node was reached.
inline bool nodes(int index, Poly *poly, const LightFrame &f) {
  const Light &light = model.lights[index];
  Point start = positionof(light);
  start.rx = f.lx, start.ry = f.ly, start.rz = f.lz;
  bool reached = false;
  for (int i = 0; i < poly->gridv; i++) {
    const int32_t py = nodey(poly, i);
    for (int j = 0; j < poly->gridu; j++) {
      const int32_t px = nodex(poly, j);
      const int32_t d = lightdistance(f, px, py);
      bool shadow = false;
      if (settings.calctruelight) {
        Point end;
        end.x = px, end.y = py, end.z = 0;
        shadow = shadowed(plainhitpolyrot(start, end, f.matrix), d);
      }
      if (shadow || d > light.distance) continue;
      const NodeLight add = nodelight(light, d);
      const size_t k = size_t(i) * poly->gridu + j;
      poly->lightmap[k] = static_cast<uint8_t>(poly->lightmap[k] + add.intensity);
      poly->lmr[k] = static_cast<uint8_t>(poly->lmr[k] + add.r);
      poly->lmg[k] = static_cast<uint8_t>(poly->lmg[k] + add.g);
      poly->lmb[k] = static_cast<uint8_t>(poly->lmb[k] + add.b);
      reached = true;
    }
  }
  return reached;
}

// One light through one sector; active holds the sectors this light is
// lighting further up the recursion.
inline void lightpass(int index, Sector *sector, std::vector<const Sector *> &active) {
  const Light &light = model.lights[index];
  active.push_back(sector);
  for (Poly *poly = sector->polys; poly; poly = poly->next) {
    if (!poly->points || poly->count < 1 || !poly->points[0]) continue;
    const LightFrame f = lightframe(poly, light);
    transformpoly(poly, f.matrix);
    if (!takeslight(poly)) continue;
    if (!poly->lightmap) allocatemaps(poly, settings.ambience);
    if (!infront(poly, light)) continue;
    const bool reached = nodes(index, poly, f);
    clampmaps(poly);
    if (!reached) continue;
    poly->relight = 1;
    if (poly->type == POLY_PORTAL && poly->portal &&
        std::find(active.begin(), active.end(), poly->portal) == active.end())
      lightpass(index, poly->portal, active);
  }
  active.pop_back();
}

// Every light of the table from the sector holding it, one after another.
inline void lightall() {
  for (int i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    if (l.distance <= 0) continue;
    Point at;
    at.x = l.x, at.y = l.y, at.z = l.z;
    Sector *home = insector(at, model.curworld);
    if (!home) continue;
    std::vector<const Sector *> active;
    lightpass(i, home, active);
  }
}

}  // namespace plainlight
