#pragma once
// Stage timings of chunk generation, for benchmarks: the generator reads
// the clock only when profiling is on, and nothing it makes depends on it.
#include <chrono>

namespace vk {

class StageTimer {
public:
  explicit StageTimer(bool on) : on_(on) {
    if (on_) start_ = std::chrono::steady_clock::now();
  }
  // Milliseconds since construction or the previous lap (0 when off).
  double lap() {
    if (!on_) return 0;
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
    return ms;
  }

private:
  bool on_;
  std::chrono::steady_clock::time_point start_;
};

} // namespace vk
