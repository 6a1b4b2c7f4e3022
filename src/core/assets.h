// Where the program's own pictures and colour tables are read from.
#pragma once

#include <string>

struct Assets {
  std::string folder;  // empty: the names as they stand, from the current folder
};

extern Assets assets;

// name in the assets folder; an absolute name, or any name while no folder is
// set, as it stands.
std::string assetpath(const char *name);
