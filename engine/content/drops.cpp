/*
 * Works out what a dug node yields by following the kind of its drop field. For a list, each entry
 * passes the maximum, the tool filter and the rarity draw in that order, so an entry refused by
 * its filter uses no random number.
 */
#include "engine/content/drops.h"

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/core/text.h"

namespace vk {

namespace {

void add_parsed(std::vector<ItemStack>& out, const std::string& text) {
  auto stack = parse_item_string(text);
  if (stack && !stack->empty()) out.push_back(std::move(*stack));
}

bool tool_matches(const ItemRegistry& items, const std::vector<std::string>& filter, const std::string& tool) {
  if (filter.empty()) return true;
  // The tool and each wanted name both go through resolve, so they are compared in the same form.
  const std::string& name = items.resolve(tool);
  for (const auto& want : filter) {
    if (starts_with(want, "group:")) {
      if (items.group_rating(name, want.substr(6)) != 0) return true;
    } else if (items.resolve(want) == name) {
      return true;
    }
  }
  return false;
}

} // namespace

std::vector<ItemStack> node_drops(const ItemRegistry& items, const std::string& node_name, const std::string& tool,
                                  PcgRandom& random) {
  std::vector<ItemStack> out;
  const ItemDef* def = items.find(node_name);
  if (!def) return out;
  const DropSpec& drop = def->drop;
  switch (drop.kind) {
  case DropSpec::Kind::self: out.emplace_back(def->name, 1); break;
  case DropSpec::Kind::nothing: break;
  case DropSpec::Kind::item: add_parsed(out, drop.item); break;
  case DropSpec::Kind::list: {
    int taken = 0;
    for (const auto& entry : drop.entries) {
      // Tested before the draw: with max_items 1, the first entry taken ends the list and later
      // ones draw nothing.
      if (drop.max_items > 0 && taken >= drop.max_items) break;
      if (!tool_matches(items, entry.tools, tool)) continue;
      if (entry.rarity > 1 && random.range(1, entry.rarity) != 1) continue;
      for (const auto& text : entry.items) add_parsed(out, text);
      // Counts entries, not stacks: an entry with three items uses up one of max_items.
      ++taken;
    }
    break;
  }
  }
  return out;
}

} // namespace vk
