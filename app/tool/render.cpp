#include <cstdio>

#include "tool/tool.h"

int toolrender(int, char **) {
  std::fprintf(stderr, "ostrel-tool render: not built yet\n");
  return 2;
}
