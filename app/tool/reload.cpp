// ostrel-tool reload: how long the live authoring loop (the viewer's
// "watch") takes to load a world again and show it, and whether memory holds
// over many reloads. Each round is what the viewer does when the world file
// changed: the whole reload (load, link, scripts, lighting on the spot with
// shadows), then one frame drawn.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "script/compiler.h"
#include "tool/frame.h"
#include "tool/timing.h"
#include "tool/tool.h"
#include "viewer/watch.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool reload WORLD [--count N] [--size WxH] [--assets DIR] [--threads N]\n";

using Clock = BenchClock;

// The process's resident memory in kilobytes.
long residentkb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Bytes the program holds on the heap: what a leak would make grow, apart
// from the allocator's own keeping of freed memory that resident memory shows.
long heapkb() { return long(mallinfo2().uordblks / 1024); }

}  // namespace

int toolreload(int argc, char **argv) {
  std::string world, assets;
  int count = 100, width = 320, height = 240, threads = 0;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool hasvalue = i + 1 < argc;
    if (a == "--count" && hasvalue && std::sscanf(argv[i + 1], "%d", &count) == 1 && count > 0) i++;
    else if (a == "--size" && hasvalue && parsesize(argv[i + 1], width, height)) i++;
    else if (a == "--assets" && hasvalue) assets = argv[++i];
    else if (a == "--threads" && hasvalue && std::sscanf(argv[i + 1], "%d", &threads) == 1 &&
             threads >= 0)
      i++;
    else if (world.empty() && a[0] != '-') world = a;
    else return std::fputs(USAGE, stderr), 2;
  }
  if (world.empty()) return std::fputs(USAGE, stderr), 2;
  world = std::filesystem::absolute(world).string();
  if (!enterassets(assets)) return 1;
  try {
    prepareworldframe(world, width, height, threads);
    setworldpath(world);
    settings.dolight = 1;
    settings.loadlight = 0;
    settings.calctruelight = 1;
    registerbuiltins();
    watch.tell = false;
    compilescriptuses(world.c_str(), false);
    drawworldframe(false);
    const long before = residentkb(), heapbefore = heapkb();
    std::vector<double> times;
    long settled = 0, heapsettled = 0;
    std::printf("reloading %s %d times at %dx%d, lit on the spot with shadows\n", world.c_str(),
                count, width, height);
    for (int i = 0; i < count; i++) {
      const Clock::time_point start = Clock::now();
      if (!reloadworld(true)) return 1;
      drawworldframe(false);
      times.push_back(millisecondssince(start));
      if (i == std::min(count, 10) - 1) settled = residentkb(), heapsettled = heapkb();
    }
    const long after = residentkb(), heapafter = heapkb();
    const Figures f = figures(times);
    std::printf("reload and frame: median %.2f ms, p95 %.2f ms, worst %.2f ms\n", f.median, f.p95,
                f.worst);
    std::printf("resident memory: %ld kB before, %ld kB after 10 reloads, %ld kB after %d (%+ld kB "
                "since the tenth)\n",
                before, settled, after, count, after - settled);
    std::printf("heap in use: %ld kB before, %ld kB after 10 reloads, %ld kB after %d (%+ld kB "
                "since the tenth)\n",
                heapbefore, heapsettled, heapafter, count, heapafter - heapsettled);
  } catch (const StatusExit &e) {
    return reportending(&e, nullptr);
  } catch (const SyntaxAbort &e) {
    return reportending(nullptr, &e);
  }
  return reportending(nullptr, nullptr);
}
