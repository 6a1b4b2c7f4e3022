#include "viewer/framehash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame of distinct pixels, PAD bytes past each row's end that are not its.
constexpr int W = 100, H = 12, PAD = 5, PITCH = W + PAD;

std::vector<uint8_t> frame() {
  std::vector<uint8_t> pixels(PITCH * H);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
  return pixels;
}

uint64_t hashof(const std::vector<uint8_t> &pixels) {
  return framehash(pixels.data(), PITCH, W, H);
}

// One changed byte changes the hash exactly when it is a pixel of the frame
// outside the read-out's corner.
TEST(FrameHash, CountsEveryPixelButTheReadoutsCorner) {
  struct Case {
    int x, y;
    bool counted;
  } cases[] = {
      {0, 0, false},
      {FRAMEHASHSKIPCOLUMNS - 1, FRAMEHASHSKIPROWS - 1, false},
      {FRAMEHASHSKIPCOLUMNS, 0, true},
      {FRAMEHASHSKIPCOLUMNS, FRAMEHASHSKIPROWS - 1, true},
      {0, FRAMEHASHSKIPROWS, true},
      {W - 1, H - 1, true},
      {W, 3, false},  // past the row's end
      {W + PAD - 1, 9, false},
  };
  const uint64_t before = hashof(frame());
  for (const Case &c : cases) {
    std::vector<uint8_t> pixels = frame();
    pixels[c.y * PITCH + c.x] ^= 0x55;
    EXPECT_EQ(hashof(pixels) != before, c.counted) << "pixel " << c.x << "," << c.y;
  }
}

// Two pixels swapped are a different frame, and a frame narrower than the
// corner is hashed below it without reading past its rows.
TEST(FrameHash, TellsOrderAndNarrowFrames) {
  std::vector<uint8_t> pixels = frame();
  const uint64_t before = hashof(pixels);
  std::swap(pixels[10 * PITCH + 1], pixels[10 * PITCH + 2]);
  EXPECT_NE(hashof(pixels), before);

  std::vector<uint8_t> narrow(4 * 10, 9);
  const uint64_t blank = framehash(narrow.data(), 4, 4, 10);
  narrow[3] = 1;  // in the corner
  EXPECT_EQ(framehash(narrow.data(), 4, 4, 10), blank);
  narrow[FRAMEHASHSKIPROWS * 4] = 1;
  EXPECT_NE(framehash(narrow.data(), 4, 4, 10), blank);
}

}  // namespace
