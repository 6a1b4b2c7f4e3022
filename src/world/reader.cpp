/*
 * Turns the open world file into words, statement texts and tokens, all held in the one global
 * reader. Control alternates between two levels: readword takes a keyword from the file, then a
 * read or skip call moves on to a terminator, and the cutting functions take linebuf apart from
 * linepos on. Each new read or skip clears linebuf and sets linepos to -1, so a caller must cut or
 * copy what it needs first. Errors close the file before the run is ended.
 */
#include "world/reader.h"

#include <cctype>
#include <cstring>

#include "core/statusexit.h"
#include "world/places.h"
#include "world/values.h"

Reader reader;

void resetreader() {
  if (reader.infile) std::fclose(reader.infile);
  reader = Reader{};
}

void readerabort(const std::string &message) {
  if (reader.infile) {
    std::fclose(reader.infile);
    // Cleared because the loader's FileGuard closes whatever infile still holds.
    reader.infile = nullptr;
  }
  syntaxabort(message);
}

void readerfault(const std::string &what, const std::string &detail) {
  readerabort(what + " in " + reader.filename + " at line " + std::to_string(reader.wordline) +
              detail + "\n");
}

namespace {

// One character of the file; a carriage return before a line break is read as
// part of that line break, as a text file written on DOS reads there.
int readchar() {
  if (!reader.infile) return EOF;
  int ch = std::fgetc(reader.infile);
  if (ch == '\r') {
    const int next = std::fgetc(reader.infile);
    if (next == '\n') ch = '\n';
    else if (next != EOF) std::ungetc(next, reader.infile);
  }
  if (ch == '\n') reader.line++;
  return ch;
}

// Takes back the line count too, since readchar counts the break again when it is reread.
void unreadchar(int ch) {
  if (ch == EOF) return;
  if (ch == '\n') reader.line--;
  std::ungetc(ch, reader.infile);
}

bool iswhitespace(int ch) { return ch != EOF && std::isspace(static_cast<unsigned char>(ch)); }

// The first character is taken without testing it, so a delimiter standing at linepos lands in the
// token. Afterwards linepos is one past the delimiter, or size + 1 when the text ran out; justread
// tells the two apart. With "ab)" cut at ")", linepos ends at 3 and justread(')') holds; with "ab"
// it is also 3, but index 2 lies outside the text.
template <typename Delimiter>
bool cut(Delimiter isdelimiter, bool keepspaces) {
  if (reader.linepos == -1) reader.linepos = 0;
  reader.token.clear();
  const std::string &text = reader.linebuf;
  const int32_t length = static_cast<int32_t>(text.size());
  if (reader.linepos >= length) return false;
  do {
    const char ch = text[reader.linepos];
    if (keepspaces || ch != ' ') reader.token += ch;
    reader.linepos++;
  } while (reader.linepos < length && !isdelimiter(text[reader.linepos]));
  reader.linepos++;
  return true;
}

bool atquote() {
  if (reader.linepos == -1) reader.linepos = 0;
  return reader.linepos < static_cast<int32_t>(reader.linebuf.size()) &&
         reader.linebuf[reader.linepos] == '"';
}

}  // namespace

bool readword() {
  int ch;
  do {
    ch = readchar();
  } while (iswhitespace(ch));
  reader.word.clear();
  reader.wordline = reader.line;
  while (ch != EOF && !iswhitespace(ch)) {
    if (reader.word.size() == static_cast<size_t>(WORDSIZE))
      readerfault("Word longer than " + std::to_string(WORDSIZE) + " characters",
                  " : '" + reader.word + "...'");
    reader.word += static_cast<char>(ch);
    ch = readchar();
  }
  // A line break stays unread, so that after a bare "//" skipupto('\n') stops at that line's end
  // instead of dropping the next line.
  unreadchar(ch);
  return !reader.word.empty();
}

namespace {

bool readuntil(char c, bool withinline) {
  reader.linebuf.clear();
  reader.linepos = -1;
  for (;;) {
    const int ch = readchar();
    // The text read so far stays in linebuf, so a last line without a line break can still be cut.
    if (ch == EOF || (withinline && ch == '\n')) return false;
    if (ch == c) return true;
    if (reader.linebuf.size() == static_cast<size_t>(LINESIZE))
      readerfault("Statement longer than " + std::to_string(LINESIZE) + " characters",
                  " : '" + reader.linebuf.substr(0, 40) + "...'");
    reader.linebuf += static_cast<char>(ch);
  }
}

}  // namespace

bool readupto(char c) { return readuntil(c, false); }

bool readuptoonline(char c) { return readuntil(c, true); }

bool skipupto(char c) {
  reader.linebuf.clear();
  reader.linepos = -1;
  for (;;) {
    const int ch = readchar();
    if (ch == EOF) return false;
    if (ch == c) return true;
  }
}

bool skipuptokeeping(char c, std::string &kept, size_t keep) {
  reader.linebuf.clear();
  reader.linepos = -1;
  kept.clear();
  for (;;) {
    const int ch = readchar();
    if (ch == EOF) return false;
    if (ch == c) return true;
    // Kept stays empty when only white space precedes c, which the loader takes as a properly
    // ended statement.
    if (kept.size() < keep && ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r')
      kept += static_cast<char>(ch);
  }
}

bool skipcomment() {
  const std::string &w = reader.word;
  if (w.size() < 2) return false;
  if (w.compare(0, 2, "//") == 0) {
    skipupto('\n');
    return true;
  }
  if (w.compare(0, 2, "/*") != 0) return false;
  // Ends at the first "*" immediately followed by "/" after the word.
  const int32_t opened = reader.wordline;
  for (;;) {
    int ch = EOF;
    if (skipupto('*')) {
      do {
        ch = readchar();
      } while (ch == '*');
      if (ch == '/') return true;
    }
    if (ch == EOF) {
      places.opencomment = opened;
      return true;
    }
  }
}

bool nexttoken(char c) {
  return cut([c](char ch) { return ch == c; }, false);
}

bool nexttokenset(const char *set) {
  return cut([set](char ch) { return std::strchr(set, ch) != nullptr; }, false);
}

bool copyupto(char c) {
  return cut([c](char ch) { return ch == c; }, true);
}

bool justread(char c) {
  const int32_t at = reader.linepos - 1;
  return at >= 0 && at < static_cast<int32_t>(reader.linebuf.size()) && reader.linebuf[at] == c;
}

void quotedname() {
  const std::string where = " : '" + reader.linebuf + "'";
  // An opening quote at linepos must be stepped over by hand, as cut would take it into the token.
  if (atquote()) reader.linepos++;
  else if (!copyupto('"') || !justread('"')) readerfault("Name without quotes", where);
  if (atquote()) {  // ""
    reader.token.clear();
    reader.linepos++;
    return;
  }
  if (!copyupto('"') || !justread('"')) readerfault("Name without closing quote", where);
}

void loadnums(int n) {
  if (reader.linepos == -1) reader.linepos = 0;
  const int32_t start = reader.linepos;
  int count = 0;
  while (!justread(')') && nexttokenset(",)")) {
    const int32_t value = evaluate(reader.token);
    // Surplus numbers are counted but not stored, so a list that is too long still fails the test
    // against n.
    if (count < static_cast<int>(reader.numbers.size())) reader.numbers[count] = value;
    count++;
  }
  if (count == n) return;
  const int32_t length = static_cast<int32_t>(reader.linebuf.size());
  // A cut that ran out of text leaves linepos past the end, so it is clamped before substr.
  int32_t end = reader.linepos < length ? reader.linepos : length;
  if (justread(')')) end = reader.linepos - 1;
  const std::string field = start < end ? reader.linebuf.substr(start, end - start) : "";
  readerabort("(loadnums) Too many numbers or To few numebrs in this field : " + reader.linebuf +
              "'" + field + "'\n");
}
