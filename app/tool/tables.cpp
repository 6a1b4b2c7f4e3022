#include <cstdio>

#include "tool/tool.h"

int tooltables(int, char **) {
  std::fprintf(stderr, "ostrel-tool tables: not built yet\n");
  return 0;
}
