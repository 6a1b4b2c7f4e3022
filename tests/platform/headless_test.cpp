/*
 * Drives the headless platform back end and reads the results back through the ordinary platform
 * calls. A script is a list of input frames: loading it applies the first one, and each present or
 * nextinput call applies the next. Held keys and the pointer are states that last until a frame
 * replaces them, while typed keys and mouse movement are used up by reading. Other tests check the
 * screen copy, refused modes, the hand-moved clocks and the colour table. The back end's state is
 * shared by the whole process, so each test starts from a reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/palette.h"
#include "platform/platform.h"

namespace {

namespace headless = platform::headless;
namespace key = platform::key;
using headless::InputFrame;

// Resets on both sides of a test: before, so that nothing an earlier test left behind is seen, and
// after, so that later tests in the process don't inherit a script. The platform is initialised
// only if it isn't already.
struct Headless : testing::Test {
  void SetUp() override {
    if (!platform::initialised()) platform::init();
    headless::reset();
  }
  void TearDown() override { headless::reset(); }
};

// Scans the codes upwards, so an expected list must be in ascending code order, whatever order the
// script names the keys in.
std::vector<int> held() {
  std::vector<int> down;
  for (int code = 0; code < key::count; code++)
    if (platform::keydown(code)) down.push_back(code);
  return down;
}

// Drains the queue: a second call straight after gives an empty list.
std::vector<int> typed() {
  std::vector<int> codes;
  while (platform::keywaiting()) codes.push_back(platform::readkey());
  return codes;
}

struct Mickeys {
  int x, y;
};
// One read takes both axes, so a test that looks only at x has used up y as well.
Mickeys mickeys() {
  Mickeys m{};
  platform::mousemickeys(&m.x, &m.y);
  return m;
}

TEST_F(Headless, TheFirstFrameOfAScriptTakesEffectAtOnce) {
  // The fields run keys, pointer x and y, buttons, movement x and y, typed text. The empty second
  // frame is there to be counted as left.
  headless::playscript({{{key::up, key::lshift}, 40, 30, 1, 5, -7, "ab"}, {}});
  EXPECT_EQ(held(), (std::vector<int>{key::up, key::lshift}));
  const platform::MouseState m = platform::mouse();
  EXPECT_EQ(m.x, 40);
  EXPECT_EQ(m.y, 30);
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(typed(), (std::vector<int>{'a', 'b'}));
  const Mickeys first = mickeys();
  EXPECT_EQ(first.x, 5);
  EXPECT_EQ(first.y, -7);
  const Mickeys again = mickeys();  // a read takes the movement
  EXPECT_EQ(again.x, 0);
  EXPECT_EQ(again.y, 0);
  EXPECT_EQ(headless::framesleft(), 1);
}

TEST_F(Headless, EachShownFrameMovesTheScriptOnOneFrame) {
  headless::playscript({
      {{key::a}, 1, 1, 0, 0, 0, ""},
      {{key::z, key::escape}, 2, 3, 2, 0, 0, ""},
      {{}, 9, 8, 0, 0, 0, ""},
  });
  platform::setmode(32, 24);
  platform::FrameBuffer frame = platform::createframe(32, 24);
  struct Step {
    const char *rule;
    std::vector<int> keys;
    int x, y, buttons, left;
  } steps[] = {
      {"frame 1: the keys of frame 0 are released, frame 1's held",
       {key::z, key::escape},
       2,
       3,
       2,
       1},
      {"frame 2: nothing held", {}, 9, 8, 0, 0},
      {"past the end the last frame stays", {}, 9, 8, 0, 0},
  };
  // Loading applied frame 0, so the three presents meet frame 1, frame 2 and then the end of the
  // script, and the frames left go 1, 0, 0.
  for (const Step &s : steps) {
    platform::present(frame);
    EXPECT_EQ(held(), s.keys) << s.rule;
    const platform::MouseState m = platform::mouse();
    EXPECT_EQ(m.x, s.x) << s.rule;
    EXPECT_EQ(m.y, s.y) << s.rule;
    EXPECT_EQ(m.buttons, s.buttons) << s.rule;
    EXPECT_EQ(headless::framesleft(), s.left) << s.rule;
  }
  EXPECT_EQ(headless::presentcount(), 3);
  platform::destroyframe(frame);
}

TEST_F(Headless, NextinputMovesTheScriptOnWithoutAFrame) {
  headless::playscript({{{key::a}, 0, 0, 0, 0, 0, ""}, {{key::d}, 0, 0, 0, 0, 0, "x"}});
  platform::nextinput();
  EXPECT_EQ(held(), std::vector<int>{key::d});
  EXPECT_EQ(typed(), std::vector<int>{'x'});
  EXPECT_EQ(headless::presentcount(), 0);
}

TEST_F(Headless, MickeysAndTypedKeysAreNotRepeatedAfterTheLastFrame) {
  headless::playscript({{{key::w}, 5, 5, 1, 3, 4, "q"}});
  EXPECT_EQ(typed(), std::vector<int>{'q'});
  EXPECT_EQ(mickeys().x, 3);
  platform::nextinput();
  platform::nextinput();
  EXPECT_EQ(typed(), std::vector<int>{});
  EXPECT_EQ(mickeys().x, 0);
  EXPECT_EQ(held(), std::vector<int>{key::w});  // held keys and the pointer stay
  EXPECT_EQ(platform::mouse().buttons, 1);
}

TEST_F(Headless, TypedKeysQueueBehindKeysAlreadyWaitingAndReadOneAtATime) {
  // Queued before the script loads, so the queue holds 1, 2, 3; one read takes the 1 and the clear
  // drops the other two.
  headless::queuekey('1');
  headless::playscript({{{}, 0, 0, 0, 0, 0, "23"}});
  EXPECT_EQ(platform::readkey(), '1');
  EXPECT_TRUE(platform::keywaiting());
  platform::clearkeybuffer();
  EXPECT_FALSE(platform::keywaiting());
  EXPECT_EQ(platform::readkey(), 0);  // nothing waiting
}

TEST_F(Headless, ScanCodesOutsideTheTableAreNeverDown) {
  // The two nearest codes outside the valid range, 0 to count - 1. held() scans only that range
  // and would miss them, hence the direct keydown checks below.
  headless::setkey(-1, true);
  headless::setkey(key::count, true);
  headless::playscript({{{-5, key::count, 500, key::space}, 0, 0, 0, 0, 0, ""}});
  EXPECT_FALSE(platform::keydown(-1));
  EXPECT_FALSE(platform::keydown(key::count));
  EXPECT_EQ(held(), std::vector<int>{key::space});
}

TEST_F(Headless, ResetClearsTheScriptKeysMouseAndQueue) {
  headless::playscript({{{key::p}, 7, 8, 3, 1, 1, "k"}, {}, {}});
  headless::reset();
  EXPECT_EQ(headless::framesleft(), 0);
  EXPECT_EQ(held(), std::vector<int>{});
  EXPECT_EQ(platform::mouse().x, 0);
  EXPECT_EQ(platform::mouse().buttons, 0);
  EXPECT_FALSE(platform::keywaiting());
  EXPECT_EQ(mickeys().y, 0);
}

TEST_F(Headless, PositioningTheMouseMovesThePointer) {
  platform::positionmouse(12, 34);
  EXPECT_EQ(platform::mouse().x, 12);
  EXPECT_EQ(platform::mouse().y, 34);
}

TEST_F(Headless, ThePresentHookSeesEveryFrameNumber) {
  std::vector<int> seen;
  headless::onpresent([&](int n) { seen.push_back(n); });
  platform::setmode(8, 8);
  platform::FrameBuffer frame = platform::createframe(8, 8);
  for (int i = 0; i < 3; i++) platform::present(frame);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  platform::destroyframe(frame);
}

TEST_F(Headless, APresentedFrameIsWhatTheScreenHolds) {
  ASSERT_TRUE(platform::setmode(16, 4));
  EXPECT_EQ(platform::screenwidth(), 16);
  EXPECT_EQ(platform::screenheight(), 4);
  platform::FrameBuffer frame = platform::createframe(16, 4);
  ASSERT_NE(frame.pixels, nullptr);
  EXPECT_EQ(frame.pitch, 16);
  for (int i = 0; i < 64; i++) EXPECT_EQ(frame.pixels[i], 0) << i;  // made cleared
  frame.pixels[0] = 7;
  // Row 3, column 15 is byte 3 * 16 + 15 = 63, the last of the 64, so both ends of the copy are
  // checked.
  frame.pixels[3 * frame.pitch + 15] = 9;
  platform::present(frame);
  const uint8_t *screen = platform::screenpixels();
  EXPECT_EQ(screen[0], 7);
  EXPECT_EQ(screen[3 * 16 + 15], 9);
  platform::clearframe(frame);
  EXPECT_EQ(frame.pixels[0], 0);
  platform::destroyframe(frame);
  EXPECT_EQ(frame.pixels, nullptr);
  platform::destroyframe(frame);  // an empty frame is left alone
}

TEST_F(Headless, ModesWithoutPixelsOrTooLargeAreRefused) {
  EXPECT_FALSE(platform::setmode(0, 240));
  EXPECT_FALSE(platform::setmode(320, -1));
  // The product is 2^32, which is 0 in 32 bits, so a size check made in that width would not see
  // it as too large.
  EXPECT_FALSE(platform::setmode(65536, 65536));  // over 2^31 bytes
  EXPECT_TRUE(platform::setmode(320, 240));
}

TEST_F(Headless, TheClocksMoveOnlyWhenTold) {
  headless::setticks(10);
  headless::advanceticks(81);
  EXPECT_EQ(platform::ticks(), 91);
  platform::delayms(200);
  platform::delayms(-5);  // nothing
  EXPECT_EQ(headless::delayedms(), 200);
  headless::advancemicroseconds(1000);
  // The argument is a point in time, not a length: 600 lies behind the clock's 1000, while 5000
  // moves it on by 4000, the only sleep counted.
  platform::sleepuntil(600);  // already past: no wait
  EXPECT_EQ(platform::microseconds(), 1000);
  platform::sleepuntil(5000);
  EXPECT_EQ(platform::microseconds(), 5000);
  EXPECT_EQ(headless::sleptmicroseconds(), 4000);
}

TEST_F(Headless, TheColourTableKeepsWhatWasLoaded) {
  uint8_t palette[768];
  for (int i = 0; i < 768; i++) palette[i] = uint8_t(i % 64);
  platform::setdac(palette);
  const uint8_t *dac = platform::currentdac();
  for (int i = 0; i < 768; i++) ASSERT_EQ(dac[i], i % 64) << i;
}

}  // namespace
