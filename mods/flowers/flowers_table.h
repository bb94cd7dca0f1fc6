#pragma once
// The table "flowers": the eight base flowers, the actions of the rules
// "Flower spread" and "Mushroom spread" (looked up here at every run, so a
// module that replaces one changes the rule) and the two decoration sets.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

struct FlowerData {
  std::string name; // "flowers:" + name
  std::string description;
  Box selection_box;
  Groups groups; // the colour group
};

struct FlowersTable {
  std::vector<FlowerData> datas;
  std::function<void(Pos, const Node&)> flower_spread;
  std::function<void(Pos, const Node&)> mushroom_spread;
  std::function<void()> register_mgv6_decorations; // the set for the "v6" generator
  std::function<void()> register_decorations;      // the biome set
};

} // namespace vk
