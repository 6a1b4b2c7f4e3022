#include "core/config.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/files.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "platform/display.h"

namespace {

struct NumberKey {
  const char *key;
  int32_t Settings::*field;
};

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
    {"timedemo", &Settings::timedemo},
    {"threads", &Settings::threads},
    {"surfacebudget", &Settings::surfacebudget},
    {"autosave", &Settings::autosave},
};

// Light levels run 0..127, colour components 0..63 and the window scale
// 0..MAXSCALE: larger values are taken as the largest.
struct Ceiling {
  int32_t Settings::*field;
  int32_t most;
};

const Ceiling ceilings[] = {
    {&Settings::ambience, 127}, {&Settings::lightintensity, 127},
    {&Settings::lightr, 63},    {&Settings::lightg, 63},
    {&Settings::lightb, 63},    {&Settings::scale, platform::MAXSCALE},
};

[[noreturn]] void configerror(File &file, const std::string &message) {
  file.reset();
  syntaxabort(message);
}

// The next whitespace-delimited word; false at the end of the file, including
// a last word that the end of the file cut short.
bool readconfigword(File &file, std::string &word) {
  int ch;
  do {
    ch = std::fgetc(file.get());
  } while (ch != EOF && std::isspace(ch));
  word.clear();
  while (ch != EOF && !std::isspace(ch)) {
    word += static_cast<char>(ch);
    if (word.size() > static_cast<size_t>(CONFIG_WORDSIZE))
      configerror(file, "(CONFIG) Word longer than " + std::to_string(CONFIG_WORDSIZE) +
                            " characters : '" + word + "...'\n");
    ch = std::fgetc(file.get());
  }
  if (ch == EOF) return false;
  // The delimiter stays unread: a comment word that ends its line drops only
  // the rest of that line.
  std::ungetc(ch, file.get());
  return true;
}

void skipline(File &file) {
  int ch;
  do {
    ch = std::fgetc(file.get());
  } while (ch != EOF && ch != '\n');
}

// The value after the next "=": the rest of that line with every space removed.
// Sets empty when the line held nothing at all.
std::string readvalue(File &file, const std::string &key, bool &empty) {
  int ch;
  do {
    ch = std::fgetc(file.get());
  } while (ch != EOF && ch != '=');
  std::string line;
  while ((ch = std::fgetc(file.get())) != EOF && ch != '\n') {
    line += static_cast<char>(ch);
    if (line.size() > static_cast<size_t>(CONFIG_VALUESIZE))
      configerror(file, "(CONFIG) The value of '" + key + "' is longer than " +
                            std::to_string(CONFIG_VALUESIZE) + " characters\n");
  }
  empty = line.empty();
  std::string value;
  for (char c : line)
    if (c != ' ') value += c;
  return value;
}

int32_t readnumber(File &file, const std::string &key) {
  bool empty;
  const std::string value = readvalue(file, key, empty);
  bool digits = !empty;
  for (char c : value)
    if (c < '0' || c > '9') digits = false;
  if (!digits) configerror(file, "Error when loading cfg file!!!\n" + value + " is not a number\n");
  int64_t number = 0;
  for (char c : value) {
    number = number * 10 + (c - '0');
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

}  // namespace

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

void setconfigkey(const std::string &key, const std::string &value) {
  if (key == "world") {
    std::snprintf(settings.worldfile, NAMESIZE, "%s", value.c_str());
    return;
  }
  settings.*(findnumberkey(key)->field) = static_cast<int32_t>(plainnumber(value));
  applyceilings();
}

void loadconfig(const char *filename) {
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
    if (!found) configerror(file, "(CONFIG) Unknown Command : '" + word + "'\n");
    settings.*(found->field) = readnumber(file, word);
  }
  applyceilings();
}
