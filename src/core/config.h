// The configuration file "ostrel.cfg".
#pragma once

constexpr int CONFIG_WORDSIZE = 127;   // longest key word
constexpr int CONFIG_VALUESIZE = 100;  // longest value line

void loadconfig(const char *filename);
