#include "engine/server/step_times.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk {

void StepTimes::add(double ms) { kept_[count_++ % kKept] = ms; }

StepTimes::Summary StepTimes::summary() const {
  size_t n = std::min(count_, kKept);
  if (n == 0) return {};
  std::vector<double> sorted(kept_.begin(), kept_.begin() + long(n));
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest time that at least that share of the steps stays within.
  auto rank = [&](double share) { return sorted[size_t(std::ceil(share * double(n))) - 1]; };
  return {n, rank(0.5), rank(0.99), sorted.back()};
}

} // namespace vk
