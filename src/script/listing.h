// Byte code as text: one instruction a line, with the names the last
// compilation gave its variables and labels. Reads only inside the code.
#pragma once

#include <cstdint>
#include <string>

#include "script/script.h"

// The instruction at pc of script as text ("cmp counter, 100"); sets next to
// the position after it. An instruction cut short by the end of the code reads
// "... (cut short)" and next is the code's length.
std::string listinstruction(const Script &script, int32_t pc, int32_t &next);

// The name of the opcode ("push"), or "?" for a byte that is no opcode.
const char *opcodename(uint8_t opcode);
