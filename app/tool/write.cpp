#include <cstdio>

#include "tool/tool.h"

int toolwrite(int, char **) {
  std::fprintf(stderr, "ostrel-tool write: not built yet\n");
  return 2;
}
