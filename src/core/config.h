// The configuration file "ostrel.cfg".
#pragma once

#include <string>

constexpr int CONFIG_WORDSIZE = 127;   // longest key word
constexpr int CONFIG_VALUESIZE = 100;  // longest value line

void loadconfig(const char *filename);

// One key and value given outside the file (the engine's --set KEY=VALUE),
// held to the file's rules for that key: why it is refused, or "" when it is
// sound. setconfigkey sets a sound one.
std::string configkeyerror(const std::string &key, const std::string &value);
void setconfigkey(const std::string &key, const std::string &value);
