// Conversions into 32-bit integers that keep to the int range: a value beyond
// it becomes the nearest int limit instead of an undefined result. Inside the
// range they are the plain conversions (doubles truncated toward zero).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

constexpr int32_t INTMIN = std::numeric_limits<int32_t>::min();
constexpr int32_t INTMAX = std::numeric_limits<int32_t>::max();

// Truncated toward zero; NaN gives 0.
inline int32_t saturatedint(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return INTMAX;
  if (value <= -2147483648.0) return INTMIN;
  return static_cast<int32_t>(value);
}

// A coordinate or a distance worked out in doubles, as the int the model keeps:
// truncated toward zero, saturating at the int limits.
inline int32_t truncated(double value) { return saturatedint(value); }

inline int32_t saturatedint(int64_t value) {
  if (value > INTMAX) return INTMAX;
  if (value < INTMIN) return INTMIN;
  return static_cast<int32_t>(value);
}

// Single precision to the nearest integer, ties to even; values beyond 32 bits
// saturate.
inline int32_t roundint(float x) {
  if (!(x < 2147483648.0f)) return INT32_MAX;
  if (x < -2147483648.0f) return INT32_MIN;
#if defined(__SSE__)
  return _mm_cvtss_si32(_mm_set_ss(x));  // the default rounding mode: nearest, ties to even
#else
  return static_cast<int32_t>(std::lrintf(x));
#endif
}

// 16.16 fixed point, rounded as roundint.
inline int32_t tofixed(float x) { return roundint(x * 65536.0f); }
