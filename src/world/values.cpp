#include "world/values.h"

#include <cstring>

#include "world/reader.h"

Values values;

void resetvalues() { values = Values{}; }

void emptyblock() {
  values.variables.count = 0;
  values.vertexcount = 0;
}

void addnamed(NamedTable &table, const std::string &name, int32_t value, const char *what,
              int namesize) {
  if (name.size() > static_cast<size_t>(namesize))
    readerfault(std::string("Name of ") + what + " longer than " + std::to_string(namesize) +
                    " characters",
                " : '" + name + "'");
  if (table.count == TABLESIZE)
    readerfault(std::string("Too many ") + what + "s (at most " + std::to_string(TABLESIZE) +
                    ")",
                " : '" + name + "'");
  NamedValue &entry = table.entries[table.count++];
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

namespace {

bool isdigit(char c) { return c >= '0' && c <= '9'; }
bool isletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isoperator(char c) { return c != '\0' && std::strchr("+-*/^[]", c) != nullptr; }

bool alldigits(std::string_view text) {
  for (const char c : text)
    if (!isdigit(c)) return false;
  return true;
}

// Decimal value in signed 32-bit arithmetic (wrapping like the sums).
int32_t decimal(std::string_view digits) {
  uint32_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<uint32_t>(c - '0');
  return static_cast<int32_t>(value);
}

int32_t wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

struct Expression {
  const std::string &text;
  size_t pos = 0;

  char at() const { return pos < text.size() ? text[pos] : '\0'; }

  [[noreturn]] void unknown(size_t index) const {
    readerabort("Unknown expression in : '" + text + "' at " + std::to_string(index) + "\n");
  }

  int32_t operand() {
    std::string name;
    for (;;) {
      const char c = at();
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
    if (alldigits(name)) return decimal(name);
    if (const NamedValue *v = findnamed(values.variables, name)) return v->value;
    if (const NamedValue *g = findnamed(values.globals, name)) return g->value;
    readerabort("Donot know how to handle this : '" + text + "'\n");
  }

  int32_t mulchain(int32_t a, char op) {
    for (;;) {
      const size_t opindex = pos++;
      int32_t r = operand();
      if (op == '*') {
        r = wrap(int64_t{a} * r);
      } else {
        if (r == 0) unknown(opindex);  // division by zero
        r = wrap(int64_t{a} / r);
      }
      const char next = at();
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
  int32_t addchain(int32_t a, char op) {
    pos++;
    int32_t b = operand();
    if (at() == '*' || at() == '/') b = mulchain(b, at());
    if (at() == '+' || at() == '-') b = addchain(b, at());
    return op == '+' ? wrap(int64_t{a} + b) : wrap(int64_t{a} - b);
  }

  int32_t evaluate() {
    const int32_t v = operand();
    const char op = at();
    if (op == '+' || op == '-') return addchain(v, op);
    if (op == '*' || op == '/') return mulchain(v, op);
    return v;
  }
};

int32_t evaluatewith(const std::string &text, bool lookatvariables) {
  if (alldigits(text)) return decimal(text);
  if (lookatvariables)
    if (const NamedValue *v = findnamed(values.variables, text)) return v->value;
  if (const NamedValue *g = findnamed(values.globals, text)) return g->value;
  Expression expression{text};
  return expression.evaluate();
}

}  // namespace

int32_t evaluate(const std::string &text) { return evaluatewith(text, true); }

int32_t evaluateglobal(const std::string &text) { return evaluatewith(text, false); }
