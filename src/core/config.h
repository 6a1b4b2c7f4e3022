// The configuration file "ostrel.cfg".
#pragma once

#include <cstdint>
#include <string>

constexpr int CONFIG_WORDSIZE = 127;   // longest key word
constexpr int CONFIG_VALUESIZE = 100;  // longest value line

void loadconfig(const char *filename);

// Where loadconfig stands in its file, kept for the lines a run that ends
// with the reader's error adds after its message.
struct ConfigPlace {
  std::string file;         // as named to loadconfig
  int32_t line = 0;         // of the word or the value read last
  int32_t readingline = 1;  // of the next character
  std::string unknown;      // a word that is no key, when that ended the read
};
extern ConfigPlace configplace;

// After loadconfig ended with an error: "FILE:LINE: in the configuration", and
// for a word that is no key but close to one, "No key is called 'widht': did
// you mean 'width'?"; each line with its line break.
std::string configerrorlines();

// One key and value given outside the file (the engine's --set KEY=VALUE),
// held to the file's rules for that key: why it is refused, or "" when it is
// sound. setconfigkey sets a sound one.
std::string configkeyerror(const std::string &key, const std::string &value);
void setconfigkey(const std::string &key, const std::string &value);
