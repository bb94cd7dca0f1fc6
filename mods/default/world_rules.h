#pragma once
// The base family's world rules: lava cooling, cactus and papyrus growth,
// grass spread and die-back, moss on cobble; and the dropped-item extension
// that burns flammable items lying in lava or on igniting nodes.
#include <functional>

#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

class Api;

// The growth and cooling actions. The rules look the table up anew at every
// run, so a module that replaces an action changes it everywhere.
struct WorldRuleActions {
  static constexpr const char* kTableName = "default_world_rules";
  std::function<void(const Pos&, const Node&)> cool_lava;
  // True when a node was added.
  std::function<bool(const Pos&, const Node&)> grow_cactus;
  std::function<bool(const Pos&, const Node&)> grow_papyrus;
};

// Creates the action table and registers the periodic rules ("Lava cooling"
// only while `enable_lavacooling` is not false).
void register_world_rules(Api& api);

// Replaces the dropped-item entity type with one that burns flammable items.
void register_item_burning(Api& api);

} // namespace vk
