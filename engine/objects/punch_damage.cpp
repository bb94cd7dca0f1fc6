/*
 * Adds up what each damage group contributes to one punch, without changing the target.
 */
#include "engine/objects/punch_damage.h"

#include <algorithm>
#include <cmath>

namespace vk {

int punch_damage(const std::map<std::string, int>& armor_groups, const ToolCapabilities& caps,
                 double time_from_last_punch) {
  if (auto it = armor_groups.find("immortal"); it != armor_groups.end() && it->second != 0) return 0;
  double strength = 1.0;
  // Without a positive interval or a finite time, the punch counts at full strength.
  if (caps.full_punch_interval > 0 && std::isfinite(time_from_last_punch))
    strength = std::clamp(time_from_last_punch / caps.full_punch_interval, 0.0, 1.0);
  int damage = 0;
  for (const auto& [group, value] : caps.damage_groups) {
    auto armor = armor_groups.find(group);
    if (armor == armor_groups.end()) continue;
    // Value 5 at strength 0.5 against rating 50 gives 1.25, which adds 1.
    damage += int(value * strength * armor->second / 100.0);
  }
  return damage;
}

} // namespace vk
