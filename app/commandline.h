// The engine's command line:
// ostrel [WORLD] [--config FILE] [--assets DIR] [--editor] [--fullscreen] [--watch]
//        [--set KEY=VALUE ...] [--help] [--version]
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Launch {
  // Any argument at all. A run without one reads "ostrel.cfg" from the
  // current folder and the assets from there, as it always has.
  bool given = false;
  std::string world;   // empty: the configuration's "world"
  std::string config;  // empty: beside the world, else the defaults (see startup)
  std::string assets;  // empty: the current folder if it holds them, else the installed ones
  bool editor = false;
  std::vector<std::pair<std::string, std::string>> sets;  // applied after the configuration
};

enum class LaunchAsk { Run, Help, Version, Wrong };

struct ParsedLaunch {
  LaunchAsk ask = LaunchAsk::Run;
  Launch launch;
  std::string error;  // with Wrong: what was wrong, one line
};

ParsedLaunch parsecommandline(int argc, const char *const *argv);

// What --help prints.
std::string enginehelp();

// The status of a wrong command line.
constexpr int EXIT_USAGE = 2;
