/*
 * Builds a list of camera stops from the world's polys, picks the stop and the sideways swing for
 * a frame, and writes a place into the model. Angles run 2048 to a turn and may be negative or too
 * large until placecamera() wraps them.
 */
#include "viewer/camerapath.h"

#include <algorithm>
#include <cmath>

#include "core/trig.h"
#include "core/world.h"

static bool isportalormirror(int type) {
  return type == POLY_PORTAL || type == POLY_SEETHROUGH_PORTAL || type == POLY_MIRROR_X ||
         type == POLY_MIRROR_Y || type == POLY_MIRROR_Z;
}

std::vector<CameraPlace> camerapath() {
  std::vector<CameraPlace> stops;
  for (Sector *s = model.curworld ? model.curworld->sectors : nullptr; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      if (!isportalormirror(p->type) || p->count < 3) continue;
      double mx = 0, my = 0, mz = 0;
      for (int i = 0; i < p->count; i++)
        mx += p->points[i]->x, my += p->points[i]->y, mz += p->points[i]->z;
      mx /= p->count, my /= p->count, mz /= p->count;
      CameraPlace c;
      c.x = int(mx + 800 * p->a), c.y = int(my + 800 * p->b), c.z = int(mz + 800 * p->c);
      // Looking along the inverted normal: forward is (sin yaw, -sin pitch, cos yaw).
      c.yaw = int(std::lround(std::atan2(-p->a, -p->c) * 1024 / TABLEPI));
      // Rounding can push b just past 1, where asin() gives NaN, hence the clamp.
      c.pitch = int(std::lround(std::asin(std::fmax(-1.0, std::fmin(1.0, p->b))) * 1024 / TABLEPI));
      stops.push_back(c);
    }
  if (stops.empty()) {
    for (int k = 0; k < 8; k++)
      stops.push_back({model.viewpoint.x, model.viewpoint.y, model.viewpoint.z, k * 256, 0});
  }
  return stops;
}

CameraPlace cameraat(const std::vector<CameraPlace> &stops, int frame, int frames) {
  // At least 1, so fewer frames than stops cannot cause a division by zero; the later stops are
  // then not reached.
  const int per = std::max(1, frames / int(stops.size()));
  // 100 frames over 8 stops give 12 each; frames 96 to 99 stay at the last stop.
  const int stop = std::min(int(stops.size()) - 1, frame / per);
  CameraPlace c = stops[stop];
  const double phase = double(frame % per) / per;
  c.yaw += int(64 * std::sin(phase * 2 * TABLEPI));
  return c;
}

void placecamera(const CameraPlace &c) {
  model.viewpoint.x = c.x, model.viewpoint.y = c.y, model.viewpoint.z = c.z;
  // % keeps the sign, so -100 needs the added turn to become 1948.
  model.yaw = static_cast<int16_t>(((c.yaw % 2048) + 2048) % 2048);
  model.pitch = static_cast<int16_t>(((c.pitch % 2048) + 2048) % 2048);
  model.roll = 0;
}
