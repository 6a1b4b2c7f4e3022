/*
 * Decodes one instruction at a time into readable text, reading the same operand lengths the
 * machine reads when it runs the code. listinstruction drives a small reader whose position after
 * the last operand becomes next, so a caller lists a whole script by passing next back in as pc.
 * Variable and label names come from the compiler's shared tables, which describe the last
 * compilation, so an older script can be listed under another script's names.
 */
#include "script/listing.h"

namespace {

// Walks the code with a position of its own, so listing a script leaves the pc it will resume from
// untouched.
class Reader {
 public:
  Reader(const Script &s, int32_t pc) : s_(s), pc_(pc) {}

  bool byte(int32_t &value) {
    if (pc_ >= s_.codelength) return false;
    value = s_.code[pc_++];
    return true;
  }

  bool word(int32_t &value) {
    int32_t high = 0, low = 0;
    if (!byte(high) || !byte(low)) return false;
    // The high byte comes first: bytes 1 and 44 give 1 * 256 + 44 = 300.
    value = high * 256 + low;
    return true;
  }

  int32_t pc() const { return pc_; }

 private:
  const Script &s_;
  int32_t pc_;
};

std::string variablename(int32_t index) {
  if (index < scripttables.variablecount) return scripttables.variables[index].name;
  return std::string("variable ").append(std::to_string(index));
}

std::string target(int32_t position) {
  std::string text = std::to_string(position);
  // When several labels share a position, the first one in the table is shown.
  for (int32_t i = 0; i < scripttables.labelcount; i++)
    if (scripttables.labels[i].position == position)
      return text + " (" + scripttables.labels[i].name + ")";
  return text;
}

std::string functionname(int32_t number) {
  if (const Function *f = functionnumbered(number)) return f->name;
  return std::string("function ").append(std::to_string(number));
}

// The range test relies on the conditional jumps having consecutive opcodes, 12 to 16.
bool isjump(uint8_t op) { return op == OP_JMP || (op >= OP_JE && op <= OP_JGE); }

}  // namespace

const char *opcodename(uint8_t opcode) {
  switch (opcode) {
    case OP_POP: return "pop";
    case OP_PUSH: return "push";
    case OP_JMP: return "jmp";
    case OP_MOV: return "mov";
    case OP_RETURN: return "return";
    case OP_CALL: return "call";
    case OP_DEC: return "dec";
    case OP_INC: return "inc";
    case OP_CMP: return "cmp";
    case OP_JE: return "je";
    case OP_JL: return "jl";
    case OP_JG: return "jg";
    case OP_JLE: return "jle";
    case OP_JGE: return "jge";
    case OP_VCMP: return "vcmp";
    default: return "?";
  }
}

std::string listinstruction(const Script &script, int32_t pc, int32_t &next) {
  Reader in(script, pc);
  int32_t op = 0;
  if (!in.byte(op)) {
    // Setting next to the code's length lets a loop over the code end here.
    next = script.codelength;
    return "(end of code)";
  }
  const uint8_t opcode = static_cast<uint8_t>(op);
  std::string text = opcodename(opcode);
  // An unknown byte counts as a one-byte instruction, so the listing goes on with the byte after
  // it.
  if (text == "?") text = std::string("byte ").append(std::to_string(op));
  int32_t a = 0, b = 0;
  bool whole = true;
  if (opcode == OP_PUSH) {
    whole = in.byte(a);
    // Kind 0 is followed by a two-byte literal and kind 1 by a one-byte variable index; for other
    // kinds no operand is read.
    if (whole && a == 0) {
      whole = in.word(b);
      if (whole) text.append(" ").append(std::to_string(b));
    } else if (whole && a == 1) {
      whole = in.byte(b);
      if (whole) text.append(" ").append(variablename(b));
    } else if (whole) {
      text.append(" (kind ").append(std::to_string(a)).append(")");
    }
  } else if (opcode == OP_MOV || opcode == OP_CMP) {
    whole = in.byte(a) && in.word(b);
    if (whole) text.append(" ").append(variablename(a)).append(", ").append(std::to_string(b));
  } else if (opcode == OP_VCMP) {
    whole = in.byte(a) && in.word(b);
    const std::string flag = a == 0   ? std::string("activated")
                             : a == 1 ? std::string("onobject")
                                      : std::string("flag ").append(std::to_string(a));
    if (whole) text.append(" ").append(flag).append(", ").append(std::to_string(b));
  } else if (opcode == OP_INC || opcode == OP_DEC) {
    whole = in.byte(a);
    if (whole) text.append(" ").append(variablename(a));
  } else if (opcode == OP_CALL) {
    whole = in.byte(a);
    if (whole) text.append(" ").append(functionname(a));
  } else if (isjump(opcode)) {
    whole = in.word(a);
    if (whole) text.append(" ").append(target(a));
  }
  if (!whole) {
    next = script.codelength;
    return text + " (cut short)";
  }
  next = in.pc();
  return text;
}
