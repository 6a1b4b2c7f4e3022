#include "world/scriptuses.h"

ScriptUses scriptuses;

void resetscriptuses() { scriptuses = ScriptUses{}; }

void addscriptuse(const std::string &file, const std::string &putobject, const std::string &name,
                  int32_t line) {
  scriptuses.list.push_back({file, putobject, name, line});
}

std::string scriptpath(const std::string &file, const std::string &worldfile) {
  if (!file.empty() && file[0] == '/') return file;
  const size_t slash = worldfile.rfind('/');
  if (slash == std::string::npos) return file;
  return worldfile.substr(0, slash + 1) + file;
}
