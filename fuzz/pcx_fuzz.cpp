// The PCX reader on any file: as the texture sheet is read (into a buffer of
// exactly the sheet's size, so a write past it is caught) and as a palette.
#include <memory>

#include "core/statusexit.h"
#include "support.h"
#include "video/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzzsupport::writefile("image.pcx", data, size);
  constexpr size_t capacity = TEXTURECOUNT * TEXTURESIZE;
  static const std::unique_ptr<uint8_t[]> sheet(new uint8_t[capacity]);
  try {
    loadpcx(path.c_str(), sheet.get(), capacity);
  } catch (const StatusExit &) {}
  // A small destination: the size check must refuse a larger image.
  const std::unique_ptr<uint8_t[]> small(new uint8_t[320 * 200]);
  try {
    loadpcx(path.c_str(), small.get(), 320 * 200);
  } catch (const StatusExit &) {}
  try {
    loadpalette(path.c_str());
  } catch (const StatusExit &) {}
  return 0;
}
