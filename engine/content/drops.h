#pragma once
// A node's drops, and the replaceable handler that delivers them.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/core/vec.h"

namespace vk {

class ItemRegistry;
class ObjectRef;
class PcgRandom;

// The drops of the named node when dug with `tool` ("" for the hand), with
// fresh draws from `random`: no drop field gives the node itself, the empty
// drop nothing, an item string that stack, and a list its entries tried in
// order (rarity n: taken with chance 1 in n; a tool filter by names or
// "group:x"), stopping once `max_items` entries were taken. Unknown nodes
// and malformed item strings give nothing.
std::vector<ItemStack> node_drops(const ItemRegistry& items, const std::string& node_name, const std::string& tool,
                                  PcgRandom& random);

using NodeDropHandler = std::function<void(Pos, std::vector<ItemStack>, ObjectRef* digger)>;

// The node drop handler in force. Game code may replace it, keeping the
// earlier one to fall back on.
class NodeDropHandlerSlot {
public:
  const NodeDropHandler& current() const { return handler_; }
  void set(NodeDropHandler handler) { handler_ = std::move(handler); }
  void handle(Pos pos, std::vector<ItemStack> drops, ObjectRef* digger) const {
    if (handler_) handler_(pos, std::move(drops), digger);
  }

private:
  NodeDropHandler handler_;
};

} // namespace vk
