// The world loader and the portal linking on any file; a world that loads is
// written and must load again.
#include <cstdio>
#include <cstdlib>

#include "world.h"
#include "world/writer.h"

namespace {

// Writing may refuse a world beyond the writer's own limits, with a message.
bool written(const std::string &path) {
  try {
    writeworld(path.c_str(), model.viewpoint);
  } catch (const StatusExit &) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzzsupport::writefile("world.txt", data, size);
  const std::string copy = fuzzsupport::scratchfile("written.txt");
  const bool loaded = fuzzsupport::loadandlink(path) && written(copy);
  freeworld();
  if (loaded && !fuzzsupport::loadandlink(copy)) {
    std::fprintf(stderr, "the written world does not load:\n%s\n",
                 fuzzsupport::readfile(copy).c_str());
    std::abort();
  }
  freeworld();
  return 0;
}
