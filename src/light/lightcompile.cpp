#include "light/lightcompile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/saturate.h"
#include "core/settings.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "light/lightmap.h"

namespace {

bool hasframe(const Poly *poly) { return poly->points && poly->count > 0 && poly->points[0]; }

// A poly moved into a light frame as the shadow line sees it: its plane in
// the frame (placedplane of its transformed corners), the edge planes of its
// outline there, and its world plane for portals.
struct RayPoly {
  Plane placed, world;
  int32_t type;
  const Sector *portal;
  int portalslot = -1;  // the frame's slot of the portal's sector, once a line went through
  std::vector<Plane> edges;  // none: the outline test passes every point
  // The light's signed distance from the placed plane: the same for every
  // node of a pass, so it is worked out once per light.
  double from = 0;
  bool missed = false;  // no line of the pass can cross the plane within its reach
  int pass = -1;
};

// transformpoly and placedplane on a copy of the poly's corners and plane, so
// the world is never written, and the edge planes insideplaced would make for
// every test. Only fields no thread writes while lighting are read: another
// thread may be filling this very poly's maps.
RayPoly rayfor(const Poly *poly, const Matrix &matrix) {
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
  RayPoly r;
  r.placed = planeof(copy);
  r.world = planeof(*poly);
  r.type = poly->type;
  r.portal = poly->portal;
  r.edges = placededges(&copy);
  return r;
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
// the shadow lines reach them: it holds only the sectors its lines reached,
// so a frame costs what its light reaches, not what the world holds.
class RayFrame {
 public:
  explicit RayFrame(const Matrix &matrix) : matrix(matrix) {}

  // hitpolyrot: the squared distance from the light to the nearest solid poly
  // the line toward the node meets within twice its length; NOHIT if none.
  // A pass's lines all start at the light (in the frame) and end at nodes in
  // the rectangle x0..x1, y0..y1 of the plane z = 0.
  void beginpass(const Point &lightrot, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    fromx = std::trunc(lightrot.rx), fromy = std::trunc(lightrot.ry);
    fromz = std::trunc(lightrot.rz);
    corners[0] = {double(x0), double(y0)}, corners[1] = {double(x1), double(y0)};
    corners[2] = {double(x0), double(y1)}, corners[3] = {double(x1), double(y1)};
    passes++;
  }

  int32_t hit(const Sector *home, const Light &light, const Point &lightrot, const Point &node) {
    if (home != lasthome) lasthome = home, homeslot = slotof(home);
    return raysector(homeslot, NOHIT, light, lightrot, node, 1);
  }

 private:
  // A line toward node q crosses the plane within its reach when the start's
  // distance from and the distance at twice the line, from + 2 (n . (q - s)),
  // differ in sign (or the latter is 0). That distance is affine in q, so over
  // the pass's rectangle of nodes it is extreme at the corners: when every
  // corner keeps the start's sign with room to spare for rounding, no node's
  // line crosses and the plane is passed over for the whole pass. The start
  // on the plane crosses nothing either.
  void prime(RayPoly &p) const {
    p.pass = passes;
    p.from = p.placed.distance(fromx, fromy, fromz);
    p.missed = p.from == 0;
    if (p.missed) return;
    bool allsame = true;
    for (const auto &c : corners) {
      const double step =
          p.placed.a * (c[0] - fromx) + p.placed.b * (c[1] - fromy) + p.placed.c * (0 - fromz);
      const double far = p.from + SHADOWREACH * step;
      const double room = 1e-6 * (std::fabs(p.from) + SHADOWREACH * std::fabs(step)) + 1e-6;
      if (!(p.from > 0 ? far > room : far < -room)) allsame = false;
    }
    p.missed = allsame;
  }

  // The sector's slot, its polys moved into the frame the first time.
  int slotof(const Sector *sector) {
    const auto [at, fresh] = slots.try_emplace(sector, static_cast<int>(sectors.size()));
    if (fresh) {
      std::vector<RayPoly> &polys = sectors.emplace_back();
      for (const Poly *p = sector->polys; p; p = p->next) polys.push_back(rayfor(p, matrix));
    }
    return at->second;
  }

  int32_t raysector(int slot, int32_t best, const Light &light, const Point &start,
                    const Point &end, int depth) {
    if (depth > RAYLIMIT)
      statusexit("(raysector) shadow line passed through more than %d sectors", RAYLIMIT);
    const double sx = std::trunc(start.rx), sy = std::trunc(start.ry), sz = std::trunc(start.rz);
    const Vec3 step{double(end.x) - sx, double(end.y) - sy, double(end.z) - sz};
    for (RayPoly &p : sectors[slot]) {
      // crossing(p.placed, (sx, sy, sz), step, SHADOWREACH), with the start's
      // distance from the plane and whether any line can cross it kept from
      // the pass's first line.
      if (p.pass != passes) prime(p);
      if (p.missed) continue;
      const double towards = p.placed.a * step.x + p.placed.b * step.y + p.placed.c * step.z;
      if (towards == 0 || p.from == 0) continue;
      const double t = -p.from / towards;
      if (t < 0 || t > SHADOWREACH) continue;
      Point h;
      h.x = saturatedint(sx + t * step.x);
      h.y = saturatedint(sy + t * step.y);
      h.z = saturatedint(sz + t * step.z);
      if (!inside(p, h)) continue;
      if (p.type == POLY_PORTAL) {
        Point at;
        at.x = light.x, at.y = light.y, at.z = light.z;
        if (p.portal && p.world.distance(at) > 0) {
          if (p.portalslot < 0) p.portalslot = slotof(p.portal);
          best = raysector(p.portalslot, best, light, start, end, depth + 1);
        }
      } else if (blocksray(p.type)) {
        const int64_t dx = int64_t(h.x) - int64_t(sx), dy = int64_t(h.y) - int64_t(sy),
                      dz = int64_t(h.z) - int64_t(sz);
        const int64_t q = dx * dx + dy * dy + dz * dz;
        if (q < best) best = static_cast<int32_t>(q);
      }
    }
    return best;
  }

  Matrix matrix;
  // A deque, so that a sector reached while another's polys are walked
  // leaves those polys where they are.
  std::deque<std::vector<RayPoly>> sectors;
  std::unordered_map<const Sector *, int> slots;
  const Sector *lasthome = nullptr;
  int homeslot = -1;
  double fromx = 0, fromy = 0, fromz = 0;  // the current pass's light, truncated
  std::array<std::array<double, 2>, 4> corners{};  // and its rectangle of nodes
  int passes = 0;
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
  if (shadows) {
    const int32_t xa = nodex(poly, 0), xb = nodex(poly, poly->gridu - 1);
    const int32_t ya = nodey(poly, 0), yb = nodey(poly, poly->gridv - 1);
    frame->beginpass(start, std::min(xa, xb), std::max(xa, xb), std::min(ya, yb),
                     std::max(ya, yb));
  }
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
           bool shadows) {
  active.push_back(sector);
  for (Poly *poly = sector->polys; poly; poly = poly->next) {
    if (!hasframe(poly) || !takeslight(poly)) continue;
    job.visits.push_back(poly);
    if (poly->type != POLY_PORTAL || !poly->portal || !infront(poly, *job.light)) continue;
    if (std::find(active.begin(), active.end(), poly->portal) != active.end()) continue;
    Matrix m{};
    polyframe(poly, m);
    RayFrame frame(m);
    if (pass(poly, job, &frame, shadows, true)) trace(job, poly->portal, active, shadows);
  }
  active.pop_back();
}

// A poly and the lights that pass over it, in the one-thread order.
struct PolyJob {
  Poly *poly;
  std::vector<const LightJob *> lights;
  double cost;
};

void fill(PolyJob &job, bool shadows, int32_t ambience) {
  Poly *poly = job.poly;
  Matrix m{};
  polyframe(poly, m);
  RayFrame frame(m);
  for (const LightJob *light : job.lights) {
    if (!poly->lightmap) allocatemaps(poly, ambience);
    if (!infront(poly, *light->light)) continue;
    const bool reached = pass(poly, *light, &frame, shadows, false);
    clampmaps(poly);
    if (reached) poly->relight = 1;
  }
}

// The compiler's threads: made once, so that they start while the calling
// thread begins the first phase, and kept for the second. Each phase runs
// work(k) for k = 0..count-1 on whichever threads are ready, the calling
// thread one of them; a thread that wakes after a phase's work is all taken
// finds nothing and waits again. The first ending thrown stops the phase and
// is thrown again on the calling thread.
class Pool {
 public:
  explicit Pool(int threads) {
    for (int t = 1; t < threads; t++) workers.emplace_back([this] { serve(); });
  }
  ~Pool() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      quitting = true;
    }
    wake.notify_all();
    for (std::thread &t : workers) t.join();
  }
  Pool(const Pool &) = delete;
  Pool &operator=(const Pool &) = delete;

  // poll runs on the calling thread after each piece of work it did, and at the end.
  void run(int count, const std::function<void(int)> &work, const std::function<void()> &poll) {
    auto phase = std::make_shared<Phase>(count, work);
    {
      const std::lock_guard<std::mutex> hold(lock);
      current = phase;
    }
    wake.notify_all();
    take(*phase, &poll);
    {
      std::unique_lock<std::mutex> hold(lock);
      finished.wait(hold, [&] { return phase->active == 0; });
      current.reset();
    }
    poll();
    if (phase->failure) std::rethrow_exception(phase->failure);
  }

 private:
  struct Phase {
    Phase(int count, const std::function<void(int)> &work) : count(count), work(work) {}
    const int count;
    const std::function<void(int)> &work;
    std::atomic<int> next{0};
    std::atomic<int> active{0};  // threads inside take()
    std::atomic<bool> stop{false};
    std::exception_ptr failure;  // under the pool's lock
  };

  void take(Phase &phase, const std::function<void()> *poll) {
    phase.active++;
    try {
      for (int k; !phase.stop && (k = phase.next++) < phase.count;) {
        phase.work(k);
        if (poll) (*poll)();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      if (!phase.failure) phase.failure = std::current_exception();
      phase.stop = true;
    }
    if (--phase.active == 0) {
      const std::lock_guard<std::mutex> hold(lock);
      finished.notify_all();
    }
  }

  void serve() {
    std::shared_ptr<Phase> last;
    for (;;) {
      std::shared_ptr<Phase> phase;
      {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [&] { return quitting || (current && current != last); });
        if (quitting) return;
        phase = last = current;
      }
      take(*phase, nullptr);
    }
  }

  std::vector<std::thread> workers;
  std::mutex lock;
  std::condition_variable wake, finished;
  std::shared_ptr<Phase> current;
  bool quitting = false;
};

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
    // Work done within the first interval is not reported at all.
    if (!how.onprogress) return;
    const double now = since(begin);
    if (now - lastreport < how.interval && (!last || lastreport == 0)) return;
    lastreport = now;
    how.onprogress({phase, done, total, now});
  };

  std::vector<std::atomic<bool>> started(n);
  std::atomic<int> traced{0};
  int shown = 0;
  Pool pool(threads);
  pool.run(
      n,
      [&](int i) {
        started[i] = true;
        std::vector<const Sector *> active;
        if (lights[i].home) trace(lights[i], lights[i].home, active, shadows);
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
  pool.run(
      total,
      [&](int k) {
        fill(polys[k], shadows, ambience);
        filled++;
      },
      [&] { report("maps", filled, total, false); });
  report("maps", total, total, true);
  times.maps = since(mapsbegin);
  return times;
}
