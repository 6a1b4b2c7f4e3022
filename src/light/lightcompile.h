// The light compiler: every static light of the world into the light maps, on
// several threads, with the very maps the one-light-after-another order of
// lightsector gives.
//
// A light's path through the world (which polys it visits, in which order,
// through which portals) depends on the geometry alone, never on the maps. So
// the work is split in two:
//   1. tracing: for each light, on any thread, the list of polys it visits in
//      lightsector's order. Only portals are lit here, just far enough to learn
//      whether the light reaches through them.
//   2. maps: for each poly, on any thread, its passes in the order of the
//      lights and of their visits, each pass added node by node and clamped
//      at its end exactly as lightsector does.
// A poly's maps are touched only by its own task, so every byte comes out
// as in the one-thread order. The shadow lines of a poly are traced against
// the world's polys moved into that poly's light frame once per poly, not
// once per node.
#pragma once

#include <functional>

#include "core/world.h"

struct LightTimes {
  double trace = 0;  // seconds spent tracing the lights' paths
  double maps = 0;   // seconds spent filling the maps
  int passes = 0;    // poly passes of all lights together
};

struct LightProgress {
  const char *phase;  // "tracing" or "maps"
  int done, total;    // lights traced, or polys filled, of all
  double elapsed;     // seconds since the compiler started
};

struct LightCompiler {
  int threads = 0;  // 0: one per CPU this process may run on
  // Called on the calling thread, in light order, as each light's work starts.
  std::function<void(int light)> onlight;
  // Called on the calling thread about every interval seconds while work goes on.
  std::function<void(const LightProgress &)> onprogress;
  double interval = 1.0;
};

// Lights every light of the table into the current world's maps, with the
// settings' ambience and shadow test (calctruelight).
LightTimes compilelights(const LightCompiler &how);

// Adds light i to the maps of the sector's polys, and recurses into the
// sectors behind the portals it reaches (never into a sector the same light
// is already lighting further up), on the calling thread, by the compiler's
// own walk and passes. No sector: nothing happens.
void lightsector(int light, Sector *sector);
