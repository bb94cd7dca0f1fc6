#pragma once
// Adding a stack to an inventory list: first onto stacks of the same item,
// then into empty slots, up to the item's stack maximum.
#include "engine/content/inventory.h"

namespace vk {

class ItemRegistry;

// The item's stack maximum: its definition's stack_max, 99 when unset; 1
// for a worn tool stack or an unknown item's stack of one.
int stack_max_of(const ItemRegistry& items, const ItemStack& stack);
// Answers the leftover that did not fit.
ItemStack add_to_list(InventoryList& list, ItemStack stack, const ItemRegistry& items);

} // namespace vk
