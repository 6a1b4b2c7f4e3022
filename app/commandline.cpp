/*
 * Turns the argument list into a ParsedLaunch and builds the help text. parsecommandline hands
 * each argument after the program's name to readoption, which fills the shared result and moves
 * the index past any value it took. The first wrong argument ends the walk with its message.
 * Configuration keys are only checked and collected here; configure applies them later, in the
 * order given.
 */
#include "app/commandline.h"

#include <cstring>

#include "app/installed.h"
#include "core/config.h"
#include "core/settings.h"

namespace {

// Reads one option and its value, if it takes one; false with error set when
// it is wrong.
bool readoption(ParsedLaunch &p, int argc, const char *const *argv, int &i) {
  const std::string a = argv[i];
  Launch &l = p.launch;
  // Taking a value advances the caller's i, so the loop's own i++ lands on the next option: with
  // --config at 1, i becomes 2 here and 3 in the loop. The next argument is taken even when it
  // starts with a dash.
  const auto value = [&](std::string &into) {
    if (i + 1 >= argc) {
      p.error = a + " needs a value";
      return false;
    }
    into = argv[++i];
    return true;
  };
  // These two only set ask and reading goes on, so the later one counts, and a wrong argument
  // after them still ends in Wrong.
  if (a == "--help" || a == "-h") p.ask = LaunchAsk::Help;
  else if (a == "--version") p.ask = LaunchAsk::Version;
  else if (a == "--editor") l.editor = true;
  else if (a == "--watch") l.sets.emplace_back("watch", "1");
  else if (a == "--fullscreen") l.sets.emplace_back("fullscreen", "1");
  else if (a == "--config") return value(l.config);
  else if (a == "--assets") return value(l.assets);
  else if (a == "--set") {
    std::string pair;
    if (!value(pair)) return false;
    // Only the first '=' splits: a=b=c gives key a and setting b=c.
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      p.error = "--set wants KEY=VALUE, not '" + pair + "'";
      return false;
    }
    const std::string key = pair.substr(0, equals), setting = pair.substr(equals + 1);
    // An empty answer means the pair is accepted, and leaves p.error empty.
    p.error = configkeyerror(key, setting);
    if (!p.error.empty()) {
      p.error = "--set " + pair + ": " + p.error;
      return false;
    }
    l.sets.emplace_back(key, setting);
  } else if (a.size() > 1 && a[0] == '-') {
    p.error = "unknown option '" + a + "'";
    return false;
  } else if (!l.world.empty()) {
    p.error = "one world at a time: '" + l.world + "' and '" + a + "'";
    return false;
  } else if (a.empty() || a.size() >= static_cast<size_t>(PATHSIZE)) {
    // An empty name must not be stored, because an empty l.world means no world was given.
    p.error = "the world's file name must be 1 to " + std::to_string(PATHSIZE - 1) + " characters";
    return false;
  } else {
    l.world = a;
  }
  return true;
}

}  // namespace

ParsedLaunch parsecommandline(int argc, const char *const *argv) {
  ParsedLaunch p;
  // Options alone set this too: after ostrel --watch it is true while world stays empty.
  p.launch.given = argc > 1;
  for (int i = 1; i < argc; i++)
    if (!readoption(p, argc, argv, i)) {
      p.ask = LaunchAsk::Wrong;
      return p;
    }
  return p;
}

std::string enginehelp() {
  const std::string usage =
      "usage: ostrel [WORLD] [--config FILE] [--assets DIR] [--editor] [--fullscreen]\n"
      "              [--watch] [--set KEY=VALUE ...]\n"
      "       ostrel --help | --version\n"
      "Walks through WORLD (a world description file), or opens it in the editor.\n"
      "Without any argument: reads ostrel.cfg and the world it names from the current\n"
      "folder, and the assets from there or else from the installed data.\n"
      "  WORLD            the world file; its light file is WORLD's name with .alm beside\n"
      "                   it; a missing one is lit at start when the configuration asks for\n"
      "                   light, and written only with savelight = 1\n"
      "  --config FILE    the configuration (default: ostrel.cfg beside WORLD, else the\n"
      "                   defaults with disclamer = 0)\n"
      "  --assets DIR     the textures, pictures and colour tables (default: the current\n"
      "                   folder when it holds textest3.pcx, else the installed data)\n"
      "  --editor         open the world editor (as editor = 1); with WORLD it writes\n"
      "                   WORLD (keeping WORLD.bak) and opens at 640 x 480 unless a\n"
      "                   size is set\n"
      "  --fullscreen     fill the desktop, the picture in its middle at the largest whole\n"
      "                   scale that fits (as fullscreen = 1); F11 toggles it\n"
      "  --watch          reload the world when it, its scripts or its light file change\n"
      "                   on disk (as watch = 1)\n"
      "  --set KEY=VALUE  a configuration key, after the configuration; may repeat\n"
      "  --help           print this and exit\n"
      "  --version        print the version and exit\n"
      "Exit status: 0 at a normal ending, 1 after an error, 2 for a wrong command line,\n"
      "128 + N when signal N ended the run (130 for Ctrl+C).\n";
  // Looked up at each call; names the configured folder when none holds the assets.
  return usage + "Installed data: " + installeddata() + "\n";
}
