#include "app/startup.h"

#include <algorithm>
#include <filesystem>

#include "app/loadtables.h"

#include "core/assets.h"
#include "core/config.h"
#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "editor/editor.h"
#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "light/lightstep.h"
#include "light/tables.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/workers.h"
#include "raster/raster.h"
#include "render/render.h"
#include "script/compiler.h"
#include "video/pcx.h"
#include "video/video.h"
#include "video/warnscreen.h"
#include "viewer/viewer.h"
#include "world/loader.h"
#include "world/prepare.h"

// The bands a run draws with: "threads", or for 0 one per CPU less those the
// display keeps busy (startbands), and less one more in a timedemo: the
// viewer then records each frame while the bands fill the one before
// (finishframelater), so the frame loop's thread keeps a CPU of its own.
int bandsfor(const Settings &s) {
  if (s.threads > 0) return s.threads;
  const int each = platform::usablecores() - platform::displaycores();
  const bool overlapping = s.timedemo > 0;
  return overlapping && each > 2 ? each - 1 : 0;
}

void loadassets() {
  loadtables();
  loadpcx("textest3.pcx", pictures.texturesheet, TEXTURECOUNT * TEXTURESIZE);
  loadpalette("textest3.pcx");
}

namespace {

bool holdsassets(const std::filesystem::path &folder) {
  for (const char *name : {"textest3.pcx", "shade.dat", "mix.dat", "rgb.dat"})
    if (!std::filesystem::exists(folder / name)) return false;
  return true;
}

// The installed assets: beside the program as installed under any prefix,
// else in the data folder of the prefix it was built for.
std::string installedassets() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = program.parent_path() / OSTREL_DATA_FROM_BIN;
    if (holdsassets(beside)) return beside.lexically_normal().string();
  }
  return OSTREL_DATADIR;
}

// A run with a command line reads the assets named, else those of the current
// folder, else the installed ones.
std::string assetfolderfor(const Launch &launch) {
  if (!launch.given) return "";
  if (!launch.assets.empty()) return launch.assets;
  if (holdsassets(".")) return "";
  return installedassets();
}

// The configuration of a run with a command line: the one named, else the
// ostrel.cfg beside the world named, else none; without a world, the current
// folder's as in a plain run.
std::string configfor(const Launch &launch) {
  if (!launch.given) return "ostrel.cfg";
  if (!launch.config.empty()) return launch.config;
  if (launch.world.empty()) return "ostrel.cfg";
  const std::filesystem::path beside =
      std::filesystem::path(launch.world).parent_path() / "ostrel.cfg";
  return std::filesystem::exists(beside) ? beside.string() : "";
}

// Start-up steps 6 and 7 with what the command line adds. Without a
// configuration the defaults hold, but a world named on the command line is
// not kept behind the warning screen.
void configure(const Launch &launch) {
  const std::string config = configfor(launch);
  if (config.empty()) settings.disclamer = 0;
  else loadconfig(config.c_str());
  for (const auto &[key, value] : launch.sets) setconfigkey(key, value);
  if (launch.editor) settings.editor = 1;
  if (launch.world.empty()) makealmname();
  else setworldpath(launch.world);
}

// The ambience ostrel-tool light lights with unless told.
constexpr int TOOLAMBIENCE = 5;

// The line after a light file's ending that says how to make a sound one:
// the tool's command for the maps this configuration would compute.
std::string lightfilehint() {
  std::string tool =
      std::string("ostrel-tool light ") + settings.worldfile + " -o " + settings.almfile;
  if (settings.calctruelight) tool += " --shadows";
  if (settings.ambience != TOOLAMBIENCE) tool += " --ambience " + std::to_string(settings.ambience);
  return "To make " + std::string(settings.almfile) + ": " + tool +
         " (or run once with loadlight = 0 and savelight = 1 in the configuration)\n";
}

void lightwithhints() {
  try {
    lightingstep();
  } catch (StatusExit &e) {
    if (e.message == LIGHTFILE_MISSING || e.message == LIGHTFILE_MISMATCH) e.hint = lightfilehint();
    throw;
  }
}

// A world named on the command line that has no light file yet is lit on the
// spot (the light file is written beside it only with "savelight"); any other
// run takes the lighting step as it stands.
void lightstep(const Launch &launch) {
  const bool unlit =
      !launch.world.empty() && settings.loadlight && !std::filesystem::exists(settings.almfile);
  if (!unlit) return lightwithhints();
  compilelights(LightCompiler{});
  if (settings.savelight && !writelightfile(settings.almfile))
    statusexit("Cannot save alm file!!!");
}

}  // namespace

void startup(const Launch &launch) {
  platform::clearconsole();
  settings.mousepresent = platform::init() ? 1 : 0;
  if (const char *why = platform::initerror()) statusexit("%s", why);
  const int mousepresent = settings.mousepresent;
  resetsettings();
  settings.mousepresent = mousepresent;
  assets.folder = assetfolderfor(launch);
  setviewsize(320, 240);
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  model.lightcount = 0;

  configure(launch);
  if (settings.disclamer) warnscreen();

  setvideomode();
  startbands(bandsfor(settings));
  loadassets();
  if (settings.doshadetable) makeshadetable(1);
  if (settings.domixtable) makemixtable(1);
  if (settings.dorgbtable) makergbtable(1);

  if (!settings.blankwld) loadworld(settings.worldfile);
  prepareworld();

  if (settings.editor) runeditor();
  // From here on the world's sectors stay as they are.
  gridsectors(model.curworld);
  // The editor only keeps the script statements; the viewer runs the scripts.
  compilescriptuses(settings.worldfile);
  if (settings.dolight) lightstep(launch);
  viewerloop();
  statusdone("All done!!!");
}

std::string statusreport(const std::string &message) { return message + STATUS_BANNER; }

Ending runengine(const Launch &launch) {
  Ending ending;
  try {
    startup(launch);
  } catch (const StatusExit &e) {
    shutdownprogram();
    ending = {statusreport(e.message) + e.hint, e.status};
  } catch (const SyntaxAbort &e) {
    shutdownprogram();
    ending = {e.text + "\n", EXIT_FAILED};
  }
  return ending;
}
