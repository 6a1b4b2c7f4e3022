// The engine. Without arguments it reads ostrel.cfg from the current folder;
// the exit status tells a normal ending (0) from an error (1) and a wrong
// command line (2).
#include <cstdio>

#include "app/commandline.h"
#include "app/startup.h"

int main(int argc, char **argv) {
  const ParsedLaunch parsed = parsecommandline(argc, argv);
  switch (parsed.ask) {
    case LaunchAsk::Help: std::fputs(enginehelp().c_str(), stdout); return 0;
    case LaunchAsk::Version: std::printf("ostrel %s\n", OSTREL_VERSION); return 0;
    case LaunchAsk::Wrong:
      std::fprintf(stderr, "ostrel: %s\nTry 'ostrel --help' for the options.\n",
                   parsed.error.c_str());
      return EXIT_USAGE;
    case LaunchAsk::Run: break;
  }
  const Ending ending = runengine(parsed.launch);
  std::fwrite(ending.output.data(), 1, ending.output.size(), stdout);
  std::fflush(stdout);
  return ending.status;
}
