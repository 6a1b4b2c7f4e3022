#include "app/loadtables.h"
#include "app/startup.h"
#include "core/world.h"
#include "editor/editor.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "script/script.h"
#include "video/video.h"

void shutdownprogram() {
  endframes();
  stopbands();
  platform::clearkeyboardstatusbyte();
  reseteditor();  // windows left by an editor that ended on an error
  freeworld();
  freescripts();
  freevideo();
  freetables();
  platform::shutdown();
}
