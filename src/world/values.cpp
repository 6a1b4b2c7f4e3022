/*
 * Keeps the variables, globals and vertices of the world being read in one global store and turns
 * text into 32-bit integers. The evaluators try the text as a plain number, then as one whole
 * name, and only then hand it to a recursive descent parser that walks a position through the
 * text. The parser itself neither looks names up nor limits results: both go through an
 * ExpressionRules object, which WorldRules implements for the world language. Names must be added
 * before a text that uses them is evaluated.
 */
#include "world/values.h"

#include <cstdlib>
#include <cstring>

#include "world/reader.h"

Values values;

void resetvalues() { values = Values{}; }

// Setting the counts to zero is enough, since lookups stop at count. Globals are left alone and
// outlive the block.
void emptyblock() {
  values.variables.count = 0;
  values.vertexcount = 0;
}

// Duplicates are not refused: findnamed returns the first match, so a later entry of the same name
// only takes up a slot.
void addnamed(NamedTable &table, const std::string &name, int32_t value, const char *what,
              int namesize) {
  if (name.size() > static_cast<size_t>(namesize))
    readerfault(
        std::string("Name of ") + what + " longer than " + std::to_string(namesize) + " characters",
        " : '" + name + "'");
  if (table.count == TABLESIZE)
    readerfault(std::string("Too many ") + what + "s (at most " + std::to_string(TABLESIZE) + ")",
                " : '" + name + "'");
  NamedValue &entry = table.entries[table.count++];
  // The terminator is copied too. The array holds TABLENAMESIZE + 1 bytes, so namesize must not
  // exceed TABLENAMESIZE.
  std::memcpy(entry.name, name.c_str(), name.size() + 1);
  entry.value = value;
}

NamedValue *findnamed(NamedTable &table, std::string_view name) {
  for (int32_t i = 0; i < table.count; i++)
    if (name == table.entries[i].name) return &table.entries[i];
  return nullptr;
}

void addvertex(int32_t x, int32_t y, int32_t z) {
  if (values.vertexcount == MAXVERTICES)
    readerfault("Too many vertices (at most " + std::to_string(MAXVERTICES) + " in a block)");
  values.vertices[values.vertexcount++] = {x, y, z};
}

void ExpressionRules::fail(const std::string &message) {
  abort(message);
  std::abort();  // abort ends the run by throwing
}

bool alldigits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Every digit passes through the rules, so with results held to 32 bits the 64-bit value cannot
// overflow however long the number is. Under WorldRules 2147483648 becomes -2147483648. No digits
// give 0.
int64_t decimalwith(std::string_view digits, const std::string &text, ExpressionRules &rules) {
  int64_t value = 0;
  for (const char c : digits) value = rules.result(value * 10 + (c - '0'), text);
  return value;
}

namespace {

bool isdigit(char c) { return c >= '0' && c <= '9'; }
bool isletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// strchr also finds the terminator, so without the first test the end of the text would count as
// an operator.
bool isoperator(char c) { return c != '\0' && std::strchr("+-*/^[]", c) != nullptr; }

struct Expression {
  const std::string &text;
  ExpressionRules &rules;
  size_t pos = 0;

  char current() const { return pos < text.size() ? text[pos] : '\0'; }

  [[noreturn]] void unknown(size_t index) const {
    rules.fail("Unknown expression in : '" + text + "' at " + std::to_string(index) + "\n");
  }

  // A leading operator leaves the name empty, which counts as all digits and gives 0, so -5 is
  // worked out as 0-5. After the last operand pos still stands on a letter or digit, which is no
  // operator and so ends the chains.
  int64_t operand() {
    std::string name;
    for (;;) {
      const char c = current();
      if (isletter(c) || isdigit(c)) {
        name += c;
        if (pos + 1 == text.size()) break;  // left on its last character
        pos++;
      } else if (isoperator(c)) {
        break;
      } else {
        unknown(pos);
      }
    }
    if (alldigits(name)) return decimalwith(name, text, rules);
    return rules.named(name, text);
  }

  // Groups from the left: 8/2*3 gives 4, then 12. A following "+" or "-" takes the product as its
  // left side.
  int64_t mulchain(int64_t a, char op) {
    for (;;) {
      const size_t opindex = pos++;
      int64_t r = operand();
      if (op == '*') {
        r = rules.result(a * r, text);
      } else {
        if (r == 0) rules.fail(rules.divisionbyzero(opindex, text));
        r = rules.result(a / r, text);
      }
      const char next = current();
      if (next == '*' || next == '/') {
        a = r;
        op = next;
        continue;
      }
      if (next == '+' || next == '-') return addchain(r, next);
      return r;
    }
  }

  // "+" and "-" group from the right: 10-2-3 is 10-(2-3).
  int64_t addchain(int64_t a, char op) {
    pos++;
    int64_t b = operand();
    // The product comes first, and mulchain also takes the sums after it: in 10-2*3-1 it returns
    // 5, and the result is 5.
    if (current() == '*' || current() == '/') b = mulchain(b, current());
    if (current() == '+' || current() == '-') b = addchain(b, current());
    return rules.result(op == '+' ? a + b : a - b, text);
  }

  int64_t evaluate() {
    const int64_t v = operand();
    const char op = current();
    if (op == '+' || op == '-') return addchain(v, op);
    if (op == '*' || op == '/') return mulchain(v, op);
    return v;
  }
};

// The world language's rules: names are variables (unless left out) and
// globals, all arithmetic wraps in signed 32 bits.
class WorldRules : public ExpressionRules {
 public:
  int64_t named(const std::string &name, const std::string &text) override {
    if (const NamedValue *v = findnamed(values.variables, name)) return v->value;
    if (const NamedValue *g = findnamed(values.globals, name)) return g->value;
    fail("Donot know how to handle this : '" + text + "'\n");
  }
  int64_t result(int64_t value, const std::string &) override {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  std::string divisionbyzero(size_t index, const std::string &text) override {
    return "Unknown expression in : '" + text + "' at " + std::to_string(index) + "\n";
  }
  void abort(const std::string &message) override { readerabort(message); }
};

int32_t evaluatetext(const std::string &text, bool lookatvariables) {
  WorldRules rules;
  if (alldigits(text)) return static_cast<int32_t>(decimalwith(text, text, rules));
  if (lookatvariables)
    if (const NamedValue *v = findnamed(values.variables, text)) return v->value;
  if (const NamedValue *g = findnamed(values.globals, text)) return g->value;
  return static_cast<int32_t>(evaluatewith(text, rules));
}

}  // namespace

int64_t evaluatewith(const std::string &text, ExpressionRules &rules) {
  Expression expression{text, rules};
  return expression.evaluate();
}

int32_t evaluate(const std::string &text) { return evaluatetext(text, true); }

// With a variable x of 1 and a global x of 2, "x" gives 2 but "x+0" gives 1, because operands look
// at variables first.
int32_t evaluateglobal(const std::string &text) { return evaluatetext(text, false); }
