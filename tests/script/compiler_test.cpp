/*
 * Puts short script texts through the script compiler and checks what comes out: the code bytes,
 * the Script record, the label, variable and function tables, and the exact text of the errors.
 * The ScriptFile fixture compiles a text under the script name "test" for the put object "thing",
 * and gives back the bytes, the record or the failure text. Messages builds on it and adds the
 * position that follows an error. The script list and scripttables are shared state, so tests that
 * loop over cases call resetscripting and then make "thing" again before each one.
 */
#include <string>
#include <vector>

#include "scriptfile.h"

namespace {

using Bytes = std::vector<int>;
using Compiler = ScriptFile;

// Has a jump in both directions: jle :wait comes before its label is defined, jmp :top after. The
// counter goes back to 0 once it passes 100, since jle skips the mov up to and including that
// value.
const char *const example = "variable counter\n"
                            ":top\n"
                            "inc counter\n"
                            "cmp counter, 100\n"
                            "jle :wait\n"
                            "mov counter, 0\n"
                            ":wait\n"
                            "push 0\n"
                            "push 8\n"
                            "push 0\n"
                            "call sincrot\n"
                            "return\n"
                            "jmp :top\n";

// Checks the layout of a whole script. The variable and label lines give no bytes, and a jump
// holds the byte offset of its target, high byte first.
TEST_F(Compiler, TheExampleCompilesToItsBytes) {
  // By offset: inc at 0, cmp at 2, jle at 6, mov at 9, the three pushes at 13, 17 and 21, call at
  // 25, return at 27, jmp at 28. So 15, 0, 13 jumps to the first push, and the closing 2, 0, 0
  // goes back to the inc.
  const Bytes expected = {10, 0, 11, 0, 0, 100, 15, 0, 13, 3, 0, 0, 0, 1, 0, 0,
                          0,  1, 0,  0, 8, 1,   0,  0, 0,  7, 0, 6, 2, 0, 0};
  EXPECT_EQ(bytes(example), expected);
}

// Two compilations in a row show that a new script goes to the end of the list: the first stays
// the head and its next becomes the tail.
TEST_F(Compiler, TheScriptRecordIsBoundAndAppended) {
  const Script *first = compile("variable a\nvariable b\nreturn\n");
  // Compiles the same file again, under another script name and for the same object.
  const Script *second = compilescriptfile(path().c_str(), "thing", "second");
  EXPECT_STREQ(first->name, "test");
  EXPECT_EQ(first->putobject, thing);
  EXPECT_EQ(first->varcount, 2);
  // Declared variables start at 10, not at 0, so a script that counts from 0 has to set its
  // variable first.
  EXPECT_EQ(first->vars[0], 10);
  EXPECT_EQ(first->vars[1], 10);
  EXPECT_EQ(first->sp, 0);
  EXPECT_EQ(first->pc, 0);
  EXPECT_EQ(first->flags, 0);
  // The two variable lines add to varcount but not to the code, which leaves the single byte of
  // return.
  EXPECT_EQ(first->codelength, 1);
  EXPECT_EQ(scripts.list, first);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(scripts.tail, second);
  EXPECT_STREQ(second->name, "second");
}

// The grouping cases are picked so that the other reading gives a different number: 20-5-5 grouped
// from the left would be 10, and 12/4*3 grouped from the right would be 1.
TEST_F(Compiler, ValuesAreEvaluatedAtCompileTime) {
  // mov v, VALUE compiles to 3 0 high low.
  const struct {
    const char *value;
    // The bytes the value is split into, value = high * 256 + low; 256*2+1 = 513 gives 2 and 1.
    int high, low;
    const char *rule;
  } cases[] = {
      {"2*3+4", 0, 10, "* binds tighter than +"},
      {"2+3*4", 0, 14, "* binds tighter than +"},
      {"20-5-5", 0, 20, "- groups from the right: 20-(5-5)"},
      {"10-2-3", 0, 11, "- groups from the right: 10-(2-3)"},
      {"10-2+3", 0, 5, "10-(2+3)"},
      {"12/4*3", 0, 9, "* and / work left to right"},
      {"8/3", 0, 2, "division truncates"},
      {"2^3", 0, 2, "^ ends the value"},
      {"7[1]", 0, 7, "[ ends the value"},
      {"7]9", 0, 7, "] ends the value"},
      {"2*3^+9", 0, 6, "^ ends a term"},
      {"300", 1, 44, "high byte first: 300 = 1*256 + 44"},
      {"65535", 255, 255, "the largest value"},
      {"0", 0, 0, "the smallest value"},
      {"012", 0, 12, "leading zeros"},
      {"1 0 0", 0, 100, "spaces are removed"},
      {"256*2+1", 2, 1, "an expression's value is split the same way"},
  };
  for (const auto &c : cases) {
    resetscripting();
    // Made after the reset and before the compilation, which looks its put object up by name and
    // ends the run when there is none.
    makeputobject("thing", "none", 0, 0, 0);
    // The 0 is the index of v, the sole variable declared.
    const Bytes expected = {3, 0, c.high, c.low};
    EXPECT_EQ(bytes(std::string("variable v\nmov v, ") + c.value + "\n"), expected)
        << c.value << ": " << c.rule;
  }
}

// Operand sizes differ by kind, which shifts the label positions after them: push of a number
// takes four bytes (1, 0, high, low), push of a variable three (1, 1, index). In the forward jump
// case jmp fills 0 to 2 and pop is at 3, so :end is 4.
TEST_F(Compiler, StatementForms) {
  const struct {
    const char *text;
    Bytes expected;
    const char *rule;
  } cases[] = {
      {"push 300\n", {1, 0, 1, 44}, "a number"},
      {"push   \n", {1, 0, 0, 0}, "spaces only push 0"},
      {"variable a\nvariable b\npush b\n", {1, 1, 1}, "a variable, by declaration order"},
      {"variable a\nvariable a\ninc a\n", {10, 0}, "the first of two same names is found"},
      {"variable a and the rest\ndec a\n", {9, 0}, "the rest of a variable line is ignored"},
      {"variable a\ncmp a, 7\n", {11, 0, 0, 7}, "cmp"},
      {"vcmp activated, 1\n", {17, 0, 0, 1}, "vcmp of the touch"},
      {"vcmp onobject, 1\n", {17, 1, 0, 1}, "vcmp of standing on the object"},
      {"pop\nreturn\n", {0, 6}, "pop and return"},
      {"pop anything\nreturn anything\n", {0, 6}, "the rest of their lines is ignored"},
      {"call sincrot\ncall sdecrot\ncall sincpos\ncall sdecpos\n",
       {7, 0, 7, 1, 7, 2, 7, 3},
       "the built-ins' numbers"},
      {":l\nje :l\njl :l\njg :l\njle :l\njge :l\njmp :l\n",
       {12, 0, 0, 13, 0, 0, 14, 0, 0, 15, 0, 0, 16, 0, 0, 2, 0, 0},
       "the jumps' opcodes"},
      {"jmp :end\npop\n:end\nreturn\n", {2, 0, 4, 0, 6}, "a forward jump gets its position"},
      {"pop\n:here and some trailing text\njmp :here\n",
       {0, 2, 0, 1},
       "a label with trailing text"},
      {":\njmp :\n", {2, 0, 0}, "a label made of the colon alone"},
      {"  \n\n\t push 1\n\n   return\n", {1, 0, 0, 1, 6}, "blank lines and indentation"},
      {"push 5\r\nreturn\r\n", {1, 0, 0, 5, 6}, "lines ended by a carriage return too"},
      {"return", {6}, "the last line without a line break"},
      {"", {}, "an empty file"},
  };
  for (const auto &c : cases) {
    resetscripting();
    makeputobject("thing", "none", 0, 0, 0);
    EXPECT_EQ(bytes(c.text), c.expected) << c.text << ": " << c.rule;
  }
}

// The tables outlive the compilation, so they can be read after it. Names keep the leading colon,
// and :wait is at 13 because inc, cmp, jle and mov before it take 2 + 4 + 3 + 4 bytes.
TEST_F(Compiler, LabelsOfTheLastCompilationAreKept) {
  compile(example);
  ASSERT_EQ(scripttables.labelcount, 2);
  EXPECT_STREQ(scripttables.labels[0].name, ":top");
  EXPECT_EQ(scripttables.labels[0].position, 0);
  EXPECT_STREQ(scripttables.labels[1].name, ":wait");
  EXPECT_EQ(scripttables.labels[1].position, 13);
  ASSERT_EQ(scripttables.variablecount, 1);
  EXPECT_STREQ(scripttables.variables[0].name, "counter");
}

// Every syntax error of the compiler is followed by where it happened: the
// script file, the statement's line and the script's name.
class Messages : public Compiler {
 protected:
  // The closing line of an error, with lines counted from 1. The script name is fixed, as the
  // texts are compiled as "test".
  std::string place(int line) const {
    return path() + ":" + std::to_string(line) + ": in script \"test\"\n";
  }
  // A bare refusal of the language: its reason, in the same form.
  std::string reason(int line, const std::string &why) const {
    // Takes the same position as place, so a bare refusal names file and line twice: once with the
    // reason, once with the script.
    return path() + ":" + std::to_string(line) + ": " + why + "\n";
  }
  // Compares the whole output, not a part of it, so a missing line break or an extra line fails
  // too. The ending must therefore include the text of place.
  void expect(const std::string &text, const std::string &ending) {
    resetscripting();
    makeputobject("thing", "none", 0, 0, 0);
    EXPECT_EQ(failure(text), "<abort> " + ending + "Aborting due to error") << text;
  }
};

// The number after "at" is the index, from 0, of the character that stopped the expression. For
// '5+' it is 2, the length of the text, because the operand is missing at the end. A letter gives
// the other message, even when it names a declared variable, as in v+1.
TEST_F(Messages, TheMessagesOfTheLanguage) {
  const struct {
    const char *text;
    std::string message;
    // Where the refused statement stands; for a label defined twice this is the second definition.
    int line;
  } cases[] = {
      {"bogus 1\n", "Unknown Command : 'bogus'\n", 1},
      {"Push 1\n", "Unknown Command : 'Push'\n", 1},
      {"pushx 1\n", "Unknown Command : 'pushx'\n", 1},
      {":a\npop\n:a\n", "\nLabel already exists :  ':a'\n", 3},
      {"variable v\nmov v, 5_\n", "Unknown expression in : '5_' at 1\n", 2},
      {"variable v\nmov v, 5+\n", "Unknown expression in : '5+' at 2\n", 2},
      {"variable v\nmov v, 5.5\n", "Unknown expression in : '5.5' at 1\n", 2},
      {"variable v\nmov v, 5\t\n", "Unknown expression in : '5\t' at 1\n", 2},
      {"variable v\nmov v,\t5\n", "Unknown expression in : '\t5' at 0\n", 2},
      {"variable v\nmov v, v+1\n", "Donot know how to handle this : 'v+1'\n", 2},
      {"variable v\nmov v, abc\n", "Donot know how to handle this : 'abc'\n", 2},
      {"vcmp activated, 2*x\n", "Donot know how to handle this : '2*x'\n", 1},
  };
  for (const auto &c : cases) expect(c.text, c.message + place(c.line));
}

// What the language refuses with "Aborting due to error" alone gets a reason.
TEST_F(Messages, BareRefusalsSayWhy) {
  // These tails follow the quoted operand. They list the accepted names, so a new function or flag
  // changes them as well as the tables of cases.
  const std::string push = " is neither a number (digits only) nor a declared variable";
  const std::string undeclared = " is not a declared variable";
  const std::string nolabel = " is not a label of the script";
  const std::string nofunction = " is not a function (sincrot, sdecrot, sincpos, sdecpos)";
  const std::string noflag = " is not a flag (activated or onobject)";
  const struct {
    const char *text;
    int line;
    std::string why;
  } cases[] = {
      {"push nothere\n", 1, "'nothere'" + push},
      {"push 2+3\n", 1, "'2+3'" + push},  // push takes digits or a variable, no expression
      {"push 0-8\n", 1, "'0-8'" + push},
      {"push v\nvariable v\n", 1, "'v'" + push},
      {"variable v\nmov w, 1\n", 2, "'w'" + undeclared},
      {"variable v\ncmp w, 1\n", 2, "'w'" + undeclared},
      {"variable v\ninc w\n", 2, "'w'" + undeclared},
      {"variable v\ndec w\n", 2, "'w'" + undeclared},
      {"vcmp touched, 1\n", 1, "'touched'" + noflag},
      {"call spin\n", 1, "'spin'" + nofunction},
      {"call SINCROT\n", 1, "'SINCROT'" + nofunction},
      {"call sinrot\n", 1, "'sinrot'" + nofunction},
      {"jmp :nowhere\n", 1, "':nowhere'" + nolabel},
      {"jmp top\n:top\n", 1, "'top'" + nolabel},  // the colon is part of the name
      // Only spaces are removed from an operand: a tab after the word stays.
      {"variable a\ninc\ta\n", 2, "'\ta'" + undeclared},
      {"variable a\ndec\ta\n", 2, "'\ta'" + undeclared},
      {"push\t7\n", 1, "'\t7'" + push},
      {"variable a\nmov\ta, 1\n", 2, "'\ta'" + undeclared},
      {"vcmp\tactivated, 1\n", 1, "'\tactivated'" + noflag},
      {"call\tsincrot\n", 1, "'\tsincrot'" + nofunction},
      {":l\njmp\t:l\n", 2, "'\t:l'" + nolabel},
      // An operand of spaces only, or an empty name before the ",", names nothing.
      {"variable v\ndec   \n", 2, "''" + undeclared},
      {"variable v\ninc \n", 2, "''" + undeclared},
      {"jmp   \n", 1, "''" + nolabel},
      {"je  \n", 1, "''" + nolabel},
      {"call  \n", 1, "''" + nofunction},
      {"variable v\nmov ,5\n", 2, "''" + undeclared},
      {"variable v\nmov , 1\n", 2, "''" + undeclared},
      {"variable v\ncmp  , 1\n", 2, "''" + undeclared},
      {"vcmp , 1\n", 1, "''" + noflag},
  };
  for (const auto &c : cases) expect(c.text, reason(c.line, c.why) + place(c.line));
}

// A tab is kept where the language allows it: indentation, and the text after
// a label or a variable's name.
TEST_F(Compiler, TabsWhereTheLanguageIgnoresThem) {
  // The label is at 2, right after the two bytes of inc. The parentheses around Bytes keep the
  // commas in its braces from splitting the macro's arguments.
  EXPECT_EQ(bytes("variable\ta\n\tinc a\n:l\tx\n\tjmp :l\n"), (Bytes{10, 0, 2, 0, 2}));
}

// A word with nothing after it lacks an operand, but one followed by spaces may not: "inc" alone
// is refused here, "inc " is refused as an undeclared '', and "push" with spaces compiles to 0.
TEST_F(Messages, WhatDoesNotFitEndsWithFileAndLine) {
  // One name at the limit and one past it. The label case uses the shorter one, since its colon
  // counts: 1 + 27 = 28 characters.
  const std::string long27(27, 'n'), long28(28, 'n');
  const struct {
    std::string text;
    std::string message;  // before " in FILE at line N"
    int line;
    // What follows the line number, mostly the quoted text; empty when the message quotes nothing.
    // Spaces are already gone from it, so cmp v 1 is quoted as 'v1'.
    std::string detail;
  } cases[] = {
      {"variable v\nmov v, 70000\n", "Value outside 0..65535", 2, " : '70000' is 70000"},
      {"variable v\nmov v, 0-5\n", "Value outside 0..65535", 2, " : '0-5' is -5"},
      {"variable v\ncmp v, 300*300\n", "Value outside 0..65535", 2, " : '300*300' is 90000"},
      {"push 65536\n", "Value outside 0..65535", 1, " : '65536' is 65536"},
      {"vcmp activated, 99999999999\n", "Value outside 0..65535", 1,
       " : '99999999999' goes beyond 32 bits"},
      {"variable v\nmov v, 65536*65536\n", "Value outside 0..65535", 2,
       " : '65536*65536' goes beyond 32 bits"},
      {"variable v\nmov v, 5/0\n", "Division by zero", 2, " : '5/0'"},
      {"variable v\nmov v, 5/2/0\n", "Division by zero", 2, " : '5/2/0'"},
      {"push\n", "'push' needs an operand", 1, ""},
      {"variable v\ninc\n", "'inc' needs an operand", 2, ""},
      {"variable v\ndec", "'dec' needs an operand", 2, ""},
      {"jmp\n", "'jmp' needs an operand", 1, ""},
      {"je\r\n", "'je' needs an operand", 1, ""},
      {"call\n", "'call' needs an operand", 1, ""},
      {"variable\n", "'variable' needs a name", 1, ""},
      {"variable   \n", "'variable' needs a name", 1, ""},
      {"variable v\nmov\n", "'mov' needs two operands separated by ','", 2, ""},
      {"variable v\nmov   \n", "'mov' needs two operands separated by ','", 2, ""},
      {"variable v\nmov v\n", "'mov' needs two operands separated by ','", 2, " : 'v'"},
      {"variable v\nmov v,\n", "'mov' needs two operands separated by ','", 2, " : 'v,'"},
      {"variable v\ncmp v 1\n", "'cmp' needs two operands separated by ','", 2, " : 'v1'"},
      {"vcmp activated\n", "'vcmp' needs two operands separated by ','", 1, " : 'activated'"},
      {"variable " + long28 + "\n", "Variable name longer than 27 characters", 1,
       " : '" + long28 + "'"},
      {":" + long27 + "\n", "Label name longer than 27 characters", 1, " : ':" + long27 + "'"},
      {"push " + std::string(104, ' ') + "\n", "Operand text longer than 103 characters", 1, ""},
      {"\n\n" + std::string(128, 'w') + "\n", "Word longer than 127 characters", 3, ""},
  };
  for (const auto &c : cases)
    expect(c.text, c.message + " in " + path() + " at line " + std::to_string(c.line) + c.detail +
                       "\n" + place(c.line));
}

// The accepting side of the limits above: a name of 27 characters, a label of 26 after its colon,
// and an operand text of 100 spaces and 3 digits, 103 in all. The spaces count towards that length
// although they are removed from the value.
TEST_F(Compiler, TheLimitsThemselvesFit) {
  const std::string long27(27, 'n');
  EXPECT_EQ(bytes("variable " + long27 + "\ninc " + long27 + "\n"), (Bytes{10, 0}));
  EXPECT_EQ(bytes(":" + std::string(26, 'l') + "\n"), Bytes{});
  EXPECT_EQ(bytes("push " + std::string(100, ' ') + "123\n"), (Bytes{1, 0, 0, 123}));
  // The rest of a label's line is ignored, however long.
  EXPECT_EQ(bytes(":l " + std::string(500, 'x') + "\npop\n"), Bytes{0});
}

// n lines made by line(i).
template <typename Line>
std::string lines(int n, Line line) {
  std::string text;
  for (int i = 0; i < n; i++) text += line(i) + "\n";
  return text;
}

// Each limit is met exactly and then passed by one. The same names are compiled again without a
// reset in between, which also shows that a compilation starts with empty label and variable
// tables: otherwise v0 would already count, and :l0 would be a duplicate.
TEST_F(Messages, TableLimits) {
  const auto variable = [](int i) { return "variable v" + std::to_string(i); };
  const auto label = [](int i) { return ":l" + std::to_string(i); };
  // Returns a std::string because lines appends "\n" with +, which two plain character pointers do
  // not allow.
  const auto pop = [](int) { return std::string("pop"); };
  EXPECT_EQ(compile(lines(30, variable))->varcount, 30);
  EXPECT_EQ(failure(lines(31, variable)), "<abort> Too many variables (at most 30) in " + path() +
                                              " at line 31 : 'v30'\n" + place(31) +
                                              "Aborting due to error");
  resetscripting();
  makeputobject("thing", "none", 0, 0, 0);
  compile(lines(200, label));
  EXPECT_EQ(scripttables.labelcount, 200);
  EXPECT_EQ(failure(lines(201, label)), "<abort> Too many labels (at most 200) in " + path() +
                                            " at line 201 : ':l200'\n" + place(201) +
                                            "Aborting due to error");
  // Each pop is one byte, so the number of lines is the code length. The last case below has 2498
  // of them and a jump of three bytes, 2501 together, and the error falls on the jump's line,
  // 2499.
  EXPECT_EQ(compile(lines(2500, pop))->codelength, 2500);
  EXPECT_EQ(failure(lines(2501, pop)), "<abort> Script longer than 2500 bytes of code in " +
                                           path() + " at line 2501\n" + place(2501) +
                                           "Aborting due to error");
  // A jump that would end past the limit is refused too, in the first pass.
  EXPECT_EQ(failure(lines(2498, pop) + "jmp :later\n:later\n"),
            "<abort> Script longer than 2500 bytes of code in " + path() + " at line 2499\n" +
                place(2499) + "Aborting due to error");
}

// These failures carry their message in the exit itself, without the file and line that syntax
// errors get.
TEST_F(Compiler, ResourceFailuresEndThroughTheStatusExit) {
  EXPECT_EQ(exitmessage([&] { compilescriptfile(dir.file("none.oas").c_str(), "thing", "s"); }),
            "Could not find an oas file, get the file");
  // Gives the next call a valid script, so that the object's name is the one thing wrong with it.
  dir.write("test.oas", "return\n");
  EXPECT_EQ(exitmessage([&] { compilescriptfile(path().c_str(), "nothere", "s"); }),
            "PUT OBJECT NOT THERE WHEN SEARCHING FOR IT");
  // Has to be checked before the next call, which succeeds and adds a script to the list.
  EXPECT_EQ(scripts.list, nullptr) << "no half-made script is left in the list";
  // This name has 19 characters, the longest accepted; the one after it has 20.
  EXPECT_EQ(exitmessage([&] { compilescriptfile(path().c_str(), "thing", "a name of twenty ch"); }),
            "<no exit>");
  EXPECT_EQ(
      exitmessage([&] { compilescriptfile(path().c_str(), "thing", "a name of twenty chr"); }),
      "The script name \"a name of twenty chr\" is longer than 19 characters");
}

// A name must match whole and in case: the prefix "sinc", the capitals and the empty name all give
// -1. The numbers are the byte that follows the call opcode 7.
TEST_F(Compiler, TheFunctionTable) {
  const struct {
    const char *name;
    int32_t number;
  } cases[] = {{"sincrot", 0},  {"sdecrot", 1}, {"sincpos", 2}, {"sdecpos", 3},
               {"SINCROT", -1}, {"sinc", -1},   {"", -1}};
  for (const auto &c : cases) EXPECT_EQ(findfunction(c.name), c.number) << c.name;
  // The lookups above already found the four built-ins, so this is a repeated registration.
  registerbuiltins();
  EXPECT_EQ(scripttables.functioncount, 4) << "registering again does not add entries";
}

}  // namespace
