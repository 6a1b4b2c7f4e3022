// ostrel-tool light: lights a world headless with the engine's light compiler
// and writes its compiled light file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/world.h"
#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "light/lightmap.h"
#include "light/lightstep.h"
#include "platform/workers.h"
#include "tool/tool.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool light WORLD [--shadows] [--threads N] [--plain] [--ambience N] "
    "[--repeat N] [-o FILE]\n";

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// Accepts a decimal number only if the whole text is used up and it lies within lo and hi, both
// included; "12x" and an empty text fail. On failure out keeps its old value. A number too big for
// long comes back from strtol as the largest long, which the range test refuses.
bool number(const char *text, int lo, int hi, int &out) {
  char *end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

struct Options {
  std::string world, output;
  bool shadows = false;
  bool plain = false;  // lightsector light after light, the order the compiler keeps
  // Zero can only be the default, since the option itself accepts nothing below 1.
  int threads = 0;     // 0: one per CPU this process may run on
  int ambience = 5;
  int repeat = 1;  // lightings to time; the maps of the last are written
};

// 0: parsed; otherwise the exit status.
int parse(int argc, char **argv, Options &o) {
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    // An option that needs a value but stands last matches no branch and, beginning with a dash,
    // cannot be the world either, so it ends in the usage text.
    const bool hasvalue = i + 1 < argc;
    if (a == "--shadows") {
      o.shadows = true;
    } else if (a == "--plain") {
      o.plain = true;
    } else if (a == "--threads" && hasvalue) {
      if (!number(argv[++i], 1, 1024, o.threads)) {
        std::fprintf(stderr, "ostrel-tool light: --threads wants 1 to 1024, not %s\n", argv[i]);
        return 2;
      }
    } else if (a == "--ambience" && hasvalue) {
      if (!number(argv[++i], 0, 127, o.ambience)) {
        std::fprintf(stderr, "ostrel-tool light: --ambience wants 0 to 127, not %s\n", argv[i]);
        return 2;
      }
    } else if (a == "--repeat" && hasvalue) {
      if (!number(argv[++i], 1, 1000, o.repeat)) {
        std::fprintf(stderr, "ostrel-tool light: --repeat wants 1 to 1000, not %s\n", argv[i]);
        return 2;
      }
    } else if (a == "-o" && hasvalue) {
      o.output = argv[++i];
    } else if (o.world.empty() && !a.empty() && a[0] != '-') {
      o.world = a;
    } else {
      return std::fputs(USAGE, stderr), 2;
    }
  }
  if (o.world.empty()) return std::fputs(USAGE, stderr), 2;
  // The default name is filled in before the comparison, so the check covers both a derived name
  // and one given with -o.
  if (o.output.empty()) o.output = almnamefor(o.world);
  if (samefile(o.world, o.output)) {
    std::fprintf(stderr,
                 "ostrel-tool light: the light file %s would be the world file %s itself; "
                 "name another with -o, or give the world a name that does not end in .alm\n",
                 o.output.c_str(), o.world.c_str());
    return 1;
  }
  if (o.plain && o.threads > 1) {
    std::fprintf(stderr, "ostrel-tool light: --plain runs on one thread\n");
    return 2;
  }
  return 0;
}

// Every light into the maps once, as asked.
LightTimes lightonce(const Options &o, int used) {
  // Stays at its defaults in plain order, which is why toollight leaves out the trace and maps
  // lines then.
  LightTimes times;
  if (o.plain) {
    const Clock::time_point lit = Clock::now();
    double shown = 0;
    lightallsectors([&](int light) {
      const double now = seconds(lit);
      // Prints at most about once a second: calls at 0.4, 1.1, 1.9 and 2.2 s print at 1.1 and 2.2.
      if (now - shown < 1.0) return;
      shown = now;
      std::fprintf(stderr, "light %d of %d, %.1f s\n", light + 1, model.lightcount, now);
    });
    return times;
  }
  LightCompiler how;
  how.threads = used;
  how.onprogress = [](const LightProgress &p) {
    std::fprintf(stderr, "%s: %s %d of %d, %.1f s\n", p.phase,
                 std::strcmp(p.phase, "tracing") == 0 ? "light" : "poly", p.done, p.total,
                 p.elapsed);
  };
  return compilelights(how);
}

// The world as before lighting: no maps, nothing to rebuild.
void unlight() {
  // Used between repeated lightings, so that a run does not start with the maps of the one before.
  for (Sector *s = model.curworld->sectors; s; s = s->next)
    for (Poly *p = s->polys; p; p = p->next) {
      freemaps(p);
      p->relight = 0;
    }
}

}  // namespace

std::string almnamefor(const std::string &world) { return lightfilefor(world); }

int toollight(int argc, char **argv) {
  Options o;
  if (const int status = parse(argc, argv, o)) return status;

  const Clock::time_point start = Clock::now();
  return withworld(o.world.c_str(), [&]() {
    // These are set inside the body because loadandrun calls resetsettings before it loads the
    // world.
    settings.ambience = o.ambience;
    settings.calctruelight = o.shadows ? 1 : 0;
    // The clock started before withworld, so this figure includes platform start-up and world
    // preparation as well as reading the file.
    const double load = seconds(start);

    const int used = o.plain ? 1 : (o.threads > 0 ? o.threads : platform::usablecores());
    std::vector<double> runs;
    LightTimes times;
    for (int r = 0; r < o.repeat; r++) {
      // Clearing happens before the run's clock starts, so its cost stays out of the lighting
      // time.
      if (r > 0) unlight();
      const Clock::time_point lit = Clock::now();
      times = lightonce(o, used);
      runs.push_back(seconds(lit));
    }
    // Taken before the sort below reorders runs, so it belongs to the last lighting, the same one
    // that times describes.
    const double lighting = runs.back();

    const Clock::time_point written = Clock::now();
    if (!writelightfile(o.output.c_str())) {
      std::printf("Cannot save alm file!!!\n");
      std::fprintf(stderr, "ostrel-tool light: cannot write %s\n", o.output.c_str());
      return 1;
    }
    const double write = seconds(written);
    const auto size = std::filesystem::file_size(o.output);

    std::printf("lit %s: %d lights, shadows %s, %d thread%s%s\n", o.world.c_str(), model.lightcount,
                o.shadows ? "on" : "off", used, used == 1 ? "" : "s",
                o.plain ? " (plain order)" : "");
    std::printf("load     %8.3f s\n", load);
    std::printf("lighting %8.3f s\n", lighting);
    if (o.repeat > 1) {
      std::sort(runs.begin(), runs.end());
      // With an even number of runs this is the upper of the two middle values: for 4 runs, index
      // 2, the third fastest.
      std::printf("  of %d runs: best %.4f s, median %.4f s\n", o.repeat, runs.front(),
                  runs[runs.size() / 2]);
    }
    if (!o.plain) {
      std::printf("  trace  %8.3f s   (the lights' paths through the portals)\n", times.trace);
      std::printf("  maps   %8.3f s   (%d poly passes)\n", times.maps, times.passes);
    }
    std::printf("write    %8.3f s\n", write);
    // Counts every repeat, so it can far exceed the sum of the lines above: three lightings of 2 s
    // show 2 s as lighting but add 6 s here.
    std::printf("total    %8.3f s\n", seconds(start));
    std::printf("wrote %s (%ju bytes)\n", o.output.c_str(), static_cast<uintmax_t>(size));
    return 0;
  });
}
