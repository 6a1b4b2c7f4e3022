/*
 * Puts the shared assets folder in front of relative file names.
 */
#include "core/assets.h"

Assets assets;

std::string assetpath(const char *name) {
  if (assets.folder.empty() || name[0] == '/') return name;
  return assets.folder + "/" + name;
}
