// An angle one step out of 0..2047 comes back into it; one inside stays.
#include <gtest/gtest.h>

#include "core/trig.h"

TEST(Trig, WrapOnceBringsAnAngleOneStepOutBackIntoTheTurn) {
  const struct {
    int32_t angle;
    int16_t wrapped;
  } cases[] = {
      {-2047, 1}, {-1, 2047}, {0, 0}, {1, 1}, {2047, 2047}, {2048, 0}, {2049, 1}, {4095, 2047},
  };
  for (const auto &c : cases) EXPECT_EQ(wraponce(c.angle), c.wrapped) << "angle " << c.angle;
}
