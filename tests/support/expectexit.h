// Runs a piece of code and returns the message of the status exit it ended
// with, or "<no exit>".
#pragma once

#include <string>

#include "core/statusexit.h"

template <typename F>
std::string exitmessage(F &&f) {
  try {
    f();
  } catch (const StatusExit &e) {
    return e.message;
  } catch (const SyntaxAbort &e) {
    return "<abort> " + e.text;
  }
  return "<no exit>";
}
