// ostrel-tool bench: frames per second of a world along a fixed camera path,
// beside the cost of the plainest possible frame (every pixel textured once
// with a depth test), and the same path in the world crowded with ten times
// its sectors behind closed portals.
//
// The camera path is the one the viewer's timedemo follows (viewer/camerapath.h).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/construct.h"
#include "core/planes.h"
#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "light/lightfile.h"
#include "raster/raster.h"
#include "render/record.h"
#include "render/render.h"
#include "tool/frame.h"
#include "tool/tool.h"
#include "video/pcx.h"
#include "video/video.h"
#include "viewer/camerapath.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool bench WORLD [--size WxH] [--frames N] [--assets DIR] [--threads N] "
    "[--light FILE.alm] [--coloured]\n";
constexpr int CROWDING = 10;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

struct PathTimes {
  double frame, fill;  // seconds a frame; of it, the back end's fill of the frame list
};

// The frames of the path, cleared and drawn as the viewer does (drawworldframe),
// the fill of each frame's list (its clear included) timed apart.
PathTimes pathframe(const std::vector<ToolCamera> &stops, int frames) {
  drawworldframe(false);  // warm-up: surfaces and caches
  double fill = 0;
  const Clock::time_point start = Clock::now();
  for (int f = 0; f < frames; f++) {
    placecamera(cameraat(stops, f, frames));
    beginframe(frametarget(), true);
    render.readouts = false;
    renderview();
    const Clock::time_point walked = Clock::now();
    finishframe();
    fill += seconds(walked);
  }
  return {seconds(start) / frames, fill / frames};
}

// The floor: one pass over every pixel, a texel and a depth test each.
double floorframe(int frames) {
  const int w = int(frameview.framewidth), h = int(frameview.frameheight);
  const uint8_t *texture = pictures.texturesheet + 3 * TEXTURESIZE;
  const Clock::time_point start = Clock::now();
  for (int f = 0; f < frames; f++) {
    cleardepthbuffer();
    const uint32_t depth = 1000 + f;
    for (int y = 0; y < h; y++) {
      uint8_t *out = video.frame + frameview.rowoffset[y];
      uint32_t *z = renderbuffers.depthbuffer + frameview.rowoffset[y];
      const uint8_t *row = texture + (y & 127) * 128;
      for (int x = 0; x < w; x++)
        if (z[x] < depth) {
          z[x] = depth;
          out[x] = row[x & 127];
        }
    }
  }
  return seconds(start) / frames;
}

Point benchpoint(int x, int y, int z) {
  Point p;
  p.x = x, p.y = y, p.z = z;
  return p;
}

Poly *facetoward(Sector *s, const char *name, int type, int texture, const Point (&c)[4],
                 const Point &inside) {
  Poly *p = createpoly4(name, c[0], c[1], c[2], c[3], type, texture);
  makeplane(p);
  if (planeof(*p).distance(inside) < 0) {
    freepoly(p);
    p = createpoly4(name, c[3], c[2], c[1], c[0], type, texture);
    makeplane(p);
  }
  texturespace(p);
  addpoly(s, p);
  return p;
}

// A box sector far from the world, walls, boundaries and a portal to the next.
void crowdsector(World *world, int k, int total) {
  const std::string name = "bench crowd " + std::to_string(k);
  Sector *s = startserctor(name.c_str());
  addsector(world, s);
  const int x0 = 4000000 + (k % 100) * 4000, z0 = 4000000 + (k / 100) * 4000;
  const int x1 = x0 + 2000, z1 = z0 + 2000, y0 = -1000, y1 = 1000;
  const Point in = benchpoint(x0 + 1000, 0, z0 + 1000);
  const Point faces[6][4] = {{benchpoint(x0, y0, z0), benchpoint(x1, y0, z0),
                              benchpoint(x1, y1, z0), benchpoint(x0, y1, z0)},
                             {benchpoint(x0, y0, z1), benchpoint(x1, y0, z1),
                              benchpoint(x1, y1, z1), benchpoint(x0, y1, z1)},
                             {benchpoint(x0, y0, z0), benchpoint(x0, y1, z0),
                              benchpoint(x0, y1, z1), benchpoint(x0, y0, z1)},
                             {benchpoint(x1, y0, z0), benchpoint(x1, y1, z0),
                              benchpoint(x1, y1, z1), benchpoint(x1, y0, z1)},
                             {benchpoint(x0, y0, z0), benchpoint(x1, y0, z0),
                              benchpoint(x1, y0, z1), benchpoint(x0, y0, z1)},
                             {benchpoint(x0, y1, z0), benchpoint(x1, y1, z0),
                              benchpoint(x1, y1, z1), benchpoint(x0, y1, z1)}};
  for (const auto &f : faces) facetoward(s, "sectorboundary", 1, 0, f, in);
  for (const auto &f : faces) facetoward(s, "wall", 1, 3, f, in);
  const std::string next = "bench crowd " + std::to_string((k + 1) % total);
  const Point door[4] = {benchpoint(x0 + 700, -300, z1 - 1), benchpoint(x1 - 700, -300, z1 - 1),
                         benchpoint(x1 - 700, 300, z1 - 1), benchpoint(x0 + 700, 300, z1 - 1)};
  facetoward(s, next.c_str(), POLY_PORTAL, 0, door, in);
}

// Ten times the world's sectors: the added ones chained by portals, and each
// original sector given a portal to them in its ceiling, facing out, so it is
// never entered from inside.
void crowdworld() {
  World *world = model.curworld;
  int originals = 0;
  for (Sector *s = world->sectors; s; s = s->next) originals++;
  const int added = originals * (CROWDING - 1);
  Sector *const firstoriginal = world->sectors, *const lastoriginal = world->sectorstail;
  for (int k = 0; k < added; k++) crowdsector(world, k, added);
  // The added sectors go first in the list, so a scan for the viewer's
  // sector would pass over all of them every frame; the grid is made again
  // for the crowded world, as start-up makes it for the world it runs.
  Sector *const firstadded = lastoriginal->next;
  world->sectors = firstadded;
  world->sectorstail->next = firstoriginal;
  world->sectorstail = lastoriginal;
  lastoriginal->next = nullptr;
  gridsectors(world);
  Sector *s = firstoriginal;
  for (int k = 0; k < originals; k++, s = s->next) {
    int minx = 0, miny = 0, minz = 0, maxx = 0, maxz = 0;
    bool first = true;
    for (Poly *p = s->polys; p; p = p->next)
      for (int i = 0; i < p->count; i++) {
        const Point *q = p->points[i];
        if (!q) continue;
        if (first || q->x < minx) minx = q->x;
        if (first || q->y < miny) miny = q->y;
        if (first || q->z < minz) minz = q->z;
        if (first || q->x > maxx) maxx = q->x;
        if (first || q->z > maxz) maxz = q->z;
        first = false;
      }
    const int cx = (minx + maxx) / 2, cz = (minz + maxz) / 2;
    const Point hatch[4] = {
        benchpoint(cx - 100, miny, cz - 100), benchpoint(cx + 100, miny, cz - 100),
        benchpoint(cx + 100, miny, cz + 100), benchpoint(cx - 100, miny, cz + 100)};
    const std::string to = "bench crowd " + std::to_string(k % added);
    facetoward(s, to.c_str(), POLY_PORTAL, 0, hatch, benchpoint(cx, miny - 1000, cz));
  }
  setportals();
}

struct Result {
  double frame, fill, floor, crowded;
};

// A compiled light file to draw the world in (none: unlit), and whether in
// coloured light.
struct Lighting {
  std::string file;
  bool coloured = false;
};

// The machine is shared, so each figure is the best of ROUNDS rounds, every
// round going over the whole path.
constexpr int ROUNDS = 5;

Result benchsize(const std::string &world, int width, int height, int frames, int threads,
                 const Lighting &lighting) {
  Result r{1e9, 1e9, 1e9, 1e9};
  prepareworldframe(world, width, height, threads);
  if (!lighting.file.empty()) loadlightfile(lighting.file.c_str());
  settings.docoloredlight = lighting.coloured ? 1 : 0;
  const std::vector<ToolCamera> stops = camerapath();
  const int per = std::max(1, frames / ROUNDS);
  for (int k = 0; k < ROUNDS; k++) {
    r.floor = std::min(r.floor, floorframe(per));
    const PathTimes t = pathframe(stops, per);
    r.frame = std::min(r.frame, t.frame);
    r.fill = std::min(r.fill, t.fill);
  }
  crowdworld();
  for (int k = 0; k < ROUNDS; k++) r.crowded = std::min(r.crowded, pathframe(stops, per).frame);
  shutdownprogram();
  return r;
}

}  // namespace

int toolbench(int argc, char **argv) {
  std::string world, assets;
  std::vector<std::pair<int, int>> sizes;
  int frames = 200, threads = 0;
  Lighting lighting;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool hasvalue = i + 1 < argc;
    int w, h;
    if (a == "--size" && hasvalue && parsesize(argv[i + 1], w, h)) sizes.push_back({w, h}), i++;
    else if (a == "--frames" && hasvalue && std::sscanf(argv[i + 1], "%d", &frames) == 1 &&
             frames > 0)
      i++;
    else if (a == "--assets" && hasvalue) assets = argv[++i];
    else if (a == "--threads" && hasvalue && std::sscanf(argv[i + 1], "%d", &threads) == 1 &&
             threads >= 0)
      i++;
    else if (a == "--light" && hasvalue) lighting.file = argv[++i];
    else if (a == "--coloured") lighting.coloured = true;
    else if (world.empty() && a[0] != '-') world = a;
    else return std::fputs(USAGE, stderr), 2;
  }
  if (world.empty()) return std::fputs(USAGE, stderr), 2;
  if (sizes.empty()) sizes = {{320, 240}, {640, 480}, {1280, 960}};
  world = std::filesystem::absolute(world).string();
  if (!lighting.file.empty()) lighting.file = std::filesystem::absolute(lighting.file).string();
  if (!enterassets(assets)) return 1;
  // The world and the assets loaded once before the headers, so that a run
  // that cannot start prints only the error.
  try {
    prepareworldframe(world, 320, 240, threads);
    shutdownprogram();
  } catch (const StatusExit &e) {
    return reportending(&e, nullptr);
  } catch (const SyntaxAbort &e) {
    return reportending(nullptr, &e);
  }

  std::printf("world %s, %d frames per size (best of %d rounds over the path); the crowded "
              "world has %d times its sectors\n",
              world.c_str(), frames, ROUNDS, CROWDING);
  std::printf("frame = clear frame and depth buffer + renderview; floor = one textured, "
              "depth-tested pass over every pixel; fill = the frame list's fill (its clear "
              "included), per pixel of the frame\n");
  std::printf("lighting: %s%s\n", lighting.file.empty() ? "none (unlit)" : lighting.file.c_str(),
              lighting.file.empty() ? ""
              : lighting.coloured   ? ", coloured"
                                    : ", white");
  std::printf("%-10s %9s %10s %10s %10s %8s %12s %9s %12s %13s %11s\n", "size", "fps", "Mpixel/s",
              "frame ms", "floor ms", "/floor", "crowded ms", "/plain", "fill ns/px", "floor ns/px",
              "fill/floor");
  // Let the processor reach its working clock before the first figure.
  for (const Clock::time_point start = Clock::now(); seconds(start) < 0.3;) {}
  try {
    for (const auto &[w, h] : sizes) {
      const Result r = benchsize(world, w, h, frames, threads, lighting);
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      const double pixels = double(w) * h;
      std::printf("%-10s %9.1f %10.1f %10.3f %10.3f %8.2f %12.3f %9.2f %12.3f %13.3f %11.2f\n",
                  size.c_str(), 1 / r.frame, pixels / r.frame / 1e6, r.frame * 1e3, r.floor * 1e3,
                  r.frame / r.floor, r.crowded * 1e3, r.crowded / r.frame, r.fill / pixels * 1e9,
                  r.floor / pixels * 1e9, r.fill / r.floor);
      std::fflush(stdout);
    }
  } catch (const StatusExit &e) {
    return reportending(&e, nullptr);
  } catch (const SyntaxAbort &e) {
    return reportending(nullptr, &e);
  }
  return 0;
}
