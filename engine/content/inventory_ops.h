#pragma once
// Inventory list operations that need the registry (stack maxima).
#include "engine/content/inventory.h"

namespace vk {

class ItemRegistry;

// Adds the stack: first onto stacks of the same item, in slot order, then
// into empty slots. Answers what did not fit.
ItemStack add_item(InventoryList& list, ItemStack stack, const ItemRegistry& items);
// Whether the whole stack would fit (wear and metadata count).
bool room_for_item(const InventoryList& list, const ItemStack& stack, const ItemRegistry& items);
// Whether the list holds at least the stack's count of its item name; with
// `match_meta` only stacks with equal wear and metadata count.
bool contains_item(const InventoryList& list, const ItemStack& stack, bool match_meta = false);
// Takes up to the stack's count of its item name, from the last slot
// backwards; answers what was taken.
ItemStack remove_item(InventoryList& list, const ItemStack& stack);

} // namespace vk
