// ostrel-tool render: one frame of a world drawn headless exactly as the viewer
// draws it, written as a PCX or PNG picture with the program palette.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/installed.h"
#include "app/loadtables.h"
#include "app/startup.h"
#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "light/lightfile.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "render/record.h"
#include "render/render.h"
#include "tool/frame.h"
#include "tool/pngfile.h"
#include "tool/tool.h"
#include "video/pcx.h"
#include "video/video.h"
#include "world/loader.h"
#include "world/prepare.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool render WORLD --camera X,Y,Z,YAW,PITCH --size WxH -o OUT.pcx|OUT.png "
    "[--assets DIR] [--readouts] [--threads N] [--light FILE.alm] [--coloured]\n";

bool endswith(const std::string &s, const char *suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The program palette's 6-bit components as the 8-bit ones a PNG holds.
std::array<uint8_t, 768> pngpalette() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 768; i++) palette[i] = static_cast<uint8_t>(pictures.programpalette[i] * 4);
  return palette;
}

// Set when the textures or tables could not be read: the ending then says
// which folder they were looked for in.
bool assetsmissing = false;
AssetSearch assetsearch;

}  // namespace

bool parsecamera(const char *text, ToolCamera &c) {
  char end = 0;
  return std::sscanf(text, "%d,%d,%d,%d,%d%c", &c.x, &c.y, &c.z, &c.yaw, &c.pitch, &end) == 5;
}

bool parsesize(const char *text, int &width, int &height) {
  char end = 0;
  return std::sscanf(text, "%dx%d%c", &width, &height, &end) == 2 && width > 0 && height > 0;
}

bool enterassets(const std::string &folder) {
  assetsearch = findassets(folder);
  if (assetsearch.folder == "." || chdir(assetsearch.folder.c_str()) == 0) return true;
  std::fprintf(stderr, "ostrel-tool: cannot enter the assets folder %s\n", folder.c_str());
  return false;
}

// The start-up steps a frame needs, in the start-up's order: video mode, tables
// and buffers, texture sheet and palette, the world (or the default one), the
// portal links, then planes and texture spaces.
void prepareworldframe(const std::string &worldfile, int width, int height, int threads) {
  platform::init();
  resetsettings();
  settings.screenwidth = width;
  settings.screenheight = height;
  setviewsize(320, 240);
  model.viewpoint.x = 0, model.viewpoint.y = -400, model.viewpoint.z = 0;
  setvideomode();
  settings.threads = threads;
  startbands(threads);
  try {
    loadassets();
  } catch (const StatusExit &) {
    assetsmissing = true;
    throw;
  }
  loadworld(worldfile.c_str());
  prepareworld();
  gridsectors(model.curworld);
  resetrender();
}

// As the viewer loop does each frame: cleared frame and depth buffer, then the view.
void drawworldframe(bool readouts) {
  beginframe(frametarget(), true);
  render.readouts = readouts;
  renderview();
  finishframe();
}

// Prints what the engine prints for an ending, shuts down; the exit status.
int reportending(const StatusExit *exit, const SyntaxAbort *abort) {
  if (exit) {
    const std::string text = statusreport(exit->message);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (assetsmissing && !assetsearch.found) {
      if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
      std::printf("ostrel-tool: %s\n", assetshint(assetsearch).c_str());
    }
  }
  if (abort) std::printf("%s\n", abort->text.c_str());
  std::fflush(stdout);
  shutdownprogram();
  return exit || abort ? 1 : 0;
}

int toolrender(int argc, char **argv) {
  std::string world, output, assets;
  const char *camera = nullptr, *size = nullptr;
  std::string light;
  bool readouts = false, coloured = false;
  int threads = 0;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool hasvalue = i + 1 < argc;
    if (a == "--camera" && hasvalue) camera = argv[++i];
    else if (a == "--size" && hasvalue) size = argv[++i];
    else if (a == "-o" && hasvalue) output = argv[++i];
    else if (a == "--assets" && hasvalue) assets = argv[++i];
    else if (a == "--readouts") readouts = true;
    else if (a == "--threads" && hasvalue && std::sscanf(argv[i + 1], "%d", &threads) == 1 &&
             threads >= 0)
      i++;
    else if (a == "--light" && hasvalue) light = argv[++i];
    else if (a == "--coloured") coloured = true;
    else if (world.empty() && a[0] != '-') world = a;
    else return std::fputs(USAGE, stderr), 2;
  }
  ToolCamera cam;
  int width = 0, height = 0;
  if (world.empty() || output.empty() || !camera || !size) return std::fputs(USAGE, stderr), 2;
  if (!parsecamera(camera, cam)) {
    std::fprintf(stderr, "ostrel-tool render: --camera wants X,Y,Z,YAW,PITCH, not %s\n", camera);
    return 2;
  }
  if (!parsesize(size, width, height)) {
    std::fprintf(stderr, "ostrel-tool render: --size wants WxH, not %s\n", size);
    return 2;
  }
  const bool png = endswith(output, ".png");
  if (!png && !endswith(output, ".pcx")) {
    std::fprintf(stderr, "ostrel-tool render: the output must end in .pcx or .png: %s\n",
                 output.c_str());
    return 2;
  }
  world = std::filesystem::absolute(world).string();
  output = std::filesystem::absolute(output).string();
  if (!light.empty()) light = std::filesystem::absolute(light).string();
  if (!enterassets(assets)) return 1;

  try {
    prepareworldframe(world, width, height, threads);
    // In the light maps of a compiled light file, as a run with "dolight" and
    // "loadlight" draws.
    if (!light.empty()) loadlightfile(light.c_str());
    settings.docoloredlight = coloured ? 1 : 0;
    placecamera(cam);
    drawworldframe(readouts);
    if (png) writepng(output.c_str(), video.frame, width, height, width, pngpalette().data());
    else savepcx(output.c_str(), video.frame, width, height);
  } catch (const StatusExit &e) {
    return reportending(&e, nullptr);
  } catch (const SyntaxAbort &e) {
    return reportending(nullptr, &e);
  }
  return reportending(nullptr, nullptr);
}
