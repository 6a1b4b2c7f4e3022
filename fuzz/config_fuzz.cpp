// The configuration reader on any file, as start-up reads it from the current
// folder and derives the world's light file from it. A configuration that is
// taken must never have lighting read or write the world file as its light
// file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "core/config.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzsupport::writefile("ostrel.cfg", data, size);
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(fuzzsupport::scratch().c_str()) != 0)
    std::abort();
  resetsettings();
  bool taken = true;
  try {
    configure(Launch{});
  } catch (const StatusExit &) {
    taken = false;
  } catch (const SyntaxAbort &) {
    taken = false;
  }
  if (chdir(previous) != 0) std::abort();
  if (taken && settings.dolight && !settings.editor &&
      samefile(fuzzsupport::scratchfile(settings.worldfile),
               fuzzsupport::scratchfile(settings.almfile))) {
    std::fprintf(stderr, "lighting would take the world file %s as its light file %s\n",
                 settings.worldfile, settings.almfile);
    std::abort();
  }
  return 0;
}
