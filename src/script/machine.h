// The script machine: runs a compiled Script from its saved position up to its
// next return, once per frame.
#pragma once

#include <cstdint>

#include "script/script.h"

// Called before each instruction the machine executes, when set (the tool's
// trace); pc is the position of the instruction's opcode.
using ScriptTrace = void (*)(const Script &script, int32_t pc);

struct Machine {
  // Instructions one run may execute before it must have reached a return.
  int32_t runlimit = 100000;
  ScriptTrace trace = nullptr;
};
extern Machine machine;

// Runs one script from its saved position up to and including its next return.
void runscript(Script *script);
