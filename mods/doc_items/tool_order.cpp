#include "mods/doc_items/tool_order.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "engine/content/item_def.h"
#include "mods/doc_items/doc_items.h"

namespace vk {

namespace {

// The number a definition's durability field gives the order (0 for a text or none).
double durability_number(const ItemDef* def) {
  if (!def) return 0;
  auto it = def->custom.find("_doc_items_durability");
  if (it == def->custom.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

// Ranking fields, compared in order; smaller comes first.
struct ToolKey {
  int tier = 0;           // 0 hand, 1 tool with capability groups, 2 tool without groups, 3 no tool
  size_t group_count = 0; // tier 1: fewer groups first
  std::string first_group;
  double quickest = 0;     // tier 1: quicker first
  double minus_uses = 0;   // tier 1: more uses first; tiers 2 and 3: larger durability first
  const std::string* eid = nullptr;

  auto tie() const { return std::tie(tier, group_count, first_group, quickest, minus_uses, *eid); }
};

ToolKey key_of(const DocSortEntry& e) {
  ToolKey k;
  k.eid = &e.eid;
  const auto* data = std::any_cast<DocItemData>(&e.def.data);
  const ItemDef* def = data ? data->def : nullptr;
  if (e.eid.empty()) return k;
  if (!def || !def->tool_capabilities) {
    k.tier = 3;
    k.minus_uses = -durability_number(def);
    return k;
  }
  const auto& caps = def->tool_capabilities->groupcaps;
  if (caps.empty()) {
    k.tier = 2;
    k.minus_uses = -durability_number(def);
    return k;
  }
  k.tier = 1;
  k.group_count = caps.size();
  k.first_group = caps.begin()->first;
  double quickest = std::numeric_limits<double>::infinity();
  for (const auto& [group, cap] : caps) {
    if (cap.times.size() < 2) {
      quickest = 0;
      break;
    }
    double level = cap.maxlevel > 0 ? cap.maxlevel : 1;
    for (const auto& [rating, time] : cap.times)
      if (std::isfinite(time)) quickest = std::min(quickest, time / level);
  }
  k.quickest = std::isfinite(quickest) ? quickest : 0;
  const ToolGroupCap& first = caps.begin()->second;
  k.minus_uses = -double(first.uses) * std::pow(3.0, double(first.maxlevel));
  if (!std::isfinite(k.minus_uses)) k.minus_uses = 0;
  return k;
}

} // namespace

bool tool_order_before(const DocSortEntry& a, const DocSortEntry& b) { return key_of(a).tie() < key_of(b).tie(); }

} // namespace vk
