/*
 * Turns group ratings and tool capabilities into dig time, wear and punch damage. For a registered
 * node, dig_node_params checks that it can be dug, capabilities_of picks the item's or the hand's
 * capabilities, and dig_params keeps the fastest group that applies. Results are only returned:
 * wear and damage are left to the caller to apply.
 */
#include "engine/content/digging.h"

#include <array>
#include <cmath>

#include "engine/content/registry.h"

namespace vk {

bool rates_base_dig_group(const Groups& groups) {
  static constexpr std::array<const char*, 8> kBaseDigGroups{
      "crumbly", "cracky", "snappy", "choppy", "fleshy", "explody", "oddly_breakable_by_hand", "dig_immediate"};
  for (const char* group : kBaseDigGroups)
    if (group_rating(groups, group) != 0) return true;
  return false;
}

DigParams dig_params(const Groups& groups, const ToolCapabilities& caps) {
  // Other ratings go on to the tool's groups, where any nonzero dig_immediate still selects
  // `groupcaps`.
  switch (group_rating(groups, "dig_immediate")) {
  case 2: return {true, 0.5, 0, "dig_immediate"};
  case 3: return {true, 0, 0, "dig_immediate"};
  default: break;
  }
  DigParams best;
  const int level = group_rating(groups, "level");
  const auto& groupcaps = rates_base_dig_group(groups) ? caps.groupcaps : caps.extended_groupcaps;
  for (const auto& [group, cap] : groupcaps) {
    int rating = group_rating(groups, group);
    if (rating == 0) continue;
    int leveldiff = cap.maxlevel - level;
    if (leveldiff < 0) continue;
    auto t = cap.times.find(rating);
    if (t == cap.times.end()) continue;
    double time = t->second;
    // With maxlevel 3 against level 1 the difference is 2: a time of 3.0 becomes 1.5, and 20 uses
    // give a wear of 65535 / (20 * 9), cut to 364.
    if (leveldiff > 1) time /= leveldiff;
    // On equal times the first group in name order stays, since the map is sorted.
    if (best.diggable && time >= best.time) continue;
    best.diggable = true;
    best.time = time;
    best.group = group;
    best.wear = cap.uses == 0 ? 0 : int(65535.0 / (double(cap.uses) * std::pow(3.0, leveldiff)));
  }
  return best;
}

HitParams hit_params(const Groups& armor_groups, const ToolCapabilities& caps, double time_from_last_punch) {
  if (group_rating(armor_groups, "immortal") > 0) return {};
  double scale = caps.full_punch_interval > 0 ? time_from_last_punch / caps.full_punch_interval : 1.0;
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(scale >= 0)) scale = 0;
  if (scale > 1) scale = 1;
  double damage = 0;
  for (const auto& [group, amount] : caps.damage_groups)
    damage += amount * scale * group_rating(armor_groups, group) / 100.0;
  HitParams out;
  // Fractions are dropped once, after summing: 5 damage at half the interval against a rating of
  // 50 gives 1.25, so 1 hp.
  out.hp = int(damage);
  if (caps.punch_attack_uses > 0) out.wear = int(65535.0 / caps.punch_attack_uses);
  return out;
}

DigParams dig_node_params(const ItemRegistry& items, const std::string& node_name, const std::string& item_name) {
  const ItemDef* node = items.find(node_name);
  if (!node || !node->is_node() || !node->diggable) return {};
  return dig_params(node->groups, capabilities_of(items, item_name));
}

ToolCapabilities capabilities_of(const ItemRegistry& items, const std::string& item_name) {
  if (const ItemDef* def = items.find(item_name); def && def->tool_capabilities) return *def->tool_capabilities;
  if (const ItemDef* hand = items.find(""); hand && hand->tool_capabilities) return *hand->tool_capabilities;
  return {};
}

} // namespace vk
