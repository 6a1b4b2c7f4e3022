/*
 * Formats the closing message of a run and throws it with its exit status.
 */
#include "core/statusexit.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

const char *const STATUS_BANNER = "\n\n                              STATUS REPORT\n";

namespace {

std::string formatted(const char *format, va_list args) {
  char buffer[4096];
  // A message longer than 4095 characters is cut there and still terminated.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

}  // namespace

void statusexit(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = formatted(format, args);
  // The argument list is closed before the throw, as no statement after it would run.
  va_end(args);
  throw StatusExit{std::move(message), EXIT_FAILED, {}};
}

void statusdone(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = formatted(format, args);
  va_end(args);
  throw StatusExit{std::move(message), EXIT_DONE, {}};
}

void syntaxabort(const std::string &message) {
  throw SyntaxAbort{message + "Aborting due to error"};
}
