// ostrel-tool editorbench: how long the editor takes on a world: a redraw of
// every window, a turn of the editor loop with nothing changed (the history's
// comparison included), and an undo, each as median, 95th percentile and
// worst over many runs. Headless, on the drawing threads asked for.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sectorgrid.h"
#include "core/statusexit.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/sectors.h"
#include "platform/headless.h"
#include "tool/frame.h"
#include "tool/timing.h"
#include "tool/tool.h"
#include "video/video.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool editorbench WORLD [--frames N] [--assets DIR] [--threads N]\n";

using Clock = BenchClock;

double ms(Clock::time_point from) { return millisecondssince(from); }

void print(const char *what, const Figures &f) {
  std::printf("  %-44s median %8.3f ms   p95 %8.3f ms   worst %8.3f ms\n", what, f.median, f.p95,
              f.worst);
}

// The pointer over no window for every frame asked for.
void idle(int frames) {
  std::vector<platform::headless::InputFrame> script(static_cast<size_t>(frames),
                                                     platform::headless::InputFrame{});
  for (auto &f : script) f.x = 636, f.y = 470;
  platform::headless::playscript(std::move(script));
}

}  // namespace

int tooleditorbench(int argc, char **argv) {
  std::string world, assets;
  int frames = 200, threads = 1;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool hasvalue = i + 1 < argc;
    if (a == "--frames" && hasvalue && std::sscanf(argv[i + 1], "%d", &frames) == 1 && frames > 0)
      i++;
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
    prepareworldframe(world, 640, 480, threads);
    forgetsectorgrid();  // the editor changes the sectors; it scans them
    int sectors = 0, polys = 0;
    for (const Sector *s = model.curworld->sectors; s; s = s->next, sectors++)
      for (const Poly *list : {s->polys, s->bounds})
        for (const Poly *p = list; p; p = p->next) polys++;
    std::printf("world %s: %d sectors, %d polys; %d runs each, %d drawing threads\n", world.c_str(),
                sectors, polys, frames, threads);
    starteditor();
    idle(3);
    for (int i = 0; i < 3; i++) editorframe();

    std::vector<double> redraw, turn, check, undos;
    for (int i = 0; i < frames; i++) {
      dirtyall();
      const Clock::time_point t = Clock::now();
      drawallwindows();
      redraw.push_back(ms(t));
    }
    idle(frames + 2);
    for (int i = 0; i < frames; i++) {
      const Clock::time_point t = Clock::now();
      editorframe();
      turn.push_back(ms(t));
    }
    for (int i = 0; i < frames; i++) {
      const Clock::time_point t = Clock::now();
      commitchanges();
      check.push_back(ms(t));
    }
    // An undo of one sector moved: the move kept as a step, then undone.
    for (int i = 0; i < frames; i++) {
      movesector(model.cursector, 200, 0, 0);
      commitchanges();
      const Clock::time_point t = Clock::now();
      undo();
      undos.push_back(ms(t));
    }
    // What the redraw drew, to compare pictures across changes to the drawing.
    dirtyall();
    drawallwindows();
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t y = 0; y < frameview.frameheight; y++)
      for (uint32_t x = 0; x < frameview.framewidth; x++)
        hash = (hash ^ video.frame[frameview.rowoffset[y] + x]) * 1099511628211ull;
    std::printf("  frame hash %016llx\n", static_cast<unsigned long long>(hash));
    print("redraw of every window (all dirty)", figures(redraw));
    print("editor turn, nothing changed", figures(turn));
    print("history comparison, nothing changed", figures(check));
    print("undo of a sector moved", figures(undos));
    reseteditor();
  } catch (const StatusExit &e) {
    return reportending(&e, nullptr);
  } catch (const SyntaxAbort &e) {
    return reportending(nullptr, &e);
  }
  return 0;
}
