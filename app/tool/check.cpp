#include <cstdio>
#include <string>

#include "app/startup.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "platform/platform.h"
#include "tool/tool.h"
#include "world/loader.h"

namespace {

void printout(const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void loadlikestartup(const char *filename) {
  resetmodel();
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  loadworld(filename);
  if (!model.curworld) makedefaultworld();
  setportals();
}

int countpolys(const Poly *poly) {
  int count = 0;
  for (; poly; poly = poly->next) count++;
  return count;
}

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
  return 0;
}

}  // namespace

int withworld(const char *filename, const std::function<int()> &body) {
  platform::init(platform::Backend::Headless);
  resetsettings();
  int status = 1;
  try {
    loadlikestartup(filename);
    status = body();
  } catch (const StatusExit &e) {
    printout(statusreport(e.message));
  } catch (const SyntaxAbort &e) {
    printout(e.text);
  }
  std::fflush(stdout);
  freeworld();
  platform::shutdown();
  return status;
}

int toolcheck(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostrel-tool check FILE\n");
    return 2;
  }
  return withworld(argv[1], summary);
}
