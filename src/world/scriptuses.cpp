/*
 * Keeps the recorded script statements and converts their file names: scriptpath turns a
 * statement's name into a path to open, and scriptnamefor turns it into a name that fits another
 * output file. The latter starts from scriptuses.worldfile, so that has to be set first.
 */
#include "world/scriptuses.h"

#include <filesystem>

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

namespace {

std::string folderof(const std::string &file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

}  // namespace

std::string scriptnamefor(const std::string &file, const std::string &outfile) {
  const std::string from = folderof(scriptuses.worldfile), to = folderof(outfile);
  if ((!file.empty() && file[0] == '/') || from == to) return file;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path target = fs::absolute(scriptpath(file, scriptuses.worldfile), error);
  const fs::path base = fs::absolute(to.empty() ? "." : to, error);
  // With maps/w.txt read and saves/w.txt written, a.s becomes ../maps/a.s. Only the path text is
  // compared, so neither file needs to exist.
  const fs::path relative = target.lexically_normal().lexically_relative(base.lexically_normal());
  return relative.empty() ? target.lexically_normal().string() : relative.string();
}
