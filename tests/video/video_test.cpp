/*
 * Checks the view constants, the video mode and its limits, and text drawing. Constants are tested
 * through setviewsize() alone; the other tests start a mode, which sets both the frame buffer and
 * the shared frameview that the drawing calls and these checks index by. Drawing tests go through
 * drawn(), which fills the frame with one known value and returns a copy, so two drawings can be
 * compared whole or their changed pixels counted.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "support/expectexit.h"
#include "video/pcxfiles.h"

namespace {

TEST(ViewSize, ConstantsFollowTheSize) {
  struct Case {
    int w, h;
    uint32_t cx, cy;
    int32_t sx, sy;
  } const cases[] = {
      {320, 240, 160, 120, 256, 235},
      {640, 480, 320, 240, 512, 470},
      {320, 200, 160, 100, 256, 196},
      {321, 201, 160, 100, 256, 196},  // shifts and divisions truncate
  };
  // The expected scales equal w * 4 / 5 and h * 49 / 50 rounded down: 321 gives 256.8 and so 256,
  // 201 gives 196.98 and so 196.
  for (const Case &c : cases) {
    setviewsize(c.w, c.h);
    EXPECT_EQ(frameview.framewidth, static_cast<uint32_t>(c.w));
    EXPECT_EQ(frameview.frameheight, static_cast<uint32_t>(c.h));
    EXPECT_EQ(frameview.centrex, c.cx) << c.w;
    EXPECT_EQ(frameview.centrey, c.cy) << c.h;
    EXPECT_EQ(frameview.scalex, c.sx) << c.w;
    EXPECT_EQ(frameview.scaley, c.sy) << c.h;
    EXPECT_EQ(frameview.rowoffset[1], c.w);
    // The row table is filled to its full length, also for rows below the bottom of the view.
    EXPECT_EQ(frameview.rowoffset[MAXROWS - 1], (MAXROWS - 1) * c.w);
  }
}

class Video : public HeadlessFolder {
 protected:
  void mode(int w, int h) {
    settings.screenwidth = w;
    settings.screenheight = h;
    settings.mousepresent = 0;
    setvideomode();
  }
  // Fills the frame with 7, then runs draw; returns the frame.
  template <typename F>
  std::vector<uint8_t> drawn(F draw) {
    // 7 marks an untouched pixel, so text has to be drawn in another colour for countnot7() to see
    // it.
    std::memset(video.frame, 7, frameview.framewidth * frameview.frameheight);
    draw();
    return {video.frame, video.frame + frameview.framewidth * frameview.frameheight};
  }
  int countnot7(const std::vector<uint8_t> &frame) {
    int n = 0;
    for (uint8_t p : frame) n += p != 7;
    return n;
  }
};

TEST_F(Video, ModeSetsTheFrameBufferScreenAndConstants) {
  mode(320, 200);
  EXPECT_EQ(frameview.framewidth, 320u);
  EXPECT_EQ(frameview.frameheight, 200u);
  EXPECT_EQ(frameview.scaley, 196);
  ASSERT_NE(video.framebuffer.pixels, nullptr);
  EXPECT_EQ(video.framebuffer.width, 320);
  EXPECT_EQ(video.framebuffer.height, 200);
  EXPECT_EQ(video.framebuffer.pitch, 320);  // rows back to back, as rowoffset counts them
  EXPECT_EQ(video.frame, video.framebuffer.pixels);
  EXPECT_EQ(video.screen, platform::screenpixels());
}

TEST_F(Video, RefusedOrTooTallModesEndTheRun) {
  EXPECT_EQ(exitmessage([&] { mode(0, 240); }),
            "Unable to select a 0x240 8 bit screen mode\n\n<press a key>\n");
  EXPECT_EQ(
      exitmessage([&] { mode(320, 1281); }),
      "(setvideomode) A 320x1281 screen is taller than the 1280 rows the renderer can draw\n");
  // The tallest mode allowed: 1280 rows is the limit itself, 1281 is refused above.
  EXPECT_EQ(exitmessage([&] { mode(64, 1280); }), "<no exit>");
  // Wider, and the offset of the last row's pixels would pass the int range.
  EXPECT_EQ(exitmessage([&] { mode(1677722, 1); }),
            "(setvideomode) A 1677722x1 screen is wider than the 1677721 columns the renderer can "
            "draw\n");
  // 1280 rows of 1677721 columns are 2147482880 pixels, which an int still holds; one more column
  // makes 2147484160, which it does not. The limit counts all 1280 rows even though this mode has
  // one.
  EXPECT_EQ(exitmessage([&] { mode(MAXCOLUMNS, 1); }), "<no exit>");
  EXPECT_EQ(frameview.rowoffset[MAXROWS - 1], (MAXROWS - 1) * MAXCOLUMNS);
  EXPECT_EQ(exitmessage([&] { setviewsize(MAXCOLUMNS + 1, 2); }),
            "(setviewsize) A 1677722x2 view is wider than the 1677721 columns the renderer can "
            "draw\n");
  // Brings the shared frameview back to an ordinary size after the extreme widths.
  mode(320, 200);
}

TEST_F(Video, ShowFrameCopiesTheFrameToTheScreen) {
  mode(320, 240);
  std::memset(video.frame, 9, 320 * 240);
  // This fixture does not reset the headless counters, so the test compares with the count before
  // the call.
  const int before = platform::headless::presentcount();
  showframe();
  EXPECT_EQ(platform::headless::presentcount(), before + 1);
  // Index 239 * 320 + 319 = 76799 is the last pixel of the frame, so a copy that stops short is
  // noticed.
  EXPECT_EQ(video.screen[frameview.rowoffset[239] + 319], 9);
}

TEST_F(Video, AGlyphIsDrawnOnlyWhenItsWholeCellIsInside) {
  mode(320, 240);
  struct Case {
    const char *rule;
    int x, y;
    bool shown;
  } const cases[] = {
      {"last column reached: x = W - 8", 312, 0, false},
      {"x = W - 9 fits", 311, 0, true},
      {"last row reached: y = H - 8", 0, 232, false},
      {"y = H - 9 fits", 0, 231, true},
      {"left of the frame", -1, 10, false},
      {"above the frame", 10, -1, false},
  };
  // At x = 312 the cell would cover columns 312 to 319, all inside the frame, yet it is not drawn:
  // a glyph needs x below W - 8 and y below H - 8.
  for (const Case &c : cases) {
    const auto frame = drawn([&] { drawtext(c.x, c.y, 3, "#"); });
    EXPECT_EQ(countnot7(frame) > 0, c.shown) << c.rule;
  }
}

TEST_F(Video, StringsClipGlyphByGlyph) {
  mode(320, 240);
  // The glyph at -4 is skipped but still advances the position by 8, so the second one lands at 4.
  const auto both = drawn([] { drawtext(-4, 0, 3, "##"); });
  const auto second = drawn([] { drawtext(4, 0, 3, "#"); });
  EXPECT_EQ(both, second) << "a string starting left of the frame shows its inside glyphs";
  // The glyphs fall at 304, 312 and 320, and only the first is below the limit of 312.
  const auto runoff = drawn([] { drawtext(304, 0, 3, "###"); });
  const auto first = drawn([] { drawtext(304, 0, 3, "#"); });
  EXPECT_EQ(runoff, first) << "glyphs past the right edge are not drawn";
}

TEST_F(Video, EveryCodeDrawsItsGlyphOverATransparentBackground) {
  mode(320, 240);
  const uint8_t *font = platform::glyphs();
  for (int code = 1; code < 128; code++) {
    // Code 0 ends a string, which is why the loop starts at 1.
    const char text[2] = {static_cast<char>(code), 0};
    const auto frame = drawn([&] { drawtext(16, 8, 250, text); });
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++) {
        // The font holds 8 bytes per code, top row first, with the highest bit as the leftmost
        // column.
        const bool set = font[code * 8 + r] & (0x80 >> c);
        ASSERT_EQ(frame[(8 + r) * 320 + 16 + c], set ? 250 : 7) << "code " << code;
      }
    // The loop above proves the 64 cell pixels right; a total equal to the number of set font bits
    // then leaves no changed pixel outside the cell.
    ASSERT_EQ(countnot7(frame),
              [&] {
                int bits = 0;
                for (int r = 0; r < 8; r++) bits += __builtin_popcount(font[code * 8 + r]);
                return bits;
              }())
        << "nothing outside the cell, code " << code;
  }
  // With an all-blank font the loop above would pass without proving anything.
  EXPECT_NE(font['A' * 8 + 3], 0) << "printable glyphs are not blank";
}

TEST_F(Video, PrintTextFormatsThenDrawsAndEmptyTextDrawsNothing) {
  mode(320, 240);
  const auto printed = drawn([] { printtext(0, 40, 250, "%s %d", "fps", 35); });
  const auto plain = drawn([] { drawtext(0, 40, 250, "fps 35"); });
  EXPECT_EQ(printed, plain);
  EXPECT_EQ(countnot7(drawn([] { printtext(0, 0, 250, "%s", ""); })), 0);
  EXPECT_EQ(countnot7(drawn([] { drawtext(0, 0, 250, "\x80\xff"); })), 0)
      << "codes above 127 are blank";
}

}  // namespace
