// ostrel-tool: what users and tests need without a window, on the engine's own code.
#include <cstdio>
#include <cstring>

#include "tool/tool.h"

namespace {

// One row serves both dispatch in main and the printed list. The usage text begins with the
// command's name, and its further lines carry their own indentation, because printusage indents
// only the first.
struct Command {
  const char *name;
  int (*run)(int, char **);
  const char *usage;
};

// The rows are printed in this order. The names help, --help and --version are handled in main
// before this table is searched, so a row with one of them would never run. A new command needs
// its function declared in tool.h and a row here; the list and the dispatch then both pick it up.
const Command commands[] = {
    {"check", toolcheck,
     "check [--lint] FILE\n"
     "      load and link a world, print a summary or the error and where it happened;\n"
     "      --lint: also warn about what loads but cannot be meant"},
    {"dump", tooldump,
     "dump [--texsize N] FILE\n"
     "      print the whole loaded world model (--texsize: every poly's texsize set to N)"},
    {"write", toolwrite, "write IN OUT\n      load IN and write it out as a world file"},
    {"tables", tooltables, "tables PALETTE.pcx\n      build shade.dat, mix.dat and rgb.dat"},
    {"render", toolrender,
     "render WORLD --camera X,Y,Z,YAW,PITCH --size WxH -o OUT.pcx|OUT.png [--assets DIR]\n"
     "       [--readouts] [--threads N] [--light FILE.alm] [--coloured]\n"
     "      draw one frame; textures and tables from DIR (default: the current folder);\n"
     "      --readouts: with the engine's on-screen read-outs; --threads: drawing threads\n"
     "      (0, the default: one per CPU it may run on); --light: in the light maps of a\n"
     "      compiled light file; --coloured: in coloured light"},
    {"bench", toolbench,
     "bench WORLD [--size WxH] [--frames N] [--assets DIR] [--threads N] [--light FILE.alm]\n"
     "      [--coloured]\n"
     "      measure rendering speed (--threads, --light and --coloured as for render)"},
    {"editorbench", tooleditorbench,
     "editorbench WORLD [--frames N] [--assets DIR] [--threads N]\n"
     "      measure the editor: a redraw of every window, a turn with nothing changed,\n"
     "      the history's comparison and an undo (--threads: drawing threads, default 1)"},
    {"script", toolscript,
     "script FILE [--frames N] [--trace] [--touch F,F,...]\n"
     "      list a script's byte code and run it frame by frame"},
    {"light", toollight,
     "light WORLD [--shadows] [--threads N] [--plain] [--ambience N] [--repeat N] [-o FILE]\n"
     "      light a world and write its compiled light file (--threads: 1 to 1024,\n"
     "      default one per CPU it may run on; --plain: the lights one after another on\n"
     "      one thread; --repeat: light N times and print the best and median time)"},
    {"reload", toolreload,
     "reload WORLD [--count N] [--size WxH] [--assets DIR] [--threads N]\n"
     "      time the viewer's live reload (watch) N times, a frame drawn after each, and\n"
     "      print the times and the memory held"},
    {"map", toolmap,
     "map WORLD -o MAP.png [--size WxH] [--camera X,Y,Z,YAW,PITCH]\n"
     "      draw the world seen from above"},
};

// The list of commands: on request to standard output, after a wrong command
// line to standard error.
void printusage(std::FILE *to) {
  std::fprintf(to, "usage: ostrel-tool COMMAND ...\n");
  for (const Command &c : commands) std::fprintf(to, "  %s\n", c.usage);
  // These two entries are written out by hand because they have no row in the table.
  std::fprintf(to, "  help, --help\n      print this list\n");
  std::fprintf(to, "  --version\n      print the version\n");
  // A quarter turn is 2048 / 4 = 512 units, so yaw 1024 looks along -z and 1536 along -x.
  std::fprintf(to,
               "YAW and PITCH are angles of 2048 units a turn: yaw 0 looks along +z, 512 along\n"
               "+x; a positive pitch looks up, a negative one down.\n");
}

// Returns 2 for a wrong command line, the same status toolscript gives for its own, so that
// callers can tell it from a command that ran and failed with 1.
int usage() {
  printusage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  // Must come first: with no argument, argv[1] is null and the strcmp calls below could not take
  // it.
  if (argc < 2) return usage();
  // Help that was asked for counts as success, so it goes to standard output with status 0, unlike
  // the list printed by usage.
  if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    printusage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("ostrel-tool %s\n", OSTREL_VERSION);
    return 0;
  }
  // Drops the program's name, so each command finds its own name at index 0 and its arguments from
  // 1. For "ostrel-tool script a.txt --frames 3", argc is 5 and toolscript gets 4, with "a.txt" at
  // index 1. Names must match exactly, and the command's status becomes the program's.
  for (const Command &c : commands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  std::fprintf(stderr, "ostrel-tool: unknown command '%s'\n", argv[1]);
  return usage();
}
