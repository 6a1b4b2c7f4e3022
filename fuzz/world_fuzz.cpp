// The world loader and the portal linking on any file.
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzzsupport::writefile("world.txt", data, size);
  fuzzsupport::loadandlink(path);
  freeworld();
  return 0;
}
