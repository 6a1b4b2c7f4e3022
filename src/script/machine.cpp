// The script machine: runs a Script from its saved position up to its next
// return. Every read of the code, the stack and the variables is checked, so a
// faulty script ends the run with a message naming it instead of reaching
// outside its own record.
#include <string>

#include "core/statusexit.h"
#include "script/machine.h"

// Executes byte code one instruction at a time until a return. Run is a short-lived wrapper:
// position, stack, variables and condition flags live in the Script, so the next runscript call
// resumes where the last one stopped. Operands are consumed through byte() and word(), which move
// pc forward, so each opcode must read exactly what the compiler emitted for it.
Machine machine;

namespace {

class Run {
 public:
  explicit Run(Script &s) : s_(s) {}

  void go() {
    int32_t executed = 0;
    stop_ = false;
    while (!stop_) {
      // Exactly runlimit instructions may execute; the fault comes before the next one. It stops a
      // loop that holds no return from hanging the frame.
      if (executed++ == machine.runlimit)
        fault("ran " + std::to_string(machine.runlimit) +
              " instructions without reaching a return");
      // Remembers where the opcode stands, since pc moves on while operands are read and messages
      // should name the instruction.
      at_ = s_.pc;
      if (at_ < 0 || at_ >= s_.codelength)
        fault("ran out of its " + std::to_string(s_.codelength) + " bytes of code at position " +
              std::to_string(at_));
      if (machine.trace) machine.trace(s_, at_);
      execute(byte());
    }
  }

 private:
  [[noreturn]] void fault(const std::string &what) const {
    const char *placement = s_.putobject ? s_.putobject->name : "";
    syntaxabort("Script '" + std::string(s_.name) + "' of '" + placement + "' " + what + "\n");
  }

  std::string here() const { return " at position " + std::to_string(at_); }

  uint8_t byte() {
    if (s_.pc < 0 || s_.pc >= s_.codelength)
      fault("has an instruction cut short by the end of its code" + here());
    return s_.code[s_.pc++];
  }

  int32_t word() {
    // Read in a statement of its own because the order of two byte() calls within one expression
    // is not fixed. The bytes 1, 44 give 300.
    const int32_t high = byte();
    return high * 256 + byte();
  }

  int32_t &variable() {
    const int32_t index = byte();
    if (index >= s_.varcount)
      fault("uses variable " + std::to_string(index) + " of its " + std::to_string(s_.varcount) +
            here());
    return s_.vars[index];
  }

  void jumpto(int32_t target) {
    // Targets come from word() and cannot be negative, so only the upper end is checked.
    if (target >= s_.codelength)
      fault("jumps to " + std::to_string(target) + ", outside its " +
            std::to_string(s_.codelength) + " bytes of code" + here());
    s_.pc = target;
  }

  void branch(uint8_t bit) {
    // The target is read even when the jump is not taken; otherwise its bytes would run as
    // instructions.
    const int32_t target = word();
    if (s_.flags & bit) jumpto(target);
  }

  void compare(int32_t x, int32_t v) {
    // Replaces all flags: equal sets 13, greater 6, less 24. They stay in the Script, so a branch
    // after a return still sees the last comparison.
    if (x == v) s_.flags = COND_EQUAL | COND_GREATEREQUAL | COND_LESSEQUAL;
    else if (x > v) s_.flags = COND_GREATER | COND_GREATEREQUAL;
    else s_.flags = COND_LESSEQUAL | COND_LESS;
  }

  PutObject &placement() const {
    if (!s_.putobject) fault("has no placement" + here());
    return *s_.putobject;
  }

  void push(int32_t value) {
    if (s_.sp >= SCRIPTSTACK)
      fault("pushes more than " + std::to_string(SCRIPTSTACK) + " values" + here());
    s_.stack[s_.sp++] = value;
  }

  void call() {
    const Function *f = functionnumbered(byte());
    if (!f || !f->action) return;
    if (s_.sp < 3)
      fault("calls " + std::string(f->name) + " with " + std::to_string(s_.sp) +
            " values on the stack, not 3" + here());
    // The last value pushed is c: pushing 1, 2, 3 calls the action with a=1, b=2, c=3.
    const int32_t c = s_.stack[s_.sp - 1], b = s_.stack[s_.sp - 2], a = s_.stack[s_.sp - 3];
    s_.sp -= 3;
    f->action(s_.putobject, a, b, c);
  }

  void execute(uint8_t op) {
    switch (op) {
      case OP_POP:
        if (s_.sp == 0) fault("pops from an empty stack" + here());
        s_.sp--;
        break;
      case OP_PUSH: {
        const uint8_t kind = byte();
        if (kind == 0) push(word());
        else if (kind == 1) push(variable());
        else statusexit("error when reading what type of thing to read from stackpush");
        break;
      }
      case OP_JMP: jumpto(word()); break;
      case OP_MOV: {
        int32_t &v = variable();
        v = word();
        break;
      }
      // pc already stands behind the return, so the next run starts there. A script that should
      // repeat must jump back itself; with nothing after the return, that run faults.
      case OP_RETURN: stop_ = true; break;
      case OP_CALL: call(); break;
      case OP_DEC: {
        int32_t &v = variable();
        // Unsigned arithmetic makes the step below the smallest value wrap to the largest instead
        // of being undefined overflow.
        v = static_cast<int32_t>(static_cast<uint32_t>(v) - 1u);
        break;
      }
      case OP_INC: {
        int32_t &v = variable();
        v = static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
        break;
      }
      case OP_CMP: {
        const int32_t x = variable();
        compare(x, word());
        break;
      }
      case OP_JE: branch(COND_EQUAL); break;
      case OP_JL: branch(COND_LESS); break;
      case OP_JG: branch(COND_GREATER); break;
      case OP_JLE: branch(COND_LESSEQUAL); break;
      case OP_JGE: branch(COND_GREATEREQUAL); break;
      case OP_VCMP: {
        const uint8_t kind = byte();
        if (kind > 1) syntaxabort("Unrecognized Opcode in vcmp:  " + std::to_string(kind) + "\n");
        const int32_t v = word();
        const PutObject &p = placement();
        compare(kind == 0 ? p.activated : p.onobject, v);
        break;
      }
      default: syntaxabort("Unrecognized Opcode :  " + std::to_string(op) + "\n");
    }
  }

  Script &s_;
  int32_t at_ = 0;
  bool stop_ = false;
};

}  // namespace

void runscript(Script *script) {
  if (!script) return;
  Run(*script).go();
}
