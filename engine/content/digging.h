#pragma once
// Dig times and wear from tool capabilities, and punch damage.
#include <string>

#include "engine/content/item_def.h"

namespace vk {

class ItemRegistry;

struct DigParams {
  bool diggable = false;
  double time = 0;   // seconds
  int wear = 0;      // wear one dig adds to the tool
  std::string group; // the dig group that gave the time
};

// Whether the node rates one of the base dig groups (`crumbly`, `cracky`,
// `snappy`, `choppy`, `fleshy`, `explody`, `oddly_breakable_by_hand`,
// `dig_immediate`).
bool rates_base_dig_group(const Groups& node_groups);

// The best (shortest) dig of the capabilities against a node's groups. A
// node rating a base dig group is dug by the `groupcaps` only, any other
// node by the `extended_groupcaps` only. A group capability applies when the
// node rates the group, its `level` is at most the capability's maximum
// level and the capability has a time for the rating; each level below the
// maximum divides the time (from two levels below) and the wear (by 3 a
// level). `dig_immediate` 2 and 3 dig in 0.5 s and at once whatever the tool.
DigParams dig_params(const Groups& node_groups, const ToolCapabilities& caps);

struct HitParams {
  int hp = 0;   // damage dealt
  int wear = 0; // wear the punch adds to the tool
};

// Damage of the capabilities against armour groups: each damage group adds
// its damage times the armour rating in percent, scaled by how much of the
// full punch interval has passed since the last punch (at most all of it).
// Armour group immortal takes nothing.
HitParams hit_params(const Groups& armor_groups, const ToolCapabilities& caps, double time_from_last_punch);

// The dig of a registered node with an item ("" for the hand): unknown and
// not diggable nodes cannot be dug.
DigParams dig_node_params(const ItemRegistry& items, const std::string& node_name, const std::string& item_name);

// The capabilities an item digs with: its own, else the hand's, else none.
ToolCapabilities capabilities_of(const ItemRegistry& items, const std::string& item_name);

} // namespace vk
