// The engine: no command line is read; the exit code is always 0.
#include <cstdio>

#include "app/startup.h"

int main() {
  const std::string output = runengine();
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  return 0;
}
