#pragma once
// The base recipes, cooking and fuel entries.

namespace vk {

class Api;

// Hands every entry to the craft registry: shaped and shapeless recipes,
// then tool repair, cooking and fuel. The order matters: among equally
// specific entries the one registered first wins.
void register_craft_recipes(Api& api);

} // namespace vk
