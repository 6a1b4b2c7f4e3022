/*
 * Holds the program's one Settings object, fills in its defaults and derives the light file's name
 * from the world file's. makealmname works from the short name already in worldfile, while
 * setworldpath takes a path and stores both names. refuseworldaslightfile compares the stored
 * names, so it has to run after they are set.
 */
#include "core/settings.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/statusexit.h"

Settings settings;

namespace {

// A status exit whose message may be longer than statusexit's buffer: names
// of whole paths are given in full.
[[noreturn]] void failwith(std::string message) {
  throw StatusExit{std::move(message), EXIT_FAILED, {}};
}

}  // namespace

void resetsettings() {
  // Value-initialised first, so the fields not set below are 0 or empty strings.
  settings = Settings{};
  settings.screenwidth = 320;
  settings.screenheight = 240;
  settings.loadlight = 1;
  settings.ambience = 5;
  settings.disclamer = 1;
  settings.lightintensity = 63;
  settings.shotnumber = 15;
  settings.maxfps = 35;
  settings.autosave = 120;
  settings.scale = 1;
  settings.threads = 0;
  settings.surfacebudget = 32;
  std::strcpy(settings.worldfile, "world.txt");
}

void makealmname() {
  const char *name = settings.worldfile;
  size_t stem = std::strlen(name);
  if (stem > 0) {
    // The search skips the first character, so ".hidden.txt" gives ".hidden.alm".
    const char *dot = std::strchr(name + 1, '.');
    if (dot) stem = static_cast<size_t>(dot - name);
  }
  // The name may take 19 characters, which leaves 15 for the stem; the 5 bytes copied last are
  // ".alm" and its terminator.
  if (stem + 4 > NAMESIZE - 1)
    statusexit("The light file name for world file %s would be longer than %d characters; "
               "use a world file name of at most %d characters before its first \".\"",
               name, NAMESIZE - 1, NAMESIZE - 5);
  std::memcpy(settings.almfile, name, stem);
  std::memcpy(settings.almfile + stem, ".alm", 5);
}

std::string lightfilefor(const std::string &path) {
  const std::filesystem::path world(path);
  const std::string base = world.filename().string();
  // Only the base name is searched, so a dot in a folder's name does not count: "maps.old/a.b.txt"
  // gives "maps.old/a.alm".
  const size_t dot = base.size() > 1 ? base.find('.', 1) : std::string::npos;
  const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  return (world.parent_path() / (stem + ".alm")).string();
}

void setworldpath(const std::string &path) {
  const std::string alm = lightfilefor(path);
  // Cut short, the light file's name would name another file, or the world
  // file itself.
  if (alm.size() > static_cast<size_t>(PATHSIZE - 1))
    failwith("The light file name for world file " + path + " would be longer than " +
             std::to_string(PATHSIZE - 1) +
             " characters; use a shorter path or a world file name with a \".\" in it");
  // Stored only after the check, so a refused path leaves both names as they were.
  std::snprintf(settings.worldfile, PATHSIZE, "%s", path.c_str());
  std::snprintf(settings.almfile, PATHSIZE, "%s", alm.c_str());
}

bool samefile(const std::string &a, const std::string &b) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::equivalent(a, b, error) && !error) return true;
  // Resolved as far as the file system lets (a path too long for it is
  // compared as written, made absolute).
  const auto resolved = [](const std::string &name) {
    std::error_code e;
    fs::path path = fs::weakly_canonical(name, e);
    // absolute clears e when it succeeds, so the purely textual form below is used only when both
    // calls failed.
    if (e) path = fs::absolute(name, e).lexically_normal();
    if (e) path = fs::path(name).lexically_normal();
    return path;
  };
  return resolved(a) == resolved(b);
}

void refuseworldaslightfile() {
  // "maps/a.alm" has itself as its light file and is refused; "maps/a.b.alm" gives "maps/a.alm"
  // and passes unless both lead to one file.
  if (samefile(settings.worldfile, settings.almfile))
    failwith(std::string("The light file ") + settings.almfile + " is the world file " +
             settings.worldfile +
             " itself, which lighting would write over; give the world file a name that does not "
             "end in .alm");
}
