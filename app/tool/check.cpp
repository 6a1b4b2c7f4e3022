#include <cstdio>

#include "tool/tool.h"

int toolcheck(int, char **) {
  std::fprintf(stderr, "ostrel-tool check: not built yet\n");
  return 2;
}
