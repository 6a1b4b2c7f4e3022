/*
 * Loads the world IN through withworld and, while it is loaded, writes it to OUT with
 * model.viewpoint.
 */
#include <cstdio>

#include "core/world.h"
#include "tool/tool.h"
#include "world/writer.h"

int toolwrite(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ostrel-tool write IN OUT\n");
    return 2;
  }
  const char *out = argv[2];
  return withworld(argv[1], [out] {
    writeworld(out, model.viewpoint);
    return 0;
  });
}
