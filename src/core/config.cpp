/*
 * Reads the configuration file into the global settings and keeps the place of the last word or
 * value read, so that an error can say where it arose. loadconfig takes one word at a time: a
 * comment word drops the rest of its line, "world" takes a file name, and other words are looked
 * up in numberkeys and take a number. The same table serves keys given outside the file, where
 * configkeyerror has to pass a pair before setconfigkey stores it. Ceilings are applied after the
 * values are stored, so a number that is too high is lowered, not refused.
 */
#include "core/config.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "platform/display.h"

namespace {

struct NumberKey {
  const char *key;
  int32_t Settings::*field;
};

// One row makes a key known to the file reader, to setconfigkey and to the "did you mean" search
// alike. "world" is missing because its value is text, so the callers of findnumberkey deal with
// it first.
const NumberKey numberkeys[] = {
    {"width", &Settings::screenwidth},
    {"height", &Settings::screenheight},
    {"editor", &Settings::editor},
    {"dolight", &Settings::dolight},
    {"blankwld", &Settings::blankwld},
    {"ambience", &Settings::ambience},
    {"docoloredlight", &Settings::docoloredlight},
    {"doshadetable", &Settings::doshadetable},
    {"dorgbtable", &Settings::dorgbtable},
    {"domixtable", &Settings::domixtable},
    {"loadlight", &Settings::loadlight},
    {"calctruelight", &Settings::calctruelight},
    {"savelight", &Settings::savelight},
    {"disclamer", &Settings::disclamer},
    {"lightr", &Settings::lightr},
    {"lightb", &Settings::lightb},
    {"lightg", &Settings::lightg},
    {"lightintensity", &Settings::lightintensity},
    {"dodynamic", &Settings::dodynamic},
    {"maxfps", &Settings::maxfps},
    {"scale", &Settings::scale},
    {"fullscreen", &Settings::fullscreen},
    {"timedemo", &Settings::timedemo},
    {"threads", &Settings::threads},
    {"surfacebudget", &Settings::surfacebudget},
    {"watch", &Settings::watch},
    {"autosave", &Settings::autosave},
};

// Light levels run 0..127, colour components 0..63 and the window scale
// 0..MAXSCALE: larger values are taken as the largest.
struct Ceiling {
  int32_t Settings::*field;
  int32_t most;
};

// No lower bounds are needed for numbers set here: both number readers take digits only, so
// neither can store a negative one.
const Ceiling ceilings[] = {
    {&Settings::ambience, 127}, {&Settings::lightintensity, 127},
    {&Settings::lightr, 63},    {&Settings::lightg, 63},
    {&Settings::lightb, 63},    {&Settings::scale, platform::MAXSCALE},
};

// Every character the reader takes, so that the line it stands on is known.
int readchar(File &file) {
  const int ch = std::fgetc(file.get());
  if (ch == '\n') configplace.readingline++;
  return ch;
}

// Takes the line count back together with the character, or a line break that is read again would
// be counted twice.
void unreadchar(File &file, int ch) {
  if (ch == EOF) return;
  if (ch == '\n') configplace.readingline--;
  std::ungetc(ch, file.get());
}

// The file is closed by hand because syntaxabort does not return to the caller that owns it.
[[noreturn]] void configerror(File &file, const std::string &message) {
  file.reset();
  syntaxabort(message);
}

// The next whitespace-delimited word; false at the end of the file, including
// a last word that the end of the file cut short.
bool readconfigword(File &file, std::string &word) {
  int ch;
  do {
    ch = readchar(file);
  } while (ch != EOF && std::isspace(ch));
  // The word's first character has been read and is no line break, so readingline is still the
  // line on which the word starts.
  configplace.line = configplace.readingline;
  word.clear();
  while (ch != EOF && !std::isspace(ch)) {
    word += static_cast<char>(ch);
    if (word.size() > static_cast<size_t>(CONFIG_WORDSIZE))
      configerror(file, "(CONFIG) Word longer than " + std::to_string(CONFIG_WORDSIZE) +
                            " characters : '" + word + "...'\n");
    ch = readchar(file);
  }
  if (ch == EOF) return false;
  // The delimiter stays unread: a comment word that ends its line drops only
  // the rest of that line.
  unreadchar(file, ch);
  return true;
}

void skipline(File &file) {
  int ch;
  do {
    ch = readchar(file);
  } while (ch != EOF && ch != '\n');
}

// The value after the next "=": the rest of that line with every space removed.
// Sets empty when the line held nothing at all.
std::string readvalue(File &file, const std::string &key, bool &empty) {
  int ch;
  // Whatever stands between the key and the "=" is dropped, line breaks included, so the "=" may
  // follow on a later line.
  do {
    ch = readchar(file);
  } while (ch != EOF && ch != '=');
  configplace.line = configplace.readingline;
  std::string line;
  while ((ch = readchar(file)) != EOF && ch != '\n') {
    line += static_cast<char>(ch);
    if (line.size() > static_cast<size_t>(CONFIG_VALUESIZE))
      configerror(file, "(CONFIG) The value of '" + key + "' is longer than " +
                            std::to_string(CONFIG_VALUESIZE) + " characters\n");
  }
  // Judged before the spaces go, so a line of spaces alone counts as not empty although its value
  // is "".
  empty = line.empty();
  std::string value;
  // Only spaces are dropped. "1 024" reads as 1024, but a tab or a comment after a number stays in
  // the value and makes readnumber refuse it.
  for (char c : line)
    if (c != ' ') value += c;
  return value;
}

int32_t readnumber(File &file, const std::string &key) {
  bool empty;
  const std::string value = readvalue(file, key, empty);
  // An absent value is refused here, while a line of spaces alone has no wrong character and gives
  // 0.
  bool digits = !empty;
  for (char c : value)
    if (c < '0' || c > '9') digits = false;
  if (!digits) configerror(file, "Error when loading cfg file!!!\n" + value + " is not a number\n");
  int64_t number = 0;
  for (char c : value) {
    number = number * 10 + (c - '0');
    // Tested after each digit, so the 64-bit number cannot overflow however many digits follow:
    // 2147483648 is refused at its last digit, when 214748364 * 10 + 8 passes INT32_MAX.
    if (number > INT32_MAX)
      configerror(file,
                  "Error when loading cfg file!!!\n" + value + " is too large for " + key + "\n");
  }
  return static_cast<int32_t>(number);
}

void readworldname(File &file) {
  bool empty;
  const std::string value = readvalue(file, "world", empty);
  if (value.empty()) configerror(file, "Error when loading cfg file!!!\nworld needs a file name\n");
  if (value.size() > static_cast<size_t>(NAMESIZE - 1))
    configerror(file, "Error when loading cfg file!!!\nThe world file name " + value +
                          " is longer than " + std::to_string(NAMESIZE - 1) + " characters\n");
  // The length test above leaves room for the closing zero, which the + 1 copies too.
  std::memcpy(settings.worldfile, value.c_str(), value.size() + 1);
}

const NumberKey *findnumberkey(const std::string &word) {
  for (const NumberKey &k : numberkeys)
    if (word == k.key) return &k;
  return nullptr;
}

void applyceilings() {
  for (const Ceiling &c : ceilings)
    if (settings.*(c.field) > c.most) settings.*(c.field) = c.most;
}

// The number a value of digits only gives, or -1 when it is none or too large.
int64_t plainnumber(const std::string &value) {
  if (value.empty()) return -1;
  int64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
    if (number > INT32_MAX) return -1;
  }
  return number;
}

// Edits (a letter added, dropped, changed, or two swapped) from a to b.
size_t edits(const std::string &a, const std::string &b) {
  // d[i][j] is the least number of edits that turns the first i letters of a into the first j
  // letters of b, so the answer stands in the last cell.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); i++)
    for (size_t j = 1; j <= b.size(); j++) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two swapped neighbours cost one edit instead of two. For "widht" and "width" the cell at
      // 5, 5 takes d[3][3] + 1 = 1, as "wid" matches at no cost.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

ConfigPlace configplace;

std::string configerrorlines() {
  if (configplace.file.empty()) return "";
  std::string lines =
      configplace.file + ":" + std::to_string(configplace.line) + ": in the configuration\n";
  if (configplace.unknown.empty()) return lines;
  std::string nearest = "world";
  size_t best = edits(configplace.unknown, nearest);
  // The strict comparison keeps the earlier key on a tie: "world" first, then the order of the
  // table.
  for (const NumberKey &k : numberkeys)
    if (const size_t e = edits(configplace.unknown, k.key); e < best) best = e, nearest = k.key;
  if (best <= 2)
    lines += "No key is called '" + configplace.unknown + "': did you mean '" + nearest + "'?\n";
  return lines;
}

// Values above a ceiling pass this check, since setconfigkey lowers them: "lightr" with 200 is
// accepted and stored as 63.
std::string configkeyerror(const std::string &key, const std::string &value) {
  if (key == "world") {
    if (value.empty() || value.size() > static_cast<size_t>(NAMESIZE - 1))
      return "world wants a file name of 1 to " + std::to_string(NAMESIZE - 1) + " characters";
    return "";
  }
  if (!findnumberkey(key)) return "no configuration key is called '" + key + "'";
  if (plainnumber(value) < 0)
    return key + " wants a number of digits only, at most " + std::to_string(INT32_MAX) +
           ", not '" + value + "'";
  return "";
}

// The pair must have passed configkeyerror. The lookup result is used without a null test, and a
// number that failed would be stored as -1.
void setconfigkey(const std::string &key, const std::string &value) {
  if (key == "world") {
    std::snprintf(settings.worldfile, NAMESIZE, "%s", value.c_str());
    return;
  }
  settings.*(findnumberkey(key)->field) = static_cast<int32_t>(plainnumber(value));
  applyceilings();
}

void loadconfig(const char *filename) {
  // Clears the line and the unknown word of an earlier read, which configerrorlines would
  // otherwise report again.
  configplace = ConfigPlace{};
  configplace.file = filename;
  // Tested before fopen, because opening a named pipe for reading waits until something opens it
  // for writing.
  if (const char *what = notaregularfile(filename))
    statusexit("%s is %s, not a configuration file", filename, what);
  File file(std::fopen(filename, "r"));
  if (!file) statusexit("Could not find the configuration file!!!");
  std::string word;
  while (readconfigword(file, word)) {
    if (word.size() >= 2 && word.compare(0, 2, "//") == 0) {
      skipline(file);
      continue;
    }
    if (word == "world") {
      readworldname(file);
      continue;
    }
    const NumberKey *found = findnumberkey(word);
    if (!found) {
      // Stored before configerror, which does not return; configerrorlines needs the word to look
      // for the nearest key.
      configplace.unknown = word;
      configerror(file, "(CONFIG) Unknown Command : '" + word + "'\n");
    }
    // A key that appears twice keeps its last value.
    settings.*(found->field) = readnumber(file, word);
  }
  applyceilings();
}
