// The compiled light file on any bytes, against a fixture world with lights
// (tests/fixtures/world/rooms.txt, loaded and prepared as start-up does). A
// file the reader accepts must give the same bytes when the loaded maps are
// saved again.
//
// With OSTREL_FUZZ_LIGHT_SEED=FILE in the environment the target instead
// computes the world's lighting and writes its light file to FILE (a seed);
// OSTREL_FUZZ_LIGHT_WORLD=WORLD takes another world than the fixture.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "light/lightmap.h"
#include "world.h"

namespace {

// OSTREL_FUZZ_LIGHT_WORLD=FILE takes another world (for seeds of other worlds).
const std::string fixture = std::getenv("OSTREL_FUZZ_LIGHT_WORLD")
                                ? std::getenv("OSTREL_FUZZ_LIGHT_WORLD")
                                : std::string(OSTREL_FIXTURES) + "/world/rooms.txt";

void loadfixture() {
  if (!fuzzsupport::loadandlink(fixture)) std::abort();
}

void writeseed(const char *path) {
  loadfixture();
  for (int i = 0; i < model.lightcount; i++) {
    const Light &l = model.lights[i];
    Point at;
    at.x = l.x, at.y = l.y, at.z = l.z;
    lightsector(i, insector(at, model.curworld));
  }
  if (!writelightfile(path)) std::abort();
  freeworld();
  std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (const char *seed = std::getenv("OSTREL_FUZZ_LIGHT_SEED")) writeseed(seed);
  const std::string path = fuzzsupport::writefile("world.alm", data, size);
  loadfixture();
  bool loaded = true;
  try {
    loadlightfile(path.c_str());
  } catch (const StatusExit &) {
    loaded = false;
  }
  if (loaded) {
    const std::vector<uint8_t> saved = lightfilebytes();
    if (saved != std::vector<uint8_t>(data, data + size)) {
      std::fprintf(stderr, "a light file that loads saves back different bytes\n");
      std::abort();
    }
  }
  freeworld();
  return 0;
}
