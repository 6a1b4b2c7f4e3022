#include "core/settings.h"

#include <cstring>

#include "core/statusexit.h"

Settings settings;

void resetsettings() {
  settings = Settings{};
  settings.screenwidth = 320;
  settings.screenheight = 240;
  settings.loadlight = 1;
  settings.ambience = 5;
  settings.disclamer = 1;
  settings.lightintensity = 63;
  settings.shotnumber = 15;
  settings.maxfps = 35;
  settings.scale = 1;
  settings.threads = 0;
  settings.surfacebudget = 32;
  std::strcpy(settings.worldfile, "world.txt");
}

void makealmname() {
  const char *name = settings.worldfile;
  size_t stem = std::strlen(name);
  if (stem > 0) {
    const char *dot = std::strchr(name + 1, '.');
    if (dot) stem = static_cast<size_t>(dot - name);
  }
  if (stem + 4 > NAMESIZE - 1)
    statusexit("The light file name for world file %s would be longer than %d characters; "
               "use a world file name of at most %d characters before its first \".\"",
               name, NAMESIZE - 1, NAMESIZE - 5);
  std::memcpy(settings.almfile, name, stem);
  std::memcpy(settings.almfile + stem, ".alm", 5);
}
