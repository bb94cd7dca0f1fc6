#include "engine/players/player_damage.h"

#include <algorithm>
#include <cmath>

namespace vk {

int punch_damage(const ToolCapabilities& caps, const std::map<std::string, int>& armor_groups,
                 double time_from_last_punch) {
  auto rating = [&](const std::string& g) {
    auto it = armor_groups.find(g);
    return it == armor_groups.end() ? 0 : it->second;
  };
  if (rating("immortal") > 0) return 0;
  double share = caps.full_punch_interval > 0 ? std::clamp(time_from_last_punch / caps.full_punch_interval, 0.0, 1.0)
                                              : 1.0;
  if (!std::isfinite(share)) share = 1.0;
  double damage = 0;
  for (const auto& [group, value] : caps.damage_groups) damage += value * share * rating(group) / 100.0;
  return int(damage);
}

int fall_damage(double impact_speed, int add_percent) {
  if (!std::isfinite(impact_speed) || impact_speed <= SAFE_LANDING_SPEED) return 0;
  double factor = std::max(0, 100 + add_percent) / 100.0;
  return int(std::floor(impact_speed - SAFE_LANDING_SPEED) * factor);
}

} // namespace vk
