// The script compiler: two passes over a script file. The first records the
// labels at their code positions, the second emits the code with every jump
// resolved; every instruction has the same length in both passes.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/statusexit.h"
#include "platform/console.h"
#include "script/compiler.h"
#include "world/values.h"

namespace {

// Reads a script twice and turns its statements into byte code for a new Script at the tail of the
// instance list. Source cuts the file into Statements, and Compiler hands each to a handler that
// checks its operands and emits bytes into a work buffer. Both passes share scripttables: the
// labels found by the first must survive into the second, while the variables are declared anew in
// each. Syntax errors leave through Source::abort, and the handlers rely on it not returning. Only
// a finished second pass leads to a Script, which gets its own copy of the code.
constexpr int WORDLIMIT = 127;  // longest statement word

// One statement: its word, whether anything followed the word on its line
// (a word that ends its line has no operand text at all) and that text.
struct Statement {
  std::string word;
  bool hasoperand = false;
  std::string text;
  int32_t line = 0;
};

// Reads strictly forward and counts lines from 1, so each pass needs a Source of its own. It owns
// the open file and closes it on destruction; copying is disabled because two owners would close
// the same file twice.
class Source {
 public:
  Source(const char *filename, const char *scriptname)
      : filename_(filename), scriptname_(scriptname) {
    file_ = std::fopen(filename, "r");
    if (!file_) statusexit("Could not find an oas file, get the file");
  }
  ~Source() { std::fclose(file_); }
  Source(const Source &) = delete;
  Source &operator=(const Source &) = delete;

  // The next statement; false at the end of the file.
  bool next(Statement &st) {
    int ch;
    while ((ch = get()) != EOF && std::isspace(ch))
      if (ch == '\n') line_++;
    if (ch == EOF) return false;
    st = Statement{};
    // Taken before the line break that ends the statement is counted, so messages name the line
    // the word stands on.
    st.line = line_;
    while (ch != EOF && !std::isspace(ch)) {
      // Checked before the character is added: a word of 127 characters passes, and the 128th is
      // refused.
      if (st.word.size() == WORDLIMIT)
        fault(st, "Word longer than " + std::to_string(WORDLIMIT) + " characters");
      st.word += static_cast<char>(ch);
      ch = get();
    }
    if (ch == EOF || ch == '\n') {
      // The line break has been consumed here and the next call will not see it again, so it must
      // be counted now.
      if (ch == '\n') line_++;
      return true;
    }
    // Everything after the word is its operand text, the white space that
    // ended the word included; the limit does not count that one character.
    st.hasoperand = true;
    const bool islabel = st.word[0] == ':';  // the rest of a label's line is ignored
    for (; ch != EOF && ch != '\n'; ch = get()) {
      if (islabel) continue;
      // The stored text begins with the white space that ended the word, hence the + 1: 104 stored
      // characters pass, and the 105th is refused.
      if (st.text.size() == MAXOPERAND + 1)
        fault(st, "Operand text longer than " + std::to_string(MAXOPERAND) + " characters");
      st.text += static_cast<char>(ch);
    }
    if (ch == '\n') line_++;
    return true;
  }

  // A limit of the language broken: the message names the file and the line.
  [[noreturn]] void fault(const Statement &st, const std::string &what,
                          const std::string &detail = "") const {
    abort(st, faultmessage(st, what, detail));
  }

  // Builds the text without ending the run, because divisionbyzero has to return its message to
  // the expression code rather than abort by itself.
  std::string faultmessage(const Statement &st, const std::string &what,
                           const std::string &detail = "") const {
    return what + " in " + filename_ + " at line " + std::to_string(st.line) + detail + "\n";
  }

  // A statement the language refuses without a message of its own: the
  // reason, in the form of the place.
  [[noreturn]] void refuse(const Statement &st, const std::string &reason) const {
    abort(st, where(st) + reason + "\n");
  }

  // Every syntax error of a compilation: the message, then where it was.
  [[noreturn]] void abort(const Statement &st, const std::string &message) const {
    syntaxabort(message + where(st) + "in script \"" + scriptname_ + "\"\n");
  }

 private:
  // A carriage return before a line break is part of the line break.
  int get() {
    int ch = std::fgetc(file_);
    if (ch == '\r') {
      // Looks one character ahead. Anything but a line feed is pushed back, and the lone carriage
      // return is returned as it is, which next() treats as white space and not as the end of a
      // line.
      const int next = std::fgetc(file_);
      if (next == '\n') ch = '\n';
      else if (next != EOF) std::ungetc(next, file_);
    }
    return ch;
  }

  std::string where(const Statement &st) const {
    return filename_ + ":" + std::to_string(st.line) + ": ";
  }

  std::string filename_;
  std::string scriptname_;
  FILE *file_ = nullptr;
  int32_t line_ = 1;
};

// Removes the space character only; tabs and other white space stay in the text and count as part
// of a name or value.
std::string withoutspaces(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += c;
  return out;
}

// A value of a statement: the world language's expression rules without
// names. Results beyond 32 bits on the way, or outside 0..65535 at the end,
// are refused rather than wrapped.
class ValueRules : public ExpressionRules {
 public:
  ValueRules(const Source &source, const Statement &st) : source_(source), st_(st) {}

  int64_t named(const std::string &, const std::string &text) override {
    fail("Donot know how to handle this : '" + text + "'\n");
  }
  int64_t result(int64_t value, const std::string &text) override {
    // Tested in 64 bits, before a later step can build on the value. The bound is symmetric, so
    // -2147483648 is refused too. A result of 70000 passes here and is left to the final range
    // check in evaluatevalue.
    if (value > INT32_MAX || value < -INT32_MAX)
      source_.fault(st_, "Value outside 0..65535", " : '" + text + "' goes beyond 32 bits");
    return value;
  }
  std::string divisionbyzero(size_t, const std::string &text) override {
    return source_.faultmessage(st_, "Division by zero", " : '" + text + "'");
  }
  void abort(const std::string &message) override { source_.abort(st_, message); }

 private:
  const Source &source_;
  const Statement &st_;
};

int32_t evaluatevalue(const Source &source, const Statement &st, const std::string &text) {
  ValueRules rules(source, st);
  const int64_t v = alldigits(text) ? decimalwith(text, text, rules) : evaluatewith(text, rules);
  // Emitted values take two bytes, so this is the exact range emit16 can hold. A negative result
  // is refused even though variables are signed at run time.
  if (v < 0 || v > 65535)
    source.fault(st, "Value outside 0..65535", " : '" + text + "' is " + std::to_string(v));
  return static_cast<int32_t>(v);
}

enum class Pass { labels, code };

std::string quoted(const std::string &name) { return "'" + name + "'"; }

std::string functionnames() {
  std::string names;
  for (int32_t i = 0; i < scripttables.functioncount; i++)
    names.append(i ? ", " : "").append(scripttables.functions[i].name);
  return names;
}

class Compiler {
 public:
  Compiler(Source &source, Pass pass, uint8_t *code) : source_(source), pass_(pass), code_(code) {}

  int32_t run() {
    // The second pass meets the same declarations again. Starting from zero gives every variable
    // the same index in both passes; otherwise the second would append to the first's entries.
    // Labels are not reset here because the second pass needs them.
    scripttables.variablecount = 0;
    Statement st;
    while (source_.next(st)) statement(st);
    return pos_;
  }

 private:
  [[noreturn]] void fault(const Statement &st, const std::string &what,
                          const std::string &detail = "") const {
    source_.fault(st, what, detail);
  }

  void emit(const Statement &st, uint8_t byte) {
    // Both passes come through here, so code that is too long already fails in the first. The
    // limit of 2500 also keeps every label position within the two bytes of a jump operand.
    if (pos_ == MAXCODE)
      fault(st, "Script longer than " + std::to_string(MAXCODE) + " bytes of code");
    code_[pos_++] = byte;
  }

  void emit16(const Statement &st, int32_t value) {
    // High byte first, as the machine's word() reads it: 300 becomes 1, 44. The value must lie in
    // 0..65535.
    emit(st, static_cast<uint8_t>(value / 256));
    emit(st, static_cast<uint8_t>(value & 255));
  }

  // The operand text with its spaces removed; a statement needs one, but one
  // of spaces only is an empty name, which names nothing.
  std::string operand(const Statement &st) const {
    if (!st.hasoperand) fault(st, "'" + st.word + "' needs an operand");
    return withoutspaces(st.text);
  }

  // The two operands of mov, cmp and vcmp, split at the first ",".
  std::pair<std::string, std::string> operands(const Statement &st) const {
    const std::string text = withoutspaces(st.text);
    const size_t comma = text.find(',');
    // Needs something after the comma but not before it: ",5" passes with an empty first operand,
    // which the caller then fails to find as a variable or flag.
    if (!st.hasoperand || comma == std::string::npos || comma + 1 == text.size())
      fault(st, "'" + st.word + "' needs two operands separated by ','",
            text.empty() ? "" : " : '" + text + "'");
    return {text.substr(0, comma), text.substr(comma + 1)};
  }

  // Declaration order, first exact match; -1 for an undeclared name.
  static int32_t findvariable(std::string_view name) {
    for (int32_t i = 0; i < scripttables.variablecount; i++)
      if (name == scripttables.variables[i].name) return i;
    return -1;
  }

  // Sees only what has been declared so far in the current pass, so a variable must be declared
  // above its first use. At most 30 exist, so the index fits one byte.
  uint8_t variable(const Statement &st, const std::string &name) const {
    const int32_t index = findvariable(name);
    if (index < 0) source_.refuse(st, quoted(name) + " is not a declared variable");
    return static_cast<uint8_t>(index);
  }

  int32_t value(const Statement &st, const std::string &text) const {
    return evaluatevalue(source_, st, text);
  }

  const Label *findlabel(std::string_view name) const {
    for (int32_t i = 0; i < scripttables.labelcount; i++)
      if (name == scripttables.labels[i].name) return &scripttables.labels[i];
    return nullptr;
  }

  // The name is stored with its leading colon, which counts toward the 27 characters, so a jump
  // has to write the colon as well: "jmp :loop". A label emits nothing; its position is that of
  // the next instruction.
  void label(const Statement &st) {
    if (pass_ == Pass::code) return;
    if (st.word.size() > SCRIPTNAMESIZE)
      fault(st, "Label name longer than " + std::to_string(SCRIPTNAMESIZE) + " characters",
            " : '" + st.word + "'");
    if (findlabel(st.word)) source_.abort(st, "\nLabel already exists :  '" + st.word + "'\n");
    if (scripttables.labelcount == MAXLABELS)
      fault(st, "Too many labels (at most " + std::to_string(MAXLABELS) + ")",
            " : '" + st.word + "'");
    Label &l = scripttables.labels[scripttables.labelcount++];
    // The length check above leaves room for the terminating zero.
    std::strcpy(l.name, st.word.c_str());
    l.position = pos_;
  }

  void declare(const Statement &st) {
    std::string name;
    if (st.hasoperand) {
      const size_t from = st.text.find_first_not_of(" \t\v\f\r");
      // Takes the first run of characters free of white space and ignores the rest of the line.
      // When nothing follows the name, the length computed from npos is huge and substr stops at
      // the end of the text.
      if (from != std::string::npos)
        name = st.text.substr(from, st.text.find_first_of(" \t\v\f\r", from) - from);
    }
    if (name.empty()) fault(st, "'variable' needs a name");
    if (name.size() > SCRIPTNAMESIZE)
      fault(st, "Variable name longer than " + std::to_string(SCRIPTNAMESIZE) + " characters",
            " : '" + name + "'");
    if (scripttables.variablecount == SCRIPTVARS)
      fault(st, "Too many variables (at most " + std::to_string(SCRIPTVARS) + ")",
            " : '" + name + "'");
    // Repeated names are not refused: the second declaration takes a slot of its own, but lookups
    // by name keep finding the first.
    ScriptVariable &v = scripttables.variables[scripttables.variablecount++];
    std::strcpy(v.name, name.c_str());
    // Every variable starts at 10, not 0; compilescriptfile copies this value into the new Script.
    v.value = 10;
  }

  void push(const Statement &st) {
    if (!st.hasoperand) fault(st, "'push' needs an operand");
    const std::string text = withoutspaces(st.text);
    // Only plain digits make a constant; an expression, which mov and cmp accept, is refused here.
    // The byte after the opcode tells the machine which form follows: 0 and a two-byte value, or 1
    // and a variable index.
    if (alldigits(text)) {
      const int32_t v = value(st, text);
      emit(st, OP_PUSH);
      emit(st, 0);
      emit16(st, v);
    } else {
      if (findvariable(text) < 0)
        source_.refuse(st,
                       quoted(text) + " is neither a number (digits only) nor a declared variable");
      const uint8_t index = variable(st, text);
      emit(st, OP_PUSH);
      emit(st, 1);
      emit(st, index);
    }
  }

  // Shared by mov and cmp, which have the same four-byte layout: opcode, variable index, value
  // high, value low. The machine reads them in this order.
  void assign(const Statement &st, Opcode op) {
    const auto [name, text] = operands(st);
    const uint8_t index = variable(st, name);
    const int32_t v = value(st, text);
    emit(st, op);
    emit(st, index);
    emit16(st, v);
  }

  void vcmp(const Statement &st) {
    const auto [flag, text] = operands(st);
    uint8_t kind;
    // These numbers are part of the byte code: the machine's vcmp compares activated for 0 and
    // onobject for any other accepted kind.
    if (flag == "activated") kind = 0;
    else if (flag == "onobject") kind = 1;
    else source_.refuse(st, quoted(flag) + " is not a flag (activated or onobject)");
    const int32_t v = value(st, text);
    emit(st, OP_VCMP);
    emit(st, kind);
    emit16(st, v);
  }

  void step(const Statement &st, Opcode op) {
    const uint8_t index = variable(st, operand(st));
    emit(st, op);
    emit(st, index);
  }

  void jump(const Statement &st, Opcode op) {
    const std::string name = operand(st);
    const Label *target = findlabel(name);
    // The first pass cannot tell a missing label from one further down, so only the second
    // refuses. Either way three bytes are emitted, which keeps the recorded positions valid.
    if (!target && pass_ == Pass::code)
      source_.refuse(st, quoted(name) + " is not a label of the script");
    emit(st, op);
    if (target) {
      emit16(st, target->position);
    } else {  // defined further on: written in the second pass
      emit(st, 0);
      emit(st, 0);
    }
  }

  void call(const Statement &st) {
    const std::string name = operand(st);
    // The code stores the function's number, not its name, so reordering the function table
    // changes what already compiled scripts call.
    const int32_t number = findfunction(name.c_str());
    if (number < 0)
      source_.refuse(st, quoted(name) + " is not a function (" + functionnames() + ")");
    emit(st, OP_CALL);
    emit(st, static_cast<uint8_t>(number));
  }

  void statement(const Statement &st) {
    const std::string &w = st.word;
    if (w[0] == ':') label(st);
    else if (w == "variable") declare(st);
    else if (w == "push") push(st);
    else if (w == "pop") emit(st, OP_POP);
    else if (w == "jmp") jump(st, OP_JMP);
    else if (w == "call") call(st);
    else if (w == "mov") assign(st, OP_MOV);
    else if (w == "inc") step(st, OP_INC);
    else if (w == "dec") step(st, OP_DEC);
    else if (w == "cmp") assign(st, OP_CMP);
    else if (w == "jle") jump(st, OP_JLE);
    else if (w == "jge") jump(st, OP_JGE);
    else if (w == "je") jump(st, OP_JE);
    else if (w == "jl") jump(st, OP_JL);
    else if (w == "jg") jump(st, OP_JG);
    else if (w == "return") emit(st, OP_RETURN);
    else if (w == "vcmp") vcmp(st);
    else source_.abort(st, "Unknown Command : '" + w + "'\n");
  }

  Source &source_;
  Pass pass_;
  uint8_t *code_;
  int32_t pos_ = 0;
};

void append(Script *script) {
  script->next = nullptr;
  if (scripts.tail) scripts.tail->next = script;
  else scripts.list = script;
  scripts.tail = script;
}

}  // namespace

Script *compilescriptfile(const char *filename, const char *putobjectname, const char *scriptname) {
  checkname(scriptname, "script");
  // Cleared once for both passes, since run() only resets the variables. Labels left from an
  // earlier script would be taken for duplicates or jump targets.
  scripttables.labelcount = 0;
  scripttables.variablecount = 0;
  const auto work = std::make_unique<uint8_t[]>(MAXCODE);
  {
    // The block closes the file before the second pass opens it again from the start. The bytes
    // this pass writes, with zeros for forward jumps, are overwritten by the next one.
    Source source(filename, scriptname);
    Compiler(source, Pass::labels, work.get()).run();
  }
  int32_t length;
  {
    Source source(filename, scriptname);
    length = Compiler(source, Pass::code, work.get()).run();
  }

  std::unique_ptr<Script> script(new (std::nothrow) Script);
  if (!script) statusexit("Memory Problem : Not enough memory for Scripts!");
  script->next = nullptr;
  std::strcpy(script->name, scriptname);
  script->sp = 0;
  script->pc = 0;
  script->varcount = scripttables.variablecount;
  // The tables are reused by the next compilation, so the Script keeps its own starting values.
  for (int32_t i = 0; i < scripttables.variablecount; i++)
    script->vars[i] = scripttables.variables[i].value;
  script->putobject = findputobject(putobjectname);
  script->code = new (std::nothrow) uint8_t[length];
  if (!script->code) statusexit("Memory Problem : Not enough memory for data in Scripts!");
  std::memcpy(script->code, work.get(), length);
  script->codelength = length;
  // From here the instance list holds the Script, and freescripts frees it together with its code.
  Script *s = script.release();
  append(s);
  return s;
}

void compilescript(const char *filename, const char *putobjectname, const char *scriptname) {
  platform::clearconsole();
  compilescriptfile(filename, putobjectname, scriptname);
}
