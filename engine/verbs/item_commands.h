#pragma once
#include <optional>

#include "engine/core/serialize.h"

namespace vk {

class Engine;
class ItemRegistry;
class ItemStack;

// Console commands about item definitions and the craft registry:
// itemdef, cook, fuel, craftresult.
void register_item_commands(Engine& engine);

// The answer of a verb asked to make a stack of an item name that is neither
// registered nor an alias ("unknown item NAME"), so that a typo gives nothing
// rather than an unknown item; nullopt for a known name or the empty stack.
std::optional<Json> refuse_unknown_item(const ItemRegistry& items, const ItemStack& stack);

} // namespace vk
