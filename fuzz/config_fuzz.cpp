// The configuration reader on any file.
#include "core/config.h"
#include "core/settings.h"
#include "core/statusexit.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzzsupport::writefile("ostrel.cfg", data, size);
  resetsettings();
  try {
    loadconfig(path.c_str());
  } catch (const StatusExit &) {
  } catch (const SyntaxAbort &) {}
  return 0;
}
