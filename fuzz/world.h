// Loading a world file as the engine's start-up does, for the world targets.
#pragma once

#include <string>

#include "app/startup.h"
#include "core/planes.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "core/world.h"
#include "platform/platform.h"
#include "support.h"
#include "world/loader.h"
#include "world/prepare.h"

namespace fuzzsupport {

// Loads and prepares the file as start-up does (camera at 0, -400, 0; the
// default world when the file has none); false when the world ended the run. The model is left for
// the caller, who frees it with freeworld().
inline bool loadandlink(const std::string &path) {
  resetmodel();
  resetsettings();
  resetreflection();
  model.viewpoint.x = 0;
  model.viewpoint.y = -400;
  model.viewpoint.z = 0;
  try {
    loadworld(path.c_str());
    prepareworld();
  } catch (const StatusExit &) {
    return false;
  } catch (const SyntaxAbort &) {
    return false;
  }
  return true;
}

}  // namespace fuzzsupport
