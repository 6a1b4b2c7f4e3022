#include "core/statusexit.h"

#include <cstdarg>
#include <cstdio>

const char *const STATUS_BANNER = "\n\n                              STATUS REPORT\n";

namespace {

// The run's normal endings: the viewer's, the editor's, the saved light
// file's, the warning screen's, a built colour table's and a timed run's
// (which starts with the timing). Every other status exit is a failure.
const char *const NORMAL_ENDINGS[] = {
    "All done!!!",
    "Editor completed succesfully",
    "Done saving world!!!",
    "Now that you got that load ostrel.cfg, and just look at it!!!\nI did this because everyone "
    "kept asking me bout obvious cfg file stuff.",
    "done with table",
};
const char *const TIMED_ENDING = "Timed ";

}  // namespace

int endingstatus(const std::string &message) {
  if (message.starts_with(TIMED_ENDING)) return EXIT_DONE;
  for (const char *ending : NORMAL_ENDINGS)
    if (message == ending) return EXIT_DONE;
  return EXIT_FAILED;
}

void statusexit(const char *format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  throw StatusExit{buffer, endingstatus(buffer), {}};
}

void syntaxabort(const std::string &message) {
  throw SyntaxAbort{message + "Aborting due to error"};
}
