#pragma once
// The falling block: a node turned into an object that falls under gravity
// carrying its node and metadata, and on landing sets the node again through
// the manager's node placer (or drops it as an item where the node cannot be
// set). Its saved state holds the node and the metadata.
#include "engine/content/node.h"
#include "engine/map/node_meta.h"
#include "engine/objects/entity.h"

namespace vk {

inline constexpr const char* kFallingNodeName = "__builtin:falling_node";

EntityDef falling_node_def();

// Turns the node at `pos` into a falling block (the caller removes the node
// from the map). nullptr when the object could not be added.
ObjectPtr add_falling_node(ObjectManager& objects, const Pos& pos, const Node& node, const NodeMeta& meta);

// The node and metadata a falling block carries (nullopt for other objects).
struct FallingNodeState {
  Node node;
  NodeMeta meta;
};
std::optional<FallingNodeState> falling_node_state(const Entity& self);

} // namespace vk
