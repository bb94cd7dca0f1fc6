#pragma once
// The hit points a punch takes, from the puncher's tool capabilities and the
// target's armour groups: for each damage group of the tool, its value times
// the punch strength (seconds since the last punch over the tool's full
// punch interval, at most 1) times the target's rating of that group / 100,
// truncated towards zero per group. A target with the armour group
// "immortal" takes nothing.
#include <map>
#include <string>

#include "engine/content/item_def.h"

namespace vk {

int punch_damage(const std::map<std::string, int>& armor_groups, const ToolCapabilities& caps,
                 double time_from_last_punch);

} // namespace vk
