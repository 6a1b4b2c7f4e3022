#include "light/lightcompile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/saturate.h"
#include "core/settings.h"
#include "core/sight.h"
#include "core/statusexit.h"
#include "light/lightmap.h"
#include "platform/workers.h"

namespace {

struct LightJob {
  const Light *light = nullptr;
  const Sector *home = nullptr;  // the sector holding the light, where its shadow lines start
  std::vector<Poly *> visits;    // in lightsector's order
};

// One pass of a light over a poly, node by node as lightsector goes. With
// firstonly, stops at the first node reached and writes nothing. Returns
// whether a node was reached.
bool pass(Poly *poly, const LightJob &job, ShadowFrame *frame, bool shadows, bool firstonly) {
  const Light &light = *job.light;
  const LightFrame f = lightframe(poly, light);
  Point start = positionof(light);
  start.rx = f.lx, start.ry = f.ly, start.rz = f.lz;
  if (shadows && !job.home && poly->gridu > 0 && poly->gridv > 0)
    statusexit("(hitpolyrot) collision test had no sector");
  if (shadows) {
    const int32_t xa = nodex(poly, 0), xb = nodex(poly, poly->gridu - 1);
    const int32_t ya = nodey(poly, 0), yb = nodey(poly, poly->gridv - 1);
    frame->beginpass(start, xa, xb, ya, yb, 0);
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
        if (shadowed(frame->hit(job.home, start, end), d)) continue;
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
void trace(LightJob &job, const Sector *sector, std::vector<const Sector *> &active, bool shadows) {
  active.push_back(sector);
  for (Poly *poly = sector->polys; poly; poly = poly->next) {
    if (!hasframe(poly) || !takeslight(poly)) continue;
    job.visits.push_back(poly);
    if (poly->type != POLY_PORTAL || !poly->portal || !infront(poly, *job.light)) continue;
    if (std::find(active.begin(), active.end(), poly->portal) != active.end()) continue;
    Matrix m{};
    polyframe(poly, m);
    ShadowFrame frame(m);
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
  ShadowFrame frame(m);
  for (const LightJob *light : job.lights) {
    if (!poly->lightmap) allocatemaps(poly, ambience);
    if (!infront(poly, *light->light)) continue;
    const bool reached = pass(poly, *light, &frame, shadows, false);
    clampmaps(poly);
    if (reached) poly->relight = 1;
  }
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

LightTimes compilelights(const LightCompiler &how) {
  LightTimes times;
  if (!model.curworld || !model.curworld->sectors) return times;
  const auto begin = std::chrono::steady_clock::now();
  const int threads = std::max(1, how.threads > 0 ? how.threads : platform::usablecores());
  const bool shadows = settings.calctruelight != 0;
  const int32_t ambience = settings.ambience;

  const int n = model.lightcount;
  std::vector<LightJob> lights(n);
  for (int i = 0; i < n; i++) {
    lights[i].light = &model.lights[i];
    if (lights[i].light->distance > 0)
      lights[i].home = insector(positionof(*lights[i].light), model.curworld);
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
  // Each phase's pieces go to the calling thread and threads - 1 of the pool;
  // the first ending thrown stops the phase and is thrown again here.
  platform::runpieces(
      threads, n,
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
  platform::runpieces(
      threads, total,
      [&](int k) {
        fill(polys[k], shadows, ambience);
        filled++;
      },
      [&] { report("maps", filled, total, false); });
  report("maps", total, total, true);
  times.maps = since(mapsbegin);
  return times;
}

void lightsector(int light, Sector *sector) {
  if (!sector || light < 0 || light >= model.lightcount) return;
  if (model.lights[light].distance <= 0) return;
  const bool shadows = settings.calctruelight != 0;
  LightJob job;
  job.light = &model.lights[light];
  if (shadows) job.home = insector(positionof(*job.light), model.curworld);
  std::vector<const Sector *> active;
  trace(job, sector, active, shadows);
  for (Poly *poly : job.visits) {
    PolyJob one{poly, {&job}, 0};
    fill(one, shadows, settings.ambience);
  }
}
