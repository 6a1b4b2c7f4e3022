#include <cstdio>

#include "tool/tool.h"

int tooldump(int, char **) {
  std::fprintf(stderr, "ostrel-tool dump: not built yet\n");
  return 2;
}
