// ostrel-tool: what users and tests need without a window, on the engine's own code.
#include <cstdio>
#include <cstring>

#include "tool/tool.h"

namespace {

struct Command {
  const char *name;
  int (*run)(int, char **);
  const char *usage;
};

const Command commands[] = {
    {"check", toolcheck,
     "check [--lint] FILE   load and link a world, print a summary (--lint: and warnings)"},
    {"dump", tooldump, "dump FILE             print the whole loaded world model"},
    {"write", toolwrite, "write IN OUT          load IN and write it out as a world file"},
    {"tables", tooltables, "tables PALETTE.pcx    build shade.dat, mix.dat and rgb.dat"},
    {"render", toolrender,
     "render WORLD --camera X,Y,Z,YAW,PITCH --size WxH -o OUT.pcx|OUT.png"},
    {"bench", toolbench, "bench WORLD [--size WxH] [--frames N]"},
    {"script", toolscript, "script FILE [--frames N] [--trace] [--touch F,F,...]"},
    {"map", toolmap, "map WORLD -o MAP.png [--size WxH] [--camera X,Y,Z,YAW,PITCH]"},
};

int usage() {
  std::fprintf(stderr, "usage: ostrel-tool COMMAND ...\n");
  for (const Command &c : commands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return usage();
  for (const Command &c : commands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  std::fprintf(stderr, "ostrel-tool: unknown command '%s'\n", argv[1]);
  return usage();
}
