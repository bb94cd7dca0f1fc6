#pragma once
// The base family's world rules: lava cooling, cactus and papyrus growth,
// grass spread and die-back, moss on cobble; and the dropped-item extension
// that burns flammable items lying in lava or on igniting nodes.

namespace vk {

class Api;
struct DefaultTable;

// Puts the growth and cooling actions into the table and registers the
// periodic rules that call them ("Lava cooling" only while
// `enable_lavacooling` is not false).
void register_world_rules(DefaultTable& table);

// Replaces the dropped-item entity type with one that burns flammable items.
void register_item_burning(Api& api);

} // namespace vk
