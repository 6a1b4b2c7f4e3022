// Conversions into 32-bit integers that keep to the int range: a value beyond
// it becomes the nearest int limit instead of an undefined result. Inside the
// range they are the plain conversions (doubles truncated toward zero).
#pragma once

#include <cstdint>
#include <limits>

constexpr int32_t INTMIN = std::numeric_limits<int32_t>::min();
constexpr int32_t INTMAX = std::numeric_limits<int32_t>::max();

// Truncated toward zero; NaN gives 0.
inline int32_t saturatedint(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return INTMAX;
  if (value <= -2147483648.0) return INTMIN;
  return static_cast<int32_t>(value);
}

inline int32_t saturatedint(int64_t value) {
  if (value > INTMAX) return INTMAX;
  if (value < INTMIN) return INTMIN;
  return static_cast<int32_t>(value);
}
