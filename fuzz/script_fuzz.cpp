// The script compiler on any file, and a bounded run of what it compiles: a
// few frames of the machine against a placement, each frame limited to a
// number of instructions.
#include "core/statusexit.h"
#include "core/world.h"
#include "script/compiler.h"
#include "script/machine.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzzsupport::writefile("script.oas", data, size);
  resetscripttables();
  resetmodel();
  registerbuiltins();
  makeputobject("thing", "none", 0, 0, 0);
  machine.runlimit = 5000;
  try {
    Script *script = compilescriptfile(path.c_str(), "thing", "fuzzed");
    for (int frame = 0; frame < 8; frame++) runscript(script);
  } catch (const StatusExit &) {
  } catch (const SyntaxAbort &) {}
  resetscripttables();
  resetmodel();
  return 0;
}
