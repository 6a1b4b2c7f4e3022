// The two endings of a run. Neither exits where it stands: each throws, and the
// program's main catches it, performs the shutdown in order and prints.
#pragma once

#include <string>

// Thrown by statusexit: the formatted message; main prints it followed by the
// "STATUS REPORT" banner after the display is back in text mode.
struct StatusExit {
  std::string message;
};

// Thrown by a reader's syntax-error abort (configuration, world and script
// files): the text to print, ending with "Aborting due to error"; no banner.
struct SyntaxAbort {
  std::string text;
};

[[noreturn]] void statusexit(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Prints message, then "Aborting due to error" (the caller closes its file
// first).
[[noreturn]] void syntaxabort(const std::string &message);

// The banner printed after a status exit's message.
extern const char *const STATUS_BANNER;
