/*
 * Turns the box into one list of coordinates per axis and asks the world about their combinations,
 * stopping at the first protected point.
 */
#include "engine/map/area_protection.h"

#include <algorithm>
#include <vector>

#include "engine/map/world.h"

namespace vk {

namespace {

// min, min + step, ..., and always max.
std::vector<int32_t> samples(int32_t lo, int32_t hi, int step) {
  std::vector<int32_t> out;
  // From 0 to 10 by 4 this gives 0, 4, 8, then 10; the 64-bit counter cannot overflow near the
  // int32 limit.
  for (int64_t v = lo; v < hi; v += step) out.push_back(int32_t(v));
  out.push_back(hi);
  return out;
}

} // namespace

bool is_area_protected(const World& world, Pos a, Pos b, const std::string& player, int interval) {
  const int step = std::max(1, interval);
  const Pos lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  const Pos hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  const auto xs = samples(lo.x, hi.x, step), ys = samples(lo.y, hi.y, step), zs = samples(lo.z, hi.z, step);
  for (int32_t z : zs)
    for (int32_t y : ys)
      for (int32_t x : xs)
        if (world.is_protected({x, y, z}, player)) return true;
  return false;
}

} // namespace vk
