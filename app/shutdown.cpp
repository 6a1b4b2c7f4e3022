#include "app/loadtables.h"
#include "app/startup.h"
#include "core/world.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "script/script.h"
#include "video/video.h"

void shutdownprogram() {
  platform::clearkeyboardstatusbyte();
  freeworld();
  freescripts();
  freevideo();
  freetables();
  platform::shutdown();
}
