// The world file reader's state and primitives: block-level words read straight
// from the file, statements read up to a terminator into the line buffer and
// then cut into tokens.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int WORDSIZE = 127;  // longest block-level word
// Longest statement text: any poly line the writer makes (40 corners, every
// number at its widest) fits. Tokens are pieces of a statement, so they are
// bounded by it too.
constexpr int LINESIZE = 511;

struct Reader {
  FILE *infile = nullptr;
  std::string filename;
  int32_t line = 1;      // line of the next character to be read
  int32_t wordline = 1;  // line of the last block-level word
  std::string word;
  std::string linebuf;
  int32_t linepos = -1;  // -1: at the start and not yet used
  std::string token;
  std::array<int32_t, 3> numbers{};  // the number list of loadnums
};
extern Reader reader;

// Closes the file and empties the state.
void resetreader();

// Closes infile, then ends the run with the reader's abort: message, then
// "Aborting due to error".
[[noreturn]] void readerabort(const std::string &message);

// The same with " in FILE at line N" (the line of the last word) inserted
// before detail; for the limits the reader sets itself.
[[noreturn]] void readerfault(const std::string &what, const std::string &detail = "");

// The next whitespace-delimited word into word; false at the end of the file.
// The whitespace after the word stays unread.
bool readword();

// linebuf = the characters up to c (c consumed, not kept); linepos -1. Returns
// whether c was found before the end of the file.
bool readupto(char c);
// The same within the current line: false when a line break or the end of the
// file comes before c.
bool readuptoonline(char c);
// The same, dropping the text instead of keeping it (no length limit).
bool skipupto(char c);
// skipupto, keeping in kept the first characters other than white space that
// it dropped (at most keep of them).
bool skipuptokeeping(char c, std::string &kept, size_t keep);

// Skips the comment a block-level word opens; returns whether it was one.
bool skipcomment();

// Cut the next token from linebuf at linepos; false when there is none.
bool nexttoken(char c);
bool nexttokenset(const char *set);
bool copyupto(char c);

// The next double-quoted name of linebuf (spaces kept) into token.
void quotedname();

// n numbers of a "( a, b, c )" list into numbers.
void loadnums(int n);

// Whether the character just before linepos is c (false outside linebuf).
bool justread(char c);
