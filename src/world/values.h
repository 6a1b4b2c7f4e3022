// Named values and the integer expression evaluator of the world language,
// and the vertex table of the block being read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int TABLESIZE = 200;      // entries of variables and of globals
constexpr int TABLENAMESIZE = 27;   // longest name of a table entry
constexpr int DEFINENAMESIZE = 19;  // longest name a "#define" gives
constexpr int MAXVERTICES = 500;    // vertices of one block

struct NamedValue {
  char name[TABLENAMESIZE + 1] = {};
  int32_t value = 0;
};

struct NamedTable {
  std::array<NamedValue, TABLESIZE> entries{};
  int32_t count = 0;
};

struct Vertex {
  int32_t x = 0, y = 0, z = 0;
};

struct Values {
  NamedTable variables;  // emptied at every "sector", "object" and "script" block
  NamedTable globals;    // emptied at the start of loadworld
  std::array<Vertex, MAXVERTICES> vertices{};
  int32_t vertexcount = 0;
};
extern Values values;

void resetvalues();
// Empties variables and vertices, as a new block does.
void emptyblock();

// Appends an entry; a name longer than namesize or a full table is a syntax
// error naming the table (what: "variable" or "global").
void addnamed(NamedTable &table, const std::string &name, int32_t value, const char *what,
              int namesize = TABLENAMESIZE);
// The first entry with exactly that name, or none.
NamedValue *findnamed(NamedTable &table, std::string_view name);

// Appends a vertex; more than MAXVERTICES is a syntax error.
void addvertex(int32_t x, int32_t y, int32_t z);

// What differs between the readers that evaluate expressions: how a named
// operand is valued, what becomes of a result beyond 32 bits, and how an
// error ends the run. The world language looks names up and wraps; the script
// compiler refuses names and results beyond 32 bits.
class ExpressionRules {
 public:
  virtual ~ExpressionRules() = default;
  // The value of an operand of letters and digits that is not all digits.
  virtual int64_t named(const std::string &name, const std::string &text) = 0;
  // Every intermediate result, the digits of a number included.
  virtual int64_t result(int64_t value, const std::string &text) = 0;
  // The message of a division by zero; index is the position of its "/".
  virtual std::string divisionbyzero(size_t index, const std::string &text) = 0;
  // Ends the run with message (then "Aborting due to error"); never returns.
  virtual void abort(const std::string &message) = 0;

  [[noreturn]] void fail(const std::string &message);
};

// The expression rules of the world language on text: "*" and "/" bind tighter
// than "+" and "-", which group from the right; "^", "[" and "]" end it.
int64_t evaluatewith(const std::string &text, ExpressionRules &rules);
// The value of a run of digits under rules.
int64_t decimalwith(std::string_view digits, const std::string &text, ExpressionRules &rules);
bool alldigits(std::string_view text);

// A number, a variable, a global or an expression of them.
int32_t evaluate(const std::string &text);
// The same without looking at variables first (operands still see both).
int32_t evaluateglobal(const std::string &text);
