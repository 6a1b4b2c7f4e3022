// The two endings of a run. Neither exits where it stands: each throws, and the
// program's main catches it, performs the shutdown in order and prints.
#pragma once

#include <string>

// Exit statuses: the four normal endings end with 0, every fatal error and
// every syntax error with 1, so a script can tell failure from success.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

// Thrown by statusexit: the formatted message; main prints it followed by the
// "STATUS REPORT" banner after the display is back in text mode, then hint
// when there is one (a line saying how to mend what went wrong).
struct StatusExit {
  std::string message;
  int status = EXIT_FAILED;
  std::string hint;
  // The display went away under the run: main prints the message and ends
  // without shutting the display down (platform/endings.h).
  bool displaylost = false;
};

// Thrown by a reader's syntax-error abort (configuration, world and script
// files): the text to print, ending with "Aborting due to error"; no banner.
struct SyntaxAbort {
  std::string text;
};

// A fatal error: the run ends with EXIT_FAILED.
[[noreturn]] void statusexit(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A normal ending (the viewer's, the editor's, the saved light file's, the
// warning screen's, a built colour table's and a timed run's): EXIT_DONE.
[[noreturn]] void statusdone(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Prints message, then "Aborting due to error" (the caller closes its file
// first).
[[noreturn]] void syntaxabort(const std::string &message);

// The banner printed after a status exit's message.
extern const char *const STATUS_BANNER;
