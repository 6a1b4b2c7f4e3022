/*
 * Checks that the bytes of a script read back as text, one instruction per line. The helper starts
 * at byte 0 and lets listinstruction say where the next instruction begins, so a wrong length
 * shifts the lines after it. One test lists compiled text, where names and labels are known; the
 * other lists raw bytes, including unknown and cut-off ones.
 */
#include <string>
#include <vector>

#include "script/listing.h"
#include "scriptfile.h"

namespace {

using Listing = ScriptFile;

// Every instruction of code as "POSITION TEXT" lines.
std::vector<std::string> listed(const Script &s) {
  std::vector<std::string> lines;
  for (int32_t pc = 0; pc < s.codelength;) {
    // Starting from pc means a call that leaves next untouched fails the check below.
    int32_t next = pc;
    lines.push_back(std::to_string(pc) + " " + listinstruction(s, pc, next));
    EXPECT_GT(next, pc) << "the listing moves on";
    pc = next;
  }
  return lines;
}

TEST_F(Listing, CompiledCodeReadsWithItsNames) {
  const Script *s =
      compile("variable counter\n:top\ninc counter\ncmp counter, 300\njle :wait\nmov counter, 0\n"
              ":wait\npush 7\npush counter\ncall sdecpos\nvcmp onobject, 1\nvcmp activated, 0\n"
              "dec counter\npop\nreturn\njmp :top\nje :wait\n");
  // The positions show the sizes: cmp takes four bytes (2 to 6), a jump three (6 to 9), and
  // pushing a variable three (17 to 20) against four for a number.
  const std::vector<std::string> expected = {"0 inc counter",
                                             "2 cmp counter, 300",
                                             "6 jle 13 (:wait)",
                                             "9 mov counter, 0",
                                             "13 push 7",
                                             "17 push counter",
                                             "20 call sdecpos",
                                             "22 vcmp onobject, 1",
                                             "26 vcmp activated, 0",
                                             "30 dec counter",
                                             "32 pop",
                                             "33 return",
                                             "34 jmp 0 (:top)",
                                             "37 je 13 (:wait)"};
  EXPECT_EQ(listed(*s), expected);
}

TEST_F(Listing, HandMadeCodeWithoutNames) {
  // Numbers stand high byte first: 1, 44 is 1 * 256 + 44 = 300. A cut-short instruction gives one
  // line and uses up the remaining bytes.
  const struct {
    std::vector<uint8_t> code;
    std::vector<std::string> lines;
  } cases[] = {
      {{10, 3, 9, 0}, {"0 inc variable 3", "2 dec variable 0"}},
      {{1, 0, 1, 44, 1, 1, 2}, {"0 push 300", "4 push variable 2"}},
      {{1, 5, 6}, {"0 push (kind 5)", "2 return"}},
      {{7, 9}, {"0 call function 9"}},
      {{17, 4, 0, 2}, {"0 vcmp flag 4, 2"}},
      {{2, 1, 0, 12, 0, 0, 13, 0, 0, 14, 0, 0, 15, 0, 0, 16, 0, 0},
       {"0 jmp 256", "3 je 0", "6 jl 0", "9 jg 0", "12 jle 0", "15 jge 0"}},
      {{4, 255, 0}, {"0 byte 4", "1 byte 255", "2 pop"}},
      {{3, 0, 1}, {"0 mov (cut short)"}},
      {{1, 0, 0}, {"0 push (cut short)"}},
      {{1}, {"0 push (cut short)"}},
      {{12, 0}, {"0 je (cut short)"}},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> code = c.code;
    Script s;
    s.code = code.data();
    s.codelength = static_cast<int32_t>(code.size());
    EXPECT_EQ(listed(s), c.lines);
  }
}

}  // namespace
