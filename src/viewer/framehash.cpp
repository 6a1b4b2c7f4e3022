/*
 * Hashes the pixels of each frame passed to it, without the read-out's corner, and writes one line
 * a frame to the file named in the environment. The constructor opens that file, add() appends and
 * finish() reports failed writes; without a file the last two do nothing.
 */
#include "viewer/framehash.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/statusexit.h"

namespace {

constexpr uint64_t FNVOFFSET = 14695981039346656037ull;
constexpr uint64_t FNVPRIME = 1099511628211ull;

uint64_t hashbytes(uint64_t h, const uint8_t *from, const uint8_t *to) {
  for (const uint8_t *p = from; p < to; p++) h = (h ^ *p) * FNVPRIME;
  return h;
}

}  // namespace

uint64_t framehash(const uint8_t *pixels, int32_t pitch, int32_t width, int32_t height) {
  uint64_t h = FNVOFFSET;
  // In a frame narrower than the corner the top rows add no bytes to the hash.
  const int32_t skip = std::min(width, FRAMEHASHSKIPCOLUMNS);
  for (int32_t y = 0; y < height; y++) {
    const uint8_t *row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    h = hashbytes(h, row + (y < FRAMEHASHSKIPROWS ? skip : 0), row + width);
  }
  return h;
}

FrameHashFile::FrameHashFile() {
  const char *named = std::getenv("OSTREL_FRAMEHASH");
  if (!named || !*named) return;
  name = named;
  file = std::fopen(named, "w");
  if (!file) statusexit("Cannot write the frame hashes to %s: %s", named, std::strerror(errno));
}

FrameHashFile::~FrameHashFile() {
  if (file) std::fclose(file);
}

void FrameHashFile::add(int frame, const uint8_t *pixels, int32_t pitch, int32_t width,
                        int32_t height) {
  if (!file) return;
  std::fprintf(file, "%d %016" PRIx64 "\n", frame, framehash(pixels, pitch, width, height));
}

void FrameHashFile::finish() {
  if (!file) return;
  // Read before fclose(), after which the stream may not be used.
  const bool failed = std::ferror(file) != 0;
  const bool closed = std::fclose(file) == 0;
  // Cleared so that the destructor does not close the file again.
  file = nullptr;
  if (failed || !closed) statusexit("Cannot write the frame hashes to %s", name.c_str());
}
