// A world through the engine's whole start-up (headless, lighting computed,
// the demo's object scripts at hand) and a few viewer frames with keys held.
//
// Input: an optional first line "keys:" followed by one byte per frame (at
// most 8; its bits hold up, down, left, right, A, Z, shift and alt for that
// frame), then the world file. Without the line a walk forward with turns is
// played. Escape ends the run after the last frame.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/world.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "render/render.h"
#include "support.h"
#include "viewer/collision.h"
#include "viewer/viewer.h"

namespace {

namespace key = platform::key;
const int KEYS[8] = {key::up, key::down, key::left,   key::right,
                     key::a,  key::z,    key::lshift, key::alt};

void preparefolder() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char *name :
       {"textest3.pcx", "warn.pcx", "mouse.pcx", "shade.dat", "mix.dat", "rgb.dat"}) {
    const std::string target = std::string(OSTREL_ASSETS) + "/" + name;
    const std::string link = fuzzsupport::scratchfile(name);
    unlink(link.c_str());
    if (symlink(target.c_str(), link.c_str()) != 0) std::abort();
  }
  // The demo's object scripts, for worlds that name them.
  for (const auto &entry : std::filesystem::directory_iterator(OSTREL_DATA)) {
    if (entry.path().extension() != ".oas") continue;
    const std::string link = fuzzsupport::scratchfile(entry.path().filename().string());
    unlink(link.c_str());
    if (symlink(entry.path().c_str(), link.c_str()) != 0) std::abort();
  }
  // Lighting computed at start-up (nothing is saved), coloured, with the moving spot.
  const char config[] =
      "disclamer = 0\nworld = world.txt\nwidth = 320\nheight = 240\nmaxfps = 0\n"
      "dolight = 1\nloadlight = 0\nsavelight = 0\ndocoloredlight = 1\ndodynamic = 1\n";
  fuzzsupport::writefile("ostrel.cfg", reinterpret_cast<const uint8_t *>(config),
                         sizeof config - 1);
}

std::vector<uint8_t> frames;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  preparefolder();
  frames = {0x01, 0x05, 0x01, 0x09, 0x41, 0x12};
  const char prefix[] = "keys:";
  if (size >= 5 && std::memcmp(data, prefix, 5) == 0) {
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
    const size_t line = end ? size_t(end - data) : size;
    frames.assign(data + 5, data + (line - 5 > 8 ? 13 : line));
    const size_t skip = end ? line + 1 : size;
    data += skip;
    size -= skip;
  }
  fuzzsupport::writefile("world.txt", data, size);

  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(fuzzsupport::scratch().c_str()) != 0)
    std::abort();
  // The engine starts once a process; here each run starts from fresh state.
  resetmodel();
  resetrender();
  resetcollision();
  resetviewer();
  platform::headless::reset();
  auto hold = [](size_t frame) {
    const uint8_t bits = frame < frames.size() ? frames[frame] : 0;
    for (int k = 0; k < 8; k++) platform::headless::setkey(KEYS[k], (bits >> k) & 1);
    if (frame >= frames.size()) platform::headless::setkey(key::escape, true);
  };
  hold(0);
  // Start-up shows one frame per light while it computes the lighting; the
  // viewer's frames come after those.
  platform::headless::onpresent([hold](int shown) {
    const int frame = shown - model.lightcount;
    hold(frame < 0 ? 0 : size_t(frame));
  });
  const std::string ending = runengine().output;
  if (std::getenv("OSTREL_FUZZ_VERBOSE"))
    std::fprintf(stderr, "%d frames shown (%d lights), camera at %d %d %d, then: %s\n",
                 platform::headless::presentcount(), model.lightcount, model.viewpoint.x,
                 model.viewpoint.y, model.viewpoint.z, ending.c_str());
  platform::headless::onpresent(nullptr);
  platform::headless::reset();
  if (chdir(previous) != 0) std::abort();
  return 0;
}
