/*
 * Compiles the script of each listed use in order, with the use's index in scriptuses.compiling
 * while it runs and -1 there once the loop is done.
 */
#include "script/compiler.h"
#include "world/scriptuses.h"

void compilescriptuses(const char *worldfile, bool clearing) {
  for (size_t i = 0; i < scriptuses.list.size(); i++) {
    const ScriptUse &use = scriptuses.list[i];
    scriptuses.compiling = static_cast<int32_t>(i);
    const std::string path = scriptpath(use.file, worldfile);
    if (clearing) compilescript(path.c_str(), use.putobject.c_str(), use.name.c_str());
    else compilescriptfile(path.c_str(), use.putobject.c_str(), use.name.c_str());
  }
  scriptuses.compiling = -1;
}
