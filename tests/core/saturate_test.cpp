// Doubles into the model's ints: truncated toward zero inside the int range,
// the nearest limit beyond it, 0 for NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/saturate.h"

namespace {

TEST(Truncated, TowardZeroInsideTheRangeAndTheLimitBeyondIt) {
  struct Case {
    double value;
    int32_t want;
    const char *rule;
  };
  const Case cases[] = {
      {0.0, 0, "zero"},
      {2.9, 2, "down toward zero"},
      {-2.9, -2, "up toward zero"},
      {2147483646.5, 2147483646, "just inside the top"},
      {-2147483647.5, -2147483647, "just inside the bottom"},
      {2147483647.0, INTMAX, "the top itself"},
      {-2147483648.0, INTMIN, "the bottom itself"},
      {3e9, INTMAX, "beyond the top"},
      {-3e9, INTMIN, "beyond the bottom"},
      {std::numeric_limits<double>::infinity(), INTMAX, "infinity"},
      {-std::numeric_limits<double>::infinity(), INTMIN, "minus infinity"},
      {std::nan(""), 0, "not a number"},
  };
  for (const Case &c : cases) EXPECT_EQ(truncated(c.value), c.want) << c.rule;
}

}  // namespace
