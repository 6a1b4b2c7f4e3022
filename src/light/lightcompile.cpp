#include "light/lightcompile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/settings.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "light/lightmap.h"

namespace {

bool hasframe(const Poly *poly) { return poly->points && poly->count > 0 && poly->points[0]; }

// The sectors of the world by number, for the per-frame caches.
struct SectorIndex {
  std::unordered_map<const Sector *, int> number;
  int count = 0;
  SectorIndex() {
    for (const Sector *s = model.curworld->sectors; s; s = s->next) number[s] = count++;
  }
  int of(const Sector *s) const { return number.at(s); }
};

// A poly moved into a light frame as the shadow line sees it: its plane in
// the frame (placedplane of its transformed corners), the edge planes of its
// outline there, and its world plane for portals.
struct RayPoly {
  Plane placed, world;
  int32_t type;
  const Sector *portal;
  std::vector<Plane> edges;  // none: the outline test passes every point
};

// transformpoly and placedplane on a copy of the poly, so the world is never
// written, and the edge planes insideplaced would make for every test.
RayPoly rayfor(const Poly *poly, const Matrix &matrix) {
  // Only the outline and the plane are copied: the maps and marks of a poly
  // that another thread is lighting at the same time are never read.
  Poly copy;
  copy.count = poly->count;
  copy.a = poly->a, copy.b = poly->b, copy.c = poly->c, copy.d = poly->d;
  std::vector<Point> corners(poly->count);
  std::vector<Point *> pointers(poly->count, nullptr);
  for (int i = 0; i < poly->count; i++)
    if (poly->points[i]) corners[i] = *poly->points[i], pointers[i] = &corners[i];
  copy.points = pointers.data();
  transformpoly(&copy, matrix);
  placedplane(&copy);
  return {planeof(copy), planeof(*poly), poly->type, poly->portal, placededges(&copy)};
}

bool inside(const RayPoly &r, const Point &q) {
  for (const Plane &e : r.edges)
    if (e.distance(q) < 0) return false;
  return true;
}

bool blocksray(int32_t type) {
  return type == POLY_WALL || type == POLY_SEETHROUGH || type == POLY_WALL2;
}

// The world as seen from one poly's light frame, built sector by sector as
// the shadow lines reach them.
class RayFrame {
 public:
  RayFrame(const SectorIndex &index, const Matrix &matrix)
      : index(index), matrix(matrix), sectors(index.count), built(index.count, false) {}

  // hitpolyrot: the squared distance from the light to the nearest solid poly
  // the line toward the node meets within twice its length; NOHIT if none.
  int32_t hit(const Sector *home, const Light &light, const Point &lightrot, const Point &node) {
    return raysector(home, NOHIT, light, lightrot, node, 1);
  }

 private:
  const std::vector<RayPoly> &polysof(const Sector *sector) {
    const int n = index.of(sector);
    if (!built[n]) {
      for (const Poly *p = sector->polys; p; p = p->next) sectors[n].push_back(rayfor(p, matrix));
      built[n] = true;
    }
    return sectors[n];
  }

  int32_t raysector(const Sector *sector, int32_t best, const Light &light, const Point &start,
                    const Point &end, int depth) {
    if (depth > RAYLIMIT)
      statusexit("(raysector) shadow line passed through more than %d sectors", RAYLIMIT);
    const double sx = std::trunc(start.rx), sy = std::trunc(start.ry), sz = std::trunc(start.rz);
    const Vec3 step{double(end.x) - sx, double(end.y) - sy, double(end.z) - sz};
    for (const RayPoly &p : polysof(sector)) {
      Point h;
      if (!crossing(p.placed, {sx, sy, sz}, step, SHADOWREACH, h) || !inside(p, h)) continue;
      if (p.type == POLY_PORTAL) {
        Point at;
        at.x = light.x, at.y = light.y, at.z = light.z;
        if (p.portal && p.world.distance(at) > 0)
          best = raysector(p.portal, best, light, start, end, depth + 1);
      } else if (blocksray(p.type)) {
        const int64_t dx = int64_t(h.x) - int64_t(sx), dy = int64_t(h.y) - int64_t(sy),
                      dz = int64_t(h.z) - int64_t(sz);
        const int64_t q = dx * dx + dy * dy + dz * dz;
        if (q < best) best = static_cast<int32_t>(q);
      }
    }
    return best;
  }

  const SectorIndex &index;
  Matrix matrix;
  std::vector<std::vector<RayPoly>> sectors;
  std::vector<bool> built;
};

struct LightJob {
  const Light *light = nullptr;
  const Sector *home = nullptr;  // the sector holding the light; null: lights nothing
  std::vector<Poly *> visits;    // in lightsector's order
};

// One pass of a light over a poly, node by node as lightsector goes. With
// firstonly, stops at the first node reached and writes nothing. Returns
// whether a node was reached.
bool pass(Poly *poly, const LightJob &job, RayFrame *frame, bool shadows, bool firstonly) {
  const Light &light = *job.light;
  const LightFrame f = lightframe(poly, light);
  Point start;
  start.x = light.x, start.y = light.y, start.z = light.z;
  start.rx = f.lx, start.ry = f.ly, start.rz = f.lz;
  bool reached = false;
  for (int i = 0; i < poly->gridv; i++) {
    const int32_t py = nodey(poly, i);
    for (int j = 0; j < poly->gridu; j++) {
      const int32_t px = nodex(poly, j);
      const int32_t d = lightdistance(f, px, py);
      // Out of range the node gets nothing whatever the shadow line says.
      if (d > light.distance) continue;
      if (shadows) {
        Point end;
        end.x = px, end.y = py, end.z = 0;
        if (shadowed(frame->hit(job.home, light, start, end), d)) continue;
      }
      reached = true;
      if (firstonly) return true;
      const NodeLight add = nodelight(light, d);
      const size_t k = size_t(i) * poly->gridu + j;
      poly->lightmap[k] = static_cast<uint8_t>(poly->lightmap[k] + add.intensity);
      poly->lmr[k] = static_cast<uint8_t>(poly->lmr[k] + add.r);
      poly->lmg[k] = static_cast<uint8_t>(poly->lmg[k] + add.g);
      poly->lmb[k] = static_cast<uint8_t>(poly->lmb[k] + add.b);
    }
  }
  return reached;
}

// lightsector's walk: every lit poly of the sector in order, and behind each
// reached portal, at once, the sector it leads to.
void trace(LightJob &job, const Sector *sector, std::vector<const Sector *> &active,
           const SectorIndex &index, bool shadows) {
  active.push_back(sector);
  for (Poly *poly = sector->polys; poly; poly = poly->next) {
    if (!hasframe(poly) || !takeslight(poly)) continue;
    job.visits.push_back(poly);
    if (poly->type != POLY_PORTAL || !poly->portal || !infront(poly, *job.light)) continue;
    if (std::find(active.begin(), active.end(), poly->portal) != active.end()) continue;
    Matrix m{};
    polyframe(poly, m);
    RayFrame frame(index, m);
    if (pass(poly, job, &frame, shadows, true)) trace(job, poly->portal, active, index, shadows);
  }
  active.pop_back();
}

// A poly and the lights that pass over it, in the one-thread order.
struct PolyJob {
  Poly *poly;
  std::vector<const LightJob *> lights;
  double cost;
};

void fill(PolyJob &job, const SectorIndex &index, bool shadows, int32_t ambience) {
  Poly *poly = job.poly;
  Matrix m{};
  polyframe(poly, m);
  RayFrame frame(index, m);
  for (const LightJob *light : job.lights) {
    if (!poly->lightmap) allocatemaps(poly, ambience);
    if (!infront(poly, *light->light)) continue;
    const bool reached = pass(poly, *light, &frame, shadows, false);
    clampmaps(poly);
    if (reached) poly->relight = 1;
  }
}

// Runs work(k) for k = 0..count-1 on the threads; the first ending thrown
// stops the others and is thrown again here. poll runs on this thread
// whenever a piece of work ends, and at the end.
template <typename Work, typename Poll>
void parallel(int threads, int count, Work work, Poll poll) {
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  int running = threads;
  std::exception_ptr failure;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++)
    pool.emplace_back([&] {
      try {
        for (int k; !stop && (k = next++) < count;) {
          work(k);
          changed.notify_one();
        }
      } catch (...) {
        const std::lock_guard<std::mutex> hold(lock);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
      const std::lock_guard<std::mutex> hold(lock);
      running--;
      changed.notify_one();
    });
  {
    std::unique_lock<std::mutex> hold(lock);
    while (running > 0) {
      changed.wait_for(hold, std::chrono::milliseconds(100));
      hold.unlock();
      poll();
      hold.lock();
    }
  }
  for (std::thread &t : pool) t.join();
  poll();
  if (failure) std::rethrow_exception(failure);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int everycore() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

LightTimes compilelights(const LightCompiler &how) {
  LightTimes times;
  if (!model.curworld || !model.curworld->sectors) return times;
  const auto begin = std::chrono::steady_clock::now();
  const int threads = std::max(1, how.threads > 0 ? how.threads : everycore());
  const bool shadows = settings.calctruelight != 0;
  const int32_t ambience = settings.ambience;
  const SectorIndex index;

  const int n = model.lightcount;
  std::vector<LightJob> lights(n);
  for (int i = 0; i < n; i++) {
    lights[i].light = &model.lights[i];
    Point p;
    p.x = lights[i].light->x, p.y = lights[i].light->y, p.z = lights[i].light->z;
    if (lights[i].light->distance > 0) lights[i].home = insector(p, model.curworld);
  }

  double lastreport = 0;
  const auto report = [&](const char *phase, int done, int total, bool last) {
    const double now = since(begin);
    if (!how.onprogress || (!last && now - lastreport < how.interval)) return;
    lastreport = now;
    how.onprogress({phase, done, total, now});
  };

  std::vector<std::atomic<bool>> started(n);
  std::atomic<int> traced{0};
  int shown = 0;
  parallel(
      threads, n,
      [&](int i) {
        started[i] = true;
        std::vector<const Sector *> active;
        if (lights[i].home) trace(lights[i], lights[i].home, active, index, shadows);
        traced++;
      },
      [&] {
        while (shown < n && started[shown]) {
          if (how.onlight) how.onlight(shown);
          shown++;
        }
        report("tracing", traced, n, false);
      });
  report("tracing", n, n, true);
  times.trace = since(begin);

  // Each poly's passes in light order; polys in world order first, then the
  // dearest first so that no thread is left with a long one at the end.
  std::unordered_map<const Poly *, int> slot;
  std::vector<PolyJob> polys;
  for (const LightJob &light : lights)
    for (Poly *poly : light.visits) {
      auto [it, fresh] = slot.try_emplace(poly, static_cast<int>(polys.size()));
      if (fresh) polys.push_back({poly, {}, 0});
      polys[it->second].lights.push_back(&light);
      times.passes++;
    }
  for (PolyJob &job : polys)
    job.cost = double(job.lights.size()) * job.poly->gridu * job.poly->gridv;
  std::stable_sort(polys.begin(), polys.end(),
                   [](const PolyJob &x, const PolyJob &y) { return x.cost > y.cost; });

  const auto mapsbegin = std::chrono::steady_clock::now();
  std::atomic<int> filled{0};
  const int total = static_cast<int>(polys.size());
  parallel(
      threads, total,
      [&](int k) {
        fill(polys[k], index, shadows, ambience);
        filled++;
      },
      [&] { report("maps", filled, total, false); });
  report("maps", total, total, true);
  times.maps = since(mapsbegin);
  return times;
}
