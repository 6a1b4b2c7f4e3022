#include <cstdio>

#include "tool/tool.h"

int toolbench(int, char **) {
  std::fprintf(stderr, "ostrel-tool bench: not built yet\n");
  return 2;
}
