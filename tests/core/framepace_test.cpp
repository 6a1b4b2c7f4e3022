/*
 * Drives the frame limiter on the headless platform, whose clock the tests advance by hand, so
 * waits compare exactly to the microsecond. Each test sets settings.maxfps and then calls
 * startpacing, which takes up the cap; paceframe ends a frame by sleeping out the rest of its
 * period. The fixture resets clock and engine before each test, as both are global.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/framepace.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/pacing.h"
#include "platform/platform.h"
#include "support/reset.h"

namespace {

struct FramePaceTest : testing::Test {
  void SetUp() override {
    platform::headless::reset();
    platform::init();
    resetengine();
  }
  void TearDown() override {
    platform::shutdown();
    platform::headless::reset();
  }
};

// At 35 a second the period is 1000000 / 35, cut to 28571, so 10000 of work leaves 18571. After an
// overrun the next period starts at the late end: 1000 of work still waits 27571.
TEST_F(FramePaceTest, EachFrameLastsAtLeastOneOverMaxfpsAndOverrunsAreNotMadeUp) {
  const struct {
    const char *rule;
    int maxfps;
    std::vector<long long> work;   // microseconds each frame takes before its wait
    std::vector<long long> waits;  // what each frame's end then sleeps
  } cases[] = {
      {"the default: 35 a second", 35, {10000, 0}, {18571, 28571}},
      {"one a second", 1, {250000}, {750000}},
      {"a frame longer than the period does not wait", 35, {40000}, {0}},
      {"and the frame after it gets its whole period", 35, {40000, 1000}, {0, 27571}},
      {"a frame of exactly the period does not wait", 50, {20000}, {0}},
      {"maxfps 0: no cap", 0, {0, 5, 100000}, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    settings.maxfps = c.maxfps;
    startpacing();
    std::vector<long long> waits;
    for (long long w : c.work) {
      platform::headless::advancemicroseconds(w);
      const long long before = platform::headless::sleptmicroseconds();
      paceframe();
      waits.push_back(platform::headless::sleptmicroseconds() - before);
    }
    EXPECT_EQ(waits, c.waits) << c.rule;
  }
}

// The threads that wait for the next frame sleep only when there is a cap.
TEST_F(FramePaceTest, ACapMarksTheFramesPaced) {
  const struct {
    int maxfps;
    // The rows alternate so that clearing the flag is tested as well as setting it.
    bool paced;
  } cases[] = {{35, true}, {0, false}, {1, true}, {0, false}};
  for (const auto &c : cases) {
    settings.maxfps = c.maxfps;
    startpacing();
    EXPECT_EQ(platform::paced(), c.paced) << "maxfps " << c.maxfps;
  }
  platform::setpaced(false);
}

TEST_F(FramePaceTest, TheFrameEndsWhenTheWaitDoes) {
  settings.maxfps = 35;
  startpacing();
  paceframe();
  const long long end = platform::microseconds();
  EXPECT_EQ(end, 28571);
  // The 3000 of work leaves a wait of 25571, ending the second frame at 57142.
  platform::headless::advancemicroseconds(3000);
  paceframe();
  EXPECT_EQ(platform::microseconds(), end + 28571) << "measured from the first frame's end";
}

}  // namespace
