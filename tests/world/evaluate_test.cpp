/*
 * Pins down how expressions of the world language are computed, refused and stored. Each test
 * starts from the same small tables of variables and globals, filled after an engine reset, and
 * runs texts through evaluate or evaluateglobal. Tables of cases pair a text with its value or its
 * full abort message, so unusual results such as right-grouped subtraction are held as rules and
 * not left to chance.
 */
#include <gtest/gtest.h>

#include <string>

#include "worldfile.h"

namespace {

class Evaluate : public testing::Test {
 protected:
  void SetUp() override {
    resetengine();
    reader.filename = "t.txt";
    addnamed(values.variables, "a", 5, "variable");
    addnamed(values.variables, "s", 1, "variable");
    addnamed(values.variables, "a_b", 9, "variable");
    addnamed(values.variables, "zero", 0, "variable");
    addnamed(values.variables, "a", 99, "variable");  // never found: "a" came first
    addnamed(values.globals, "g", 7, "global");
    addnamed(values.globals, "s", 2, "global");
  }
  void TearDown() override { resetengine(); }
};

struct Case {
  const char *text;
  int32_t expected;
  const char *rule;
};

TEST_F(Evaluate, Results) {
  // Sums and differences group from the right: 10-2-3 is 10-(2-3) = 11, and 1-2*3-4 is 1-(6-4) =
  // -1. An empty operand before a minus counts as 0, so 5*-2 is 5*0-2 = -2. 4294967297 is 2^32+1
  // and has wrapped to 1 before it is multiplied by 3.
  const Case cases[] = {
      {"12", 12, "a number"},
      {"012", 12, "leading zeros"},
      {"", 0, "the empty text"},
      {"a", 5, "a variable"},
      {"g", 7, "a global"},
      {"s", 1, "a variable shadows a global"},
      {"a_b", 9, "a name with _ used alone"},
      {"a*2+1", 11, "* binds tighter than +"},
      {"2+a*2", 12, "* binds tighter than + on the right"},
      {"100/a/2", 10, "/ groups from the left"},
      {"7/2", 3, "integer division"},
      {"-7/2", -3, "division truncates toward zero"},
      {"-5", -5, "an empty first operand is 0"},
      {"5*-2", -2, "an empty operand after * makes the product 0"},
      {"10-2-3", 11, "- groups from the right"},
      {"10-2+3", 5, "+ after - groups from the right"},
      {"1-2*3-4", -1, "products inside a right-grouped chain"},
      {"2*3+4*5-1", 25, "mixed chain"},
      {"g+a", 12, "global and variable operands"},
      {"2^3", 2, "^ ends the evaluation"},
      {"a[1]", 5, "[ ends the evaluation"},
      {"2147483647+1", -2147483647 - 1, "signed 32-bit arithmetic wraps"},
      {"65536*65536/2", 0, "each step wraps, not only the result"},
      {"4294967297*3", 3, "a number wraps as it is read"},
  };
  for (const Case &c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.rule << ": " << c.text;
}

TEST_F(Evaluate, GlobalLeavesOutVariablesOnlyForTheWholeText) {
  const Case cases[] = {
      {"s", 2, "the whole text is looked up in globals only"},
      {"s+0", 1, "operands still see variables first"},
      {"a", 5, "a variable name alone is an operand"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(evaluateglobal(c.text), c.expected) << c.rule << ": " << c.text;
}

TEST_F(Evaluate, Errors) {
  // The number after "at" is the zero-based index where the evaluation stopped: 2 in 5+ is the end
  // of the text, 3 in 1+2/zero is the slash. An unknown name gives no position and quotes the
  // whole text.
  const struct {
    const char *text;
    const char *message;
  } cases[] = {
      {"5+", "Unknown expression in : '5+' at 2\n"},
      {"a b", "Unknown expression in : 'a b' at 1\n"},
      {"a_b+1", "Unknown expression in : 'a_b+1' at 1\n"},
      {"1.5", "Unknown expression in : '1.5' at 1\n"},
      {"zz", "Donot know how to handle this : 'zz'\n"},
      {"a+zz", "Donot know how to handle this : 'a+zz'\n"},
      {"4/0", "Unknown expression in : '4/0' at 1\n"},
      {"1+2/zero", "Unknown expression in : '1+2/zero' at 3\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(exitmessage([&] { evaluate(c.text); }),
              std::string("<abort> ") + c.message + "Aborting due to error")
        << c.text;
}

TEST_F(Evaluate, TableLimits) {
  EXPECT_EQ(exitmessage([] { addnamed(values.globals, std::string(28, 'n'), 0, "global"); }),
            "<abort> Name of global longer than 27 characters in t.txt at line 1 : '" +
                std::string(28, 'n') + "'\nAborting due to error");
  // At exactly 27 characters a name is kept and can be evaluated. The loop that follows fills the
  // table with one repeated name, which works because duplicates take slots too.
  addnamed(values.globals, std::string(27, 'n'), 3, "global");
  EXPECT_EQ(evaluate(std::string(27, 'n')), 3);
  while (values.globals.count < TABLESIZE) addnamed(values.globals, "x", 0, "global");
  EXPECT_EQ(exitmessage([] { addnamed(values.globals, "last", 0, "global"); }),
            "<abort> Too many globals (at most 200) in t.txt at line 1 : 'last'\n"
            "Aborting due to error");
}

}  // namespace
