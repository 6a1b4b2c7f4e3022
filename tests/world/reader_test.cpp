/*
 * Checks the low-level reading of world text: cutting tokens, quoted names and number lists. The
 * cases place a line directly in the shared reader, call one or more primitives, then look at
 * reader.token, reader.numbers or the message of an abort. Successive calls continue where the
 * last one stopped, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worldfile.h"

namespace {

class Primitives : public testing::Test {
 protected:
  void SetUp() override {
    resetengine();
    reader.filename = "t.txt";
  }
  void TearDown() override { resetengine(); }

  // Position -1 lies before the first character, so the next read starts at index 0.
  static void setline(const std::string &text) {
    reader.linebuf = text;
    reader.linepos = -1;
  }
};

// Copies reader.token after each successful cut, since the next cut replaces it; the first false
// ends the list.
std::vector<std::string> tokens(bool (*cut)(char), char c) {
  std::vector<std::string> out;
  while (cut(c)) out.push_back(reader.token);
  return out;
}

TEST_F(Primitives, Tokens) {
  const struct {
    const char *line;
    bool (*cut)(char);
    char delimiter;
    std::vector<std::string> expected;
    const char *rule;
  } cases[] = {
      {"a,,b", nexttoken, ',', {"a", ",b"}, "the first character is taken even as a delimiter"},
      {" x y ,z", nexttoken, ',', {"xy", "z"}, "spaces are dropped"},
      {"a\tb,c", nexttoken, ',', {"a\tb", "c"}, "tabs stay"},
      {" big world ,z", copyupto, ',', {" big world ", "z"}, "copyupto keeps spaces"},
      {"", nexttoken, ',', {}, "an empty line has no token"},
  };
  for (const auto &c : cases) {
    setline(c.line);
    EXPECT_EQ(tokens(c.cut, c.delimiter), c.expected) << c.rule;
  }
}

TEST_F(Primitives, TokenSetStopsBeforeAnyOfItsCharacters) {
  setline("1, 2)rest");
  ASSERT_TRUE(nexttokenset(",)"));
  EXPECT_EQ(reader.token, "1");
  // The first token ended at the comma, the second at the parenthesis; justread tells which.
  EXPECT_FALSE(justread(')'));
  ASSERT_TRUE(nexttokenset(",)"));
  EXPECT_EQ(reader.token, "2");
  EXPECT_TRUE(justread(')'));
}

TEST_F(Primitives, QuotedNames) {
  const struct {
    const char *line;
    std::vector<std::string> names;
  } cases[] = {
      {" \"big world\" rest", {"big world"}},
      {" \"a\" \"b\" (1,2,3)", {"a", "b"}},
      {"\"a\"\"b\"", {"a", "b"}},
      {" \"\" \"b\"", {"", "b"}},
  };
  for (const auto &c : cases) {
    setline(c.line);
    std::vector<std::string> names;
    for (size_t i = 0; i < c.names.size(); i++) {
      quotedname();
      names.push_back(reader.token);
    }
    EXPECT_EQ(names, c.names) << c.line;
  }
}

TEST_F(Primitives, NamesWithoutQuotes) {
  setline(" foo");
  EXPECT_EQ(exitmessage(quotedname),
            "<abort> Name without quotes in t.txt at line 1 : ' foo'\nAborting due to error");
  setline(" \"foo");
  EXPECT_EQ(exitmessage(quotedname),
            "<abort> Name without closing quote in t.txt at line 1 : ' \"foo'\n"
            "Aborting due to error");
}

TEST_F(Primitives, NumberLists) {
  setline("pos(1, 2*3, a)");
  addnamed(values.variables, "a", 4, "variable");
  // Moves past "pos" to the parenthesis, where loadnums expects to start.
  nexttokenset("(;");
  loadnums(3);
  // 2*3 is evaluated to 6 and the variable a gives 4.
  EXPECT_EQ(reader.numbers, (std::array<int32_t, 3>{1, 6, 4}));
  setline("pos(1,2,3,4,5) x");
  nexttokenset("(;");
  EXPECT_EQ(exitmessage([] { loadnums(3); }),
            "<abort> (loadnums) Too many numbers or To few numebrs in this field : "
            "pos(1,2,3,4,5) x'1,2,3,4,5'\nAborting due to error");
}

}  // namespace
