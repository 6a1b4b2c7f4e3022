// What the tool's benchmarks print of a run of timed rounds: the median, the
// 95th percentile and the worst, in milliseconds.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double millisecondssince(BenchClock::time_point from) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - from).count();
}

struct Figures {
  double median = 0, p95 = 0, worst = 0;
};

inline Figures figures(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  Figures f;
  if (v.empty()) return f;
  f.median = v[v.size() / 2];
  f.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  f.worst = v.back();
  return f;
}
