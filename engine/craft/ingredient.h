#pragma once
// One recipe ingredient, prepared for matching: an item name (aliases
// resolved) or the groups an item must all rate.
#include <string>
#include <vector>

namespace vk {

struct ItemDef;
class ItemRegistry;

struct Ingredient {
  std::string item;                // resolved name; empty for a group ingredient
  std::vector<std::string> groups; // "group:a,b" -> {a, b}

  static Ingredient parse(const std::string& written, const ItemRegistry& items);
  bool empty() const { return item.empty() && groups.empty(); }
  bool is_group() const { return !groups.empty(); }
  // `name` is the resolved name of a non-empty cell, `def` its definition
  // (nullptr when unregistered: it then rates no group).
  bool matches(const std::string& name, const ItemDef* def) const;
};

} // namespace vk
