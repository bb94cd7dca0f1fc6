/*
 * Turns a landing speed into whole hit points lost.
 */
#include "engine/players/player_damage.h"

#include <algorithm>
#include <cmath>

namespace vk {

int fall_damage(double impact_speed, int add_percent) {
  if (!std::isfinite(impact_speed) || impact_speed <= SAFE_LANDING_SPEED) return 0;
  double factor = std::max(0, 100 + add_percent) / 100.0;
  // Speed 15.7 with add_percent 50 gives floor(2.7) = 2, times 1.5 = 3.
  return int(std::floor(impact_speed - SAFE_LANDING_SPEED) * factor);
}

} // namespace vk
