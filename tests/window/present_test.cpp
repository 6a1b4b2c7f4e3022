// What the window shows, read back from the display server over a connection
// of the test's own, as another program on the desktop would see it: after
// every frame presented, the window comes to show that frame and no other,
// at each window scale, across palette changes and for pictures written
// straight to the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/palette.h"
#include "platform/platform.h"

// The display's headers last: their macros clash with the test library's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <allegro.h>
#include <xalleg.h>

namespace {

constexpr int WIDTH = 320, HEIGHT = 240;

using Palette = std::vector<uint8_t>;

// Two colour tables in which every index has a colour of its own.
Palette firstpalette() {
  Palette p(768);
  for (int i = 0; i < 256; i++) {
    p[size_t(i) * 3] = uint8_t(i & 63);
    p[size_t(i) * 3 + 1] = uint8_t((i * 5 + 17) & 63);
    p[size_t(i) * 3 + 2] = uint8_t(63 - (i >> 2));
  }
  return p;
}

Palette secondpalette() {
  Palette p(768);
  for (int i = 0; i < 256; i++) {
    p[size_t(i) * 3] = uint8_t(63 - (i & 63));
    p[size_t(i) * 3 + 1] = uint8_t((i * 3) & 63);
    p[size_t(i) * 3 + 2] = uint8_t(i >> 2);
  }
  return p;
}

// Frame k's pixel at (x, y): every frame differs from the one before at
// every pixel.
uint8_t pattern(int k, int x, int y) { return uint8_t(x + 3 * y + 37 * k); }

struct Window {
  Display *display = nullptr;
  ~Window() {
    if (display) XCloseDisplay(display);
  }
};

// The first pixel at which the window's picture is not the frame's through
// the palette, or "" when it is the frame. Each frame pixel is a scale x scale
// block of the window; the display shows 6-bit components widened to 8 bits.
std::string mismatch(Display *display, const std::vector<uint8_t> &frame, const Palette &palette,
                     int scale) {
  XImage *image = XGetImage(display, _xwin.window, 0, 0, unsigned(WIDTH * scale),
                            unsigned(HEIGHT * scale), AllPlanes, ZPixmap);
  if (!image) return "the window could not be read";
  std::string found;
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      shift++;
    }
    return int((pixel >> shift) & mask) * 255 / int(mask ? mask : 1);
  };
  for (int y = 0; y < HEIGHT * scale && found.empty(); y++)
    for (int x = 0; x < WIDTH * scale && found.empty(); x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const int index = frame[size_t(y / scale) * WIDTH + size_t(x / scale)];
      const int got[3] = {channel(pixel, image->red_mask) >> 2,
                          channel(pixel, image->green_mask) >> 2,
                          channel(pixel, image->blue_mask) >> 2};
      for (int c = 0; c < 3 && found.empty(); c++)
        if (got[c] != palette[size_t(index) * 3 + size_t(c)])
          found = "window pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                  ") is not colour " + std::to_string(index);
    }
  XDestroyImage(image);
  return found;
}

// Waits up to 3 seconds for the window to show the frame: the put is sent from
// another thread, so the server may not have it yet.
std::string awaitframe(Display *display, const std::vector<uint8_t> &frame, const Palette &palette,
                       int scale) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::string why;
  while ((why = mismatch(display, frame, palette, scale)) != "" &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return why;
}

// The threads of this process.
int threadcount() {
  int n = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    n++;
  }
  return n;
}

// Each case at a window scale, the frames put from a thread of the worker pool
// or from the calling thread (one thread of ours).
struct Shown {
  int scale;
  bool fromcaller;
};

void PrintTo(const Shown &s, std::ostream *out) {
  *out << "scale " << s.scale << (s.fromcaller ? ", put from the caller" : "");
}

class PresentTest : public testing::TestWithParam<Shown> {
 protected:
  void SetUp() override {
    const char *name = std::getenv("DISPLAY");
    if (!name || !*name) GTEST_SKIP() << "no X display";
    platform::init();
    ASSERT_EQ(platform::initerror(), nullptr);
    ASSERT_TRUE(platform::setmode(WIDTH, HEIGHT, GetParam().scale));
    ASSERT_EQ(platform::windowscale(), GetParam().scale);
    platform::putfromcaller(GetParam().fromcaller);
    window.display = XOpenDisplay(nullptr);
    ASSERT_NE(window.display, nullptr);
    frame = platform::createframe(WIDTH, HEIGHT);
    ASSERT_NE(frame.pixels, nullptr);
  }
  void TearDown() override {
    platform::destroyframe(frame);
    platform::putfromcaller(false);
    platform::shutdown();
  }

  // Frame k presented; returns what it holds.
  std::vector<uint8_t> presentframe(int k) {
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; y++)
      for (int x = 0; x < WIDTH; x++) pixels[size_t(y) * WIDTH + size_t(x)] = pattern(k, x, y);
    std::copy(pixels.begin(), pixels.end(), frame.pixels);
    platform::present(frame);
    return pixels;
  }

  Window window;
  platform::FrameBuffer frame;
};

TEST_P(PresentTest, TheWindowShowsEveryFrameOnceItIsPresented) {
  const int scale = GetParam().scale;
  const Palette first = firstpalette(), second = secondpalette();
  platform::setdac(first.data());
  for (int k = 0; k < 12; k++) {
    const std::vector<uint8_t> shown = presentframe(k);
    ASSERT_EQ(awaitframe(window.display, shown, first, scale), "") << "frame " << k;
  }
  // Frames presented back to back, the window read only after the last.
  std::vector<uint8_t> last;
  for (int k = 12; k < 41; k++) last = presentframe(k);
  ASSERT_EQ(awaitframe(window.display, last, first, scale), "") << "after frames in a row";
  // A palette change shows the frame on the window in the new colours, and
  // frames after it are shown in them.
  platform::setdac(second.data());
  ASSERT_EQ(awaitframe(window.display, last, second, scale), "") << "after the palette change";
  for (int k = 41; k < 45; k++) {
    const std::vector<uint8_t> shown = presentframe(k);
    ASSERT_EQ(awaitframe(window.display, shown, second, scale), "") << "frame " << k;
  }
}

TEST_P(PresentTest, APictureWrittenStraightToTheScreenIsShownByARefresh) {
  const int scale = GetParam().scale;
  const Palette first = firstpalette();
  platform::setdac(first.data());
  presentframe(0);
  presentframe(1);
  std::vector<uint8_t> written(size_t(WIDTH) * HEIGHT);
  uint8_t *screen = platform::screenpixels();
  for (size_t i = 0; i < written.size(); i++) screen[i] = written[i] = uint8_t(i * 7 / 5);
  platform::refreshscreen();
  ASSERT_EQ(awaitframe(window.display, written, first, scale), "");
  const std::vector<uint8_t> next = presentframe(2);
  ASSERT_EQ(awaitframe(window.display, next, first, scale), "") << "the frame after the refresh";
}

// On a 24-bit display the back end puts frames from a thread of its own, and
// says so, so that the bands leave it a CPU.
TEST_P(PresentTest, TheDisplaysOwnThreadIsCounted) { EXPECT_EQ(platform::displaycores(), 1); }

// Put from the caller, frames start no thread: the put loop stays off the
// pool (from a thread of the pool, the first put starts it).
TEST_P(PresentTest, FramesPutFromTheCallerStartNoThread) {
  const Palette first = firstpalette();
  platform::setdac(first.data());
  const int before = threadcount();
  std::vector<uint8_t> last;
  for (int k = 0; k < 5; k++) last = presentframe(k);
  ASSERT_EQ(awaitframe(window.display, last, first, GetParam().scale), "");
  if (GetParam().fromcaller) {
    EXPECT_EQ(threadcount(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Shown, PresentTest,
                         testing::Values(Shown{1, false}, Shown{2, false}, Shown{1, true},
                                         Shown{2, true}),
                         [](const testing::TestParamInfo<Shown> &testcase) {
                           return "scale" + std::to_string(testcase.param.scale) +
                                  (testcase.param.fromcaller ? "fromcaller" : "");
                         });

}  // namespace
