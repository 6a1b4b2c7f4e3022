#include "app/startup.h"

#include "app/loadtables.h"

#include "core/config.h"
#include "core/sectorgrid.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "editor/editor.h"
#include "light/lightstep.h"
#include "light/tables.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "render/render.h"
#include "script/compiler.h"
#include "video/pcx.h"
#include "video/video.h"
#include "video/warnscreen.h"
#include "viewer/viewer.h"
#include "world/loader.h"
#include "world/prepare.h"

void loadassets() {
  loadtables();
  loadpcx("textest3.pcx", pictures.texturesheet, TEXTURECOUNT * TEXTURESIZE);
  loadpalette("textest3.pcx");
}

void startup() {
  platform::clearconsole();
  settings.mousepresent = platform::init() ? 1 : 0;
  if (const char *why = platform::initerror()) statusexit("%s", why);
  const int mousepresent = settings.mousepresent;
  resetsettings();
  settings.mousepresent = mousepresent;
  setviewsize(320, 240);
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  model.lightcount = 0;

  loadconfig("ostrel.cfg");
  makealmname();
  if (settings.disclamer) warnscreen();

  setvideomode();
  startbands(settings.threads);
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
  if (settings.dolight) lightingstep();
  viewerloop();
  statusexit("All done!!!");
}

std::string statusreport(const std::string &message) { return message + STATUS_BANNER; }

std::string runengine() {
  std::string output;
  try {
    startup();
  } catch (const StatusExit &e) {
    shutdownprogram();
    output = statusreport(e.message);
  } catch (const SyntaxAbort &e) {
    shutdownprogram();
    output = e.text;
  }
  return output;
}
