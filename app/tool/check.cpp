/*
 * Loads one world file the way start-up does and reports on it as text. The shared path is
 * loadandrun: it starts the platform, fills the global model, runs a caller's body on it and then
 * frees the world and scripts, so a body may use the model only while it runs. The dump, light and
 * map commands enter that path through withworld, while toolcheck passes a body that compiles the
 * scripts, prints counts and, with --lint, the warnings. The body's return value becomes the exit
 * status; a StatusExit or SyntaxAbort on the way gives 1.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "platform/platform.h"
#include "script/compiler.h"
#include "tool/tool.h"
#include "world/lint.h"
#include "world/loader.h"
#include "world/places.h"
#include "world/prepare.h"
#include "world/scriptuses.h"

namespace {

void printout(const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The viewpoint gets its default between the reset and the load, so whatever the load writes there
// stands. The grid is built from model.curworld and so has to come last.
void loadlikestartup(const char *filename) {
  resetmodel();
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  loadworld(filename);
  prepareworld();
  gridsectors(model.curworld);
}

int countpolys(const Poly *poly) {
  int count = 0;
  for (; poly; poly = poly->next) count++;
  return count;
}

// The polys and bounds counted are those of the worlds' sectors; polys belonging to objects are
// left out. Scripts are counted from the global list, which is why toolcheck compiles them first.
int summary() {
  int worlds = 0, sectors = 0, polys = 0, bounds = 0, objects = 0, putobjects = 0;
  for (const World *w = model.worldlist; w; w = w->next, worlds++)
    for (const Sector *s = w->sectors; s; s = s->next, sectors++) {
      polys += countpolys(s->polys);
      bounds += countpolys(s->bounds);
    }
  for (const Object *o = model.objects; o; o = o->next) objects++;
  for (const PutObject *p = model.putobjects; p; p = p->next) putobjects++;
  std::printf("worlds %d\nsectors %d\npolys %d\nbounds %d\nlights %d\nobjects %d\nputobjects %d\n",
              worlds, sectors, polys, bounds, model.lightcount, objects, putobjects);
  std::printf("viewpoint %d %d %d\n", model.viewpoint.x, model.viewpoint.y, model.viewpoint.z);
  int count = 0;
  for (const Script *s = scripts.list; s; s = s->next) count++;
  std::printf("scripts %d\n", count);
  return 0;
}

// The engine's message exactly; then, for check, on lines of their own, where
// the load ended (and for a missing script, which file).
void reporterror(const std::string &text, const std::string &message, bool where) {
  printout(text);
  if (!where) return;
  const std::string lines = worlderrorlines(message);
  if (lines.empty()) return;
  if (!text.empty() && text.back() != '\n') printout("\n");
  printout(lines);
}

void printlines(const std::vector<std::string> &lines) {
  for (const std::string &line : lines) printout(line + "\n");
}

// where: the where-line after an error; skipped: then also the statements whose
// ";" was missing, read before the error (check --lint).
int loadandrun(const char *filename, const std::function<int()> &body, bool where,
               bool skipped = false) {
  platform::init();
  resetsettings();
  int status = 1;
  try {
    loadlikestartup(filename);
    status = body();
  } catch (const StatusExit &e) {
    reporterror(statusreport(e.message), e.message, where);
    if (skipped) printlines(skippedwarnings());
  } catch (const SyntaxAbort &e) {
    reporterror(e.text, e.text, where);
    if (skipped) printlines(skippedwarnings());
  }
  // Neither catch returns, so a failed load passes through the same freeing and shutdown as a good
  // one.
  std::fflush(stdout);
  freeworld();
  freescripts();
  platform::shutdown();
  return status;
}

int printwarnings() {
  const std::vector<std::string> warnings = lintwarnings();
  printlines(warnings);
  return warnings.empty() ? 0 : 1;
}

}  // namespace

int withworld(const char *filename, const std::function<int()> &body) {
  return loadandrun(filename, body, false);
}

int toolcheck(int argc, char **argv) {
  const char *filename = nullptr;
  bool lint = false, wrong = false;
  for (int i = 1; i < argc; i++) {
    // The flag may stand before or after the file. A second file name, as in "check a b", finds
    // filename taken and counts as wrong.
    if (std::strcmp(argv[i], "--lint") == 0) lint = true;
    else if (!filename && argv[i][0] != '-') filename = argv[i];
    else wrong = true;
  }
  if (!filename || wrong) {
    std::fprintf(stderr, "usage: ostrel-tool check [--lint] FILE\n");
    return 2;
  }
  return loadandrun(
      filename,
      [filename, lint] {
        registerbuiltins();
        compilescriptuses(filename, false);
        summary();
        std::fflush(stdout);
        return lint ? printwarnings() : 0;
      },
      true, lint);
}
