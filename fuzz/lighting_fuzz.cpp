// Lighting on any world: loaded, linked and prepared as start-up does, then
// every light added to the maps with lightsector from the sector holding it
// (shadows on or off, by the input's first byte), and the light file's bytes
// made from the result.
//
// Input: one byte (bit 0: shadows, as "calctruelight"), then the world file.
#include "core/settings.h"
#include "light/lightcompile.h"
#include "light/lightfile.h"
#include "light/lightmap.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const bool shadows = data[0] & 1;
  const std::string path = fuzzsupport::writefile("world.txt", data + 1, size - 1);
  if (fuzzsupport::loadandlink(path)) {
    settings.calctruelight = shadows ? 1 : 0;
    try {
      for (int i = 0; i < model.lightcount; i++) {
        const Light &l = model.lights[i];
        Point at;
        at.x = l.x, at.y = l.y, at.z = l.z;
        lightsector(i, insector(at, model.curworld));
      }
      lightfilebytes();
    } catch (const StatusExit &) {}
  }
  freeworld();
  return 0;
}
