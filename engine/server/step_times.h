#pragma once
// How long the last 100 server steps took, in wall-clock milliseconds.
#include <array>
#include <cstddef>

namespace vk {

class StepTimes {
public:
  static constexpr size_t kKept = 100;
  struct Summary {
    size_t steps = 0; // kept, at most kKept
    double median_ms = 0, p99_ms = 0, max_ms = 0;
  };
  void add(double ms);
  Summary summary() const;

private:
  std::array<double, kKept> kept_{};
  size_t count_ = 0; // all steps added
};

} // namespace vk
