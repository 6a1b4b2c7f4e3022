#include "app/startup.h"

#include <algorithm>
#include <filesystem>

#include "app/installed.h"
#include "app/loadtables.h"

#include "core/assets.h"
#include "core/config.h"
#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "editor/editor.h"
#include "editor/worldfile.h"
#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "light/lightstep.h"
#include "light/tables.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/endings.h"
#include "platform/platform.h"
#include "platform/workers.h"
#include "raster/raster.h"
#include "render/render.h"
#include "script/compiler.h"
#include "video/pcx.h"
#include "video/video.h"
#include "video/warnscreen.h"
#include "viewer/viewer.h"
#include "viewer/watch.h"
#include "world/lint.h"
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

// The run's assets: those named, else the current folder's, else the
// installed ones.
AssetSearch assetsearch;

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

// The message of a configuration that cannot be opened.
constexpr const char *CONFIG_MISSING = "Could not find the configuration file!!!";

// What a missing configuration adds: the file named with --config, or for a
// run that looked for ostrel.cfg in the current folder, how to start.
std::string missingconfiglines(const std::string &config, const Launch &launch) {
  if (!launch.config.empty()) {
    std::error_code error;
    const bool there = std::filesystem::exists(config, error);
    return "The configuration " + config + " (from --config) " +
           (there ? "cannot be read" : "does not exist") + "\n";
  }
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  const std::string demo = installeddata() + "/world.txt";
  const std::string example = std::filesystem::exists(demo, error)
                                  ? ", such as the installed demo: ostrel " + demo
                                  : " (a world file)";
  return "No " + config + " in " + (error ? std::string(".") : here.string()) +
         ": start with ostrel WORLD" + example + "; ostrel --help for the options\n";
}

// Adds lines after a reader's "Aborting due to error" (the ending prints its
// own last line break).
void addlines(SyntaxAbort &e, const std::string &lines) {
  if (!lines.empty()) e.text += "\n" + lines.substr(0, lines.size() - 1);
}

void readconfiguration(const std::string &config, const Launch &launch) {
  try {
    loadconfig(config.c_str());
  } catch (StatusExit &e) {
    if (e.message == CONFIG_MISSING) e.hint = missingconfiglines(config, launch);
    throw;
  } catch (SyntaxAbort &e) {
    addlines(e, configerrorlines());
    throw;
  }
}

// The world read, linked and prepared, or on an error the place in the world
// file where it happened, as ostrel-tool check names it.
void readworld() {
  try {
    if (!settings.blankwld) loadworld(settings.worldfile);
    prepareworld();
  } catch (StatusExit &e) {
    e.hint = worlderrorlines(e.message) + e.hint;
    throw;
  } catch (SyntaxAbort &e) {
    addlines(e, worlderrorlines(e.text));
    throw;
  }
}

// The scripts of the world's "objectscript" statements compiled, or on an
// error the statement that asked for the script (and a missing file's name).
void compileworldscripts() {
  try {
    compilescriptuses(settings.worldfile);
  } catch (StatusExit &e) {
    e.hint = worlderrorlines(e.message) + e.hint;
    throw;
  } catch (SyntaxAbort &e) {
    addlines(e, worlderrorlines(e.text));
    throw;
  }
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

// Start-up steps 6 and 7 with what the command line adds. Without a
// configuration the defaults hold, but a world named on the command line is
// not kept behind the warning screen.
void configure(const Launch &launch) {
  const int32_t defaultwidth = settings.screenwidth, defaultheight = settings.screenheight;
  const std::string config = configfor(launch);
  if (config.empty()) settings.disclamer = 0;
  else readconfiguration(config, launch);
  for (const auto &[key, value] : launch.sets) setconfigkey(key, value);
  if (launch.editor) settings.editor = 1;
  // The editor started from the command line with the frame left at its
  // default size gets one its windows fit.
  if (launch.given && settings.editor && settings.screenwidth == defaultwidth &&
      settings.screenheight == defaultheight) {
    settings.screenwidth = EDITORFRAMEWIDTH;
    settings.screenheight = EDITORFRAMEHEIGHT;
  }
  // A world named on the command line is read, whatever blankwld says.
  if (launch.world.empty()) {
    makealmname();
  } else {
    setworldpath(launch.world);
    settings.blankwld = 0;
  }
  // Only lighting reads or writes the light file.
  if (settings.dolight && !settings.editor) refuseworldaslightfile();
}

void startup(const Launch &launch) {
  platform::clearconsole();
  settings.mousepresent = platform::init() ? 1 : 0;
  if (const char *why = platform::initerror()) statusexit("%s", why);
  const int mousepresent = settings.mousepresent;
  resetsettings();
  settings.mousepresent = mousepresent;
  assetsearch = findassets(launch.assets);
  assets.folder = assetsearch.folder == "." ? "" : assetsearch.folder;
  setviewsize(320, 240);
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  model.lightcount = 0;

  configure(launch);
  if (settings.disclamer) warnscreen();

  setvideomode();
  startbands(bandsfor(settings));
  try {
    loadassets();
  } catch (StatusExit &e) {
    if (!assetsearch.found) {
      std::string hint = assetshint(assetsearch);
      hint[0] = 'L';
      e.hint = hint + "\n";
    }
    throw;
  }
  if (settings.doshadetable) makeshadetable(1);
  if (settings.domixtable) makemixtable(1);
  if (settings.dorgbtable) makergbtable(1);

  readworld();
  platform::settitle(model.curworld ? model.curworld->name : "ostrel");

  // The editor on a world named on the command line writes that world.
  if (launch.given && !launch.world.empty()) seteditorfile(launch.world);
  else reseteditorfile();
  if (settings.editor) runeditor();
  // From here on the world's sectors stay as they are.
  gridsectors(model.curworld);
  // The editor only keeps the script statements; the viewer runs the scripts.
  compileworldscripts();
  if (settings.dolight) lightstep(launch);
  if (settings.watch) startwatching();
  viewerloop();
  statusdone("All done!!!");
}

std::string statusreport(const std::string &message) { return message + STATUS_BANNER; }

Ending runengine(const Launch &launch) {
  Ending ending;
  try {
    startup(launch);
  } catch (const StatusExit &e) {
    // The display is gone: shutting it down would only wait on it.
    if (e.displaylost) platform::exitforlostdisplay(e.message);
    shutdownprogram();
    ending = {statusreport(e.message) + e.hint, e.status};
  } catch (const SyntaxAbort &e) {
    shutdownprogram();
    ending = {e.text + "\n", EXIT_FAILED};
  }
  return ending;
}
