/*
 * Checks the way a frame takes to the window: its pixels reach the screen at their own size and
 * the headless window as scale by scale blocks, while pointer input comes back divided by the same
 * scale. The picture tests call mode(), then fillframe(), then showframe(), because the later two
 * work on the frame that mode() sets up. Results are read from video.screen and from the headless
 * window, which is larger than the screen at scales above 1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/settings.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "support/reset.h"
#include "video/pcxfiles.h"
#include "video/video.h"

namespace {

class Present : public HeadlessFolder {
 protected:
  void SetUp() override {
    HeadlessFolder::SetUp();
    // Comes after the base SetUp(), which calls platform::init(); TearDown() mirrors this and
    // resets before the base shuts the platform down. The band test counts presents from this
    // reset.
    platform::headless::reset();
  }
  void TearDown() override {
    platform::headless::reset();
    HeadlessFolder::TearDown();
  }
  // The settings are assigned after resetengine() and before setvideomode(), which takes the mode
  // from them.
  void mode(int w, int h, int scale) {
    resetengine();
    settings.screenwidth = w;
    settings.screenheight = h;
    settings.scale = scale;
    setvideomode();
  }
  // Every frame pixel a different value: 10 * row + column + 1.
  void fillframe(int add = 0) {
    // Values differ from pixel to pixel only in frames at most 10 columns wide. The largest used
    // here is 10 * 5 + 3 + 1 + 100 = 154, so nothing wraps in a byte.
    for (uint32_t y = 0; y < frameview.frameheight; y++)
      for (uint32_t x = 0; x < frameview.framewidth; x++)
        video.frame[y * frameview.framewidth + x] = static_cast<uint8_t>(10 * y + x + 1 + add);
  }
  std::vector<uint8_t> screen() const {
    return {video.screen, video.screen + frameview.framewidth * frameview.frameheight};
  }
  std::vector<uint8_t> frame() const {
    return {video.frame, video.frame + frameview.framewidth * frameview.frameheight};
  }
};

TEST_F(Present, EachFramePixelIsAScaleByScaleBlockOfTheWindowAndTheScreenKeepsTheFrame) {
  for (int scale : {1, 2, 3, 8}) {
    mode(5, 3, scale);
    fillframe();
    showframe();
    const platform::headless::WindowPicture w = platform::headless::window();
    ASSERT_EQ(w.width, 5 * scale) << "scale " << scale;
    ASSERT_EQ(w.height, 3 * scale) << "scale " << scale;
    // Mismatches are counted, so a bad scale gives one failure instead of one per pixel. At scale
    // 3, window pixel (7, 4) belongs to frame pixel (2, 1) and must hold 10 * 1 + 2 + 1 = 13.
    int wrong = 0;
    for (int y = 0; y < w.height; y++)
      for (int x = 0; x < w.width; x++)
        wrong += w.pixels[y * w.width + x] != 10 * (y / scale) + x / scale + 1;
    EXPECT_EQ(wrong, 0) << "scale " << scale;
    // The screen (what screenshots save) is the frame itself, at its own size.
    EXPECT_EQ(platform::screenwidth(), 5);
    EXPECT_EQ(platform::screenheight(), 3);
    EXPECT_EQ(screen(), frame()) << "scale " << scale;
    EXPECT_EQ(platform::windowscale(), scale);
  }
}

TEST_F(Present, RowsPresentedInBandsGiveTheWholeFramesPictureAndTouchNoOtherRow) {
  mode(4, 6, 2);
  fillframe();
  showframe();
  const std::vector<uint8_t> first = screen();
  fillframe(100);
  // The band is half open: rows 2 and 3 take the new values, row 4 keeps the old one.
  platform::presentrows(video.framebuffer, 2, 4);
  const platform::headless::WindowPicture w = platform::headless::window();
  for (int y = 0; y < 6; y++) {
    const int add = y >= 2 && y < 4 ? 100 : 0;
    for (int x = 0; x < 4; x++) {
      const uint8_t expected = static_cast<uint8_t>(10 * y + x + 1 + add);
      EXPECT_EQ(video.screen[y * 4 + x], expected) << x << "," << y;
      // The window is 8 pixels wide, and this index picks the lower right pixel of each 2 by 2
      // block.
      EXPECT_EQ(w.pixels[(2 * y + 1) * 8 + 2 * x + 1], expected) << x << "," << y;
    }
  }
  for (int y0 : {0, 1, 4}) platform::presentrows(video.framebuffer, y0, y0 == 1 ? 2 : y0 + 2);
  EXPECT_EQ(screen(), frame()) << "the bands [0,2) [1,2) [4,6) and [2,4) cover every row";
  platform::presentrows(video.framebuffer, -5, 99);  // clipped to the frame
  EXPECT_EQ(platform::headless::presentcount(), 1) << "only showpresented() counts a present";
  platform::showpresented();
  EXPECT_EQ(platform::headless::presentcount(), 2);
}

TEST_F(Present, ThePointerAndItsMotionReachTheProgramInScreenPixels) {
  mode(320, 240, 2);
  struct Case {
    int windowx, windowy, framex, framey;
  } const positions[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 4, 1, 2}, {639, 479, 319, 239}};
  for (const Case &c : positions) {
    platform::headless::setmouse(c.windowx, c.windowy, 1);
    const platform::MouseState m = platform::mouse();
    EXPECT_EQ(m.x, c.framex) << c.windowx;
    EXPECT_EQ(m.y, c.framey) << c.windowy;
    EXPECT_EQ(m.buttons, 1);
  }
  // Motion short of a screen pixel is kept for the next read, either way.
  const int windowmotion[][2] = {{3, -3}, {3, -3}, {1, -1}, {-4, 6}};
  // At scale 2 the x motion 3 gives 1 and keeps 1, then 3 + 1 gives 2, then 1 gives 0 and is kept,
  // then -4 + 1 = -3 gives -1: division truncates towards zero.
  const int expected[][2] = {{1, -1}, {2, -2}, {0, 0}, {-1, 2}};
  for (int k = 0; k < 4; k++) {
    platform::headless::setmickeys(windowmotion[k][0], windowmotion[k][1]);
    // 99 is no expected result, so an output left unwritten shows up.
    int mx = 99, my = 99;
    platform::mousemickeys(&mx, &my);
    EXPECT_EQ(mx, expected[k][0]) << "read " << k;
    EXPECT_EQ(my, expected[k][1]) << "read " << k;
  }
  platform::positionmouse(100, 50);
  EXPECT_EQ(platform::mouse().x, 100);
  EXPECT_EQ(platform::mouse().y, 50);
}

TEST_F(Present, ScaleZeroIsOneHeadlessAndImpossibleScalesAreRefused) {
  EXPECT_TRUE(platform::setmode(320, 240, 0));
  EXPECT_EQ(platform::windowscale(), 1);
  EXPECT_FALSE(platform::setmode(320, 240, platform::MAXSCALE + 1));
  EXPECT_FALSE(platform::setmode(320, 240, -1));
  // Unscaled, 400 million pixels would fit an int; at scale 8 the window would have 160000 *
  // 160000.
  EXPECT_FALSE(platform::setmode(20000, 20000, 8)) << "a window of more than INT_MAX pixels";
  EXPECT_TRUE(platform::setmode(320, 240, platform::MAXSCALE));
  EXPECT_EQ(platform::headless::window().width, 320 * platform::MAXSCALE);
}

}  // namespace
