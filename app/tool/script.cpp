// ostrel-tool script: compiles a script file against a stand-in placement,
// lists its byte code and, with --frames, runs it frame by frame as the viewer
// does, printing the placement after each frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/startup.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "platform/platform.h"
#include "script/compiler.h"
#include "script/listing.h"
#include "script/machine.h"
#include "tool/tool.h"

namespace {

constexpr const char *USAGE =
    "usage: ostrel-tool script FILE [--frames N] [--trace] [--touch F,F,...]\n";
// Goes to both makeputobject and compilescriptfile in run, which ties the compiled script to the
// placement that is printed.
constexpr const char *PLACEMENT = "object";

// With the defaults the script is only compiled and listed, since zero frames leaves the loop in
// run with nothing to do.
struct Options {
  const char *file = nullptr;
  long frames = 0;
  bool trace = false;
  std::set<long> touches;  // frames in which the viewer touches the placement
};

// Takes a whole decimal string from 0 to 1000000. An empty string and trailing characters, as in
// "12x", are refused; a number too big for strtol comes back clamped and fails the range test. The
// value is overwritten even on refusal.
bool number(const char *text, long &value) {
  char *end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text && !*end && value >= 0 && value <= 1000000;
}

// For "3,10" the first pass reads "3" and moves to index 2; the second finds no comma, so substr
// runs to the end and gives "10". An empty item, as in "3,,5" or after a trailing comma, is
// refused by number, and frame 0 is refused because run counts from 1.
bool parsetouches(const char *text, std::set<long> &touches) {
  std::string list = text;
  size_t from = 0;
  for (;;) {
    const size_t comma = list.find(',', from);
    long frame = 0;
    if (!number(list.substr(from, comma - from).c_str(), frame) || frame < 1) return false;
    touches.insert(frame);
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

// An option without its value falls through to the final refusal, because its leading dash keeps
// it from being taken as the file. A second file name is refused too. Repeated --touch lists add
// up, while the last --frames wins.
bool parse(int argc, char **argv, Options &o) {
  for (int i = 1; i < argc; i++) {
    const bool hasvalue = i + 1 < argc;
    if (std::strcmp(argv[i], "--frames") == 0 && hasvalue) {
      if (!number(argv[++i], o.frames)) return false;
    } else if (std::strcmp(argv[i], "--touch") == 0 && hasvalue) {
      if (!parsetouches(argv[++i], o.touches)) return false;
    } else if (std::strcmp(argv[i], "--trace") == 0) {
      o.trace = true;
    } else if (!o.file && argv[i][0] != '-') {
      o.file = argv[i];
    } else {
      return false;
    }
  }
  return o.file != nullptr;
}

void printlisting(const Script &s) {
  std::printf("%d bytes of code; variables:", s.codelength);
  for (int32_t i = 0; i < s.varcount; i++)
    std::printf("%s %s", i ? "," : "", scripttables.variables[i].name);
  std::printf("%s\n", s.varcount ? "" : " none");
  for (int32_t pc = 0; pc < s.codelength;) {
    for (int32_t i = 0; i < scripttables.labelcount; i++)
      if (scripttables.labels[i].position == pc) std::printf("%s\n", scripttables.labels[i].name);
    // listinstruction moves next past the instruction it lists; the loop relies on that to
    // advance.
    int32_t next = pc;
    const std::string text = listinstruction(s, pc, next);
    std::printf("%6d  %s\n", pc, text.c_str());
    pc = next;
  }
  // Labels at the very end of the code match no instruction above, so they are printed here.
  for (int32_t i = 0; i < scripttables.labelcount; i++)
    if (scripttables.labels[i].position >= s.codelength)
      std::printf("%s\n", scripttables.labels[i].name);
}

void traceinstruction(const Script &s, int32_t pc) {
  int32_t next = pc;
  std::printf("  %6d  %s\n", pc, listinstruction(s, pc, next).c_str());
}

void printplacement(long frame, const PutObject &p) {
  std::printf("frame %ld: pos %d %d %d angles %d %d %d\n", frame, p.pos->x, p.pos->y, p.pos->z,
              p.ax, p.ay, p.az);
}

// Reports failure only by exceptions, which toolscript catches.
int run(const Options &o) {
  resetmodel();
  resetscripttables();
  registerbuiltins();
  PutObject *placement = makeputobject(PLACEMENT, "none", 0, 0, 0);
  Script *s = compilescriptfile(o.file, PLACEMENT, "script");
  printlisting(*s);
  if (o.trace) machine.trace = traceinstruction;
  for (long frame = 1; frame <= o.frames; frame++) {
    // A touch lasts one frame: with --touch 2, activated is 1 during the second runscript only, as
    // it is cleared after each run.
    if (o.touches.count(frame)) placement->activated = 1;
    if (o.trace) std::printf("run %ld\n", frame);
    std::fflush(stdout);
    runscript(s);
    placement->activated = 0;
    printplacement(frame, *placement);
  }
  return 0;
}

}  // namespace

// The status stays 1 unless run returns, and both handlers fall through to the same cleanup.
int toolscript(int argc, char **argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "%s", USAGE);
    return 2;
  }
  platform::init();
  int status = 1;
  try {
    status = run(o);
  } catch (const StatusExit &e) {
    std::fflush(stdout);
    std::printf("%s", statusreport(e.message).c_str());
  } catch (const SyntaxAbort &e) {
    std::fflush(stdout);
    // Adds a line end only to text that has some characters but lacks one.
    std::printf("%s%s", e.text.c_str(), !e.text.empty() && e.text.back() != '\n' ? "\n" : "");
  }
  std::fflush(stdout);
  machine = Machine{};
  freescripts();
  freeworld();
  platform::shutdown();
  return status;
}
