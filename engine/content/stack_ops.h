#pragma once
// Item stack operations that need the registry: stack maximum, merging and
// the description a player sees.
#include <string>

#include "engine/content/item_stack.h"

namespace vk {

class ItemRegistry;

// Merges `item` into `into` (same name, wear and metadata, or `into` empty)
// up to the stack maximum; answers what is left over.
ItemStack add_to_stack(ItemStack& into, ItemStack item, const ItemRegistry& items);
// Whether the whole of `item` fits into `into`.
bool stack_has_room(const ItemStack& into, const ItemStack& item, const ItemRegistry& items);
// The item metadata "description" when set, else the registered
// description, else the item name.
std::string shown_description(const ItemStack& stack, const ItemRegistry& items);

} // namespace vk
