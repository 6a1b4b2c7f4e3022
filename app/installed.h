// Where the installed data is: the generated assets, the demo worlds and their
// configurations, found from the running program's own place so that a tree
// installed under any prefix, in either layout, finds its own.
#pragma once

#include <string>
#include <vector>

// The folders the installed data may be in, in the order they are searched:
// beside the program as this build installs it, then as either layout puts
// it (games/ beside share/games/ostrel, bin/ beside share/ostrel), then the
// data folder of the prefix the build was configured for.
std::vector<std::string> installedfolders();

// The first of installedfolders() that holds the assets, else the configured
// prefix's data folder.
std::string installeddata();

// Whether the folder holds the textures and the colour tables a run reads.
bool holdsassets(const std::string &folder);

// The assets' folder for a run: the one given (--assets), else the current
// folder when it holds them, else the installed data. searched lists the
// folders looked in, in order, for the message of a run that finds none.
struct AssetSearch {
  std::string folder = ".";  // "." is the current folder
  bool found = false;
  std::vector<std::string> searched;
};
AssetSearch findassets(const std::string &given);

// What a run that could not read its assets adds to the message (one line,
// without a capital or a line break): the folders searched and the option
// that names another.
std::string assetshint(const AssetSearch &search);
