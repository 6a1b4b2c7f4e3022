// Object scripts: the compiled Script records, the instance list the viewer
// runs once per frame and the function table of built-ins, shared by the
// compiler (script/compiler.h) and the machine (script/machine.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/world.h"

constexpr int SCRIPTSTACK = 30;     // values on a script's stack
constexpr int SCRIPTVARS = 30;      // variables of one script
constexpr int MAXCODE = 2500;       // bytes of code of one script
constexpr int MAXLABELS = 200;      // labels of one script
constexpr int MAXFUNCTIONS = 200;   // entries of the function table
constexpr int SCRIPTNAMESIZE = 27;  // longest label, variable or function name
constexpr int MAXOPERAND = 103;     // longest operand text of a statement

// Opcodes of the byte code.
enum Opcode : uint8_t {
  OP_POP = 0,
  OP_PUSH = 1,
  OP_JMP = 2,
  OP_MOV = 3,
  OP_RETURN = 6,
  OP_CALL = 7,
  OP_DEC = 9,
  OP_INC = 10,
  OP_CMP = 11,
  OP_JE = 12,
  OP_JL = 13,
  OP_JG = 14,
  OP_JLE = 15,
  OP_JGE = 16,
  OP_VCMP = 17,
};

// Condition bits of flags, set by cmp and vcmp.
enum Condition : uint8_t {
  COND_EQUAL = 1,
  COND_GREATER = 2,
  COND_GREATEREQUAL = 4,
  COND_LESSEQUAL = 8,
  COND_LESS = 16,
};

struct Script {
  char name[NAMESIZE] = {};
  std::array<int32_t, SCRIPTSTACK> stack{};
  std::array<int32_t, SCRIPTVARS> vars{};
  int32_t varcount = 0;
  int32_t sp = 0;
  int32_t pc = 0;     // position of the next instruction, kept from frame to frame
  uint8_t flags = 0;  // 0 before the first comparison: conditional jumps fall through
  uint8_t *code = nullptr;
  int32_t codelength = 0;
  PutObject *putobject = nullptr;
  Script *next = nullptr;
};

struct Scripts {
  Script *list = nullptr, *tail = nullptr;
};
extern Scripts scripts;

// What a built-in does to the placement with the three values a, b, c.
using BuiltinAction = void (*)(PutObject *, int, int, int);

// An entry's number is its index in the table.
struct Function {
  char name[SCRIPTNAMESIZE + 1] = {};
  int32_t number = 0;
  BuiltinAction action = nullptr;
};

struct Label {
  char name[SCRIPTNAMESIZE + 1] = {};
  int32_t position = 0;
};

struct ScriptVariable {
  char name[SCRIPTNAMESIZE + 1] = {};
  int32_t value = 0;
};

// The tables of the compiler. The label and variable tables are emptied at the
// start of each compilation and keep the last one's names afterwards (the tool
// lists code with them); the function table is filled once at start-up.
struct ScriptTables {
  std::array<Function, MAXFUNCTIONS> functions{};
  int32_t functioncount = 0;
  std::array<Label, MAXLABELS> labels{};
  int32_t labelcount = 0;
  std::array<ScriptVariable, SCRIPTVARS> variables{};
  int32_t variablecount = 0;
};
extern ScriptTables scripttables;

// Empties the function table and registers the built-ins: "sincrot" 0,
// "sdecrot" 1, "sincpos" 2, "sdecpos" 3.
void registerbuiltins();
// Forgets the instance list without freeing it (start-up, before any script).
void emptyscriptlist();
// The number of the first function of that exact name; -1 when there is none.
int32_t findfunction(const char *name);
// The function of that number; none when the table has no such entry.
const Function *functionnumbered(int32_t number);

// Frees every script instance with its code and empties the list.
void freescripts();
// Empties the compiler's tables and the machine's settings (for tests).
void resetscripttables();
