/*
 * Erases the terminal and homes the cursor with flushed ANSI escapes.
 */
#include "platform/console.h"

#include <unistd.h>
#include <cstdio>

namespace platform {

void clearconsole() {
  if (isatty(STDOUT_FILENO)) {
    std::fputs("\033[2J\033[H", stdout);
    std::fflush(stdout);
  }
}

}  // namespace platform
