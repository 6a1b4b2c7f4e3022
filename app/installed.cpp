/*
 * Lists the folders that may hold the data and picks the first one with the needed files.
 * installedfolders builds the candidates, holdsassets tests one, and installeddata and findassets
 * walk the list with them. findassets also records the folders it tried, which assetshint turns
 * into text.
 */
#include "app/installed.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The layouts an install may have: the program's folder, and the data folder
// relative to it.
const char *const LAYOUTS[] = {"../share/games/ostrel", "../share/ostrel"};

void addonce(std::vector<std::string> &folders, const fs::path &folder) {
  // Normalising folds away '..' in the text alone, so /usr/games/../share/games/ostrel and
  // /usr/share/games/ostrel count as one folder.
  const std::string name = folder.lexically_normal().string();
  if (std::find(folders.begin(), folders.end(), name) == folders.end()) folders.push_back(name);
}

}  // namespace

std::vector<std::string> installedfolders() {
  std::vector<std::string> folders;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, only the configured folder is listed, so the result is never
  // empty.
  if (!error) {
    addonce(folders, program.parent_path() / OSTREL_DATA_FROM_BIN);
    for (const char *layout : LAYOUTS) addonce(folders, program.parent_path() / layout);
  }
  addonce(folders, OSTREL_DATADIR);
  return folders;
}

bool holdsassets(const std::string &folder) {
  std::error_code error;
  for (const char *name : {"textest3.pcx", "shade.dat", "mix.dat", "rgb.dat"})
    if (!fs::is_regular_file(fs::path(folder) / name, error)) return false;
  return true;
}

std::string installeddata() {
  for (const std::string &folder : installedfolders())
    if (holdsassets(folder)) return folder;
  return OSTREL_DATADIR;
}

AssetSearch findassets(const std::string &given) {
  AssetSearch search;
  if (!given.empty()) {
    // A named folder is never swapped for another: folder is set even when found ends false.
    search.folder = given;
    search.found = holdsassets(given);
    search.searched = {given};
    return search;
  }
  std::error_code error;
  const fs::path here = fs::current_path(error);
  search.searched.push_back(error ? std::string(".") : here.string());
  if (holdsassets(".")) {
    search.found = true;
    return search;
  }
  for (const std::string &folder : installedfolders()) {
    search.searched.push_back(folder);
    if (holdsassets(folder)) {
      search.folder = folder;
      search.found = true;
      return search;
    }
  }
  return search;
}

std::string assetshint(const AssetSearch &search) {
  // startup overwrites the first letter with 'L', so this text must keep beginning with that word.
  std::string hint = "looked for the textures and tables in ";
  for (size_t i = 0; i < search.searched.size(); i++) {
    if (i > 0) hint.append(", ");
    hint.append(search.searched[i]);
  }
  hint.append("; run in the assets folder or give it with --assets DIR");
  return hint;
}
