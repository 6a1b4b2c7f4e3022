#include "core/statusexit.h"

#include <cstdarg>
#include <cstdio>

const char *const STATUS_BANNER = "\n\n                              STATUS REPORT\n";

void statusexit(const char *format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  throw StatusExit{buffer};
}

void syntaxabort(const std::string &message) {
  throw SyntaxAbort{message + "Aborting due to error"};
}
