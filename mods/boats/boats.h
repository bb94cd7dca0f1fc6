#pragma once
// The rideable boat: an item placed on water that becomes a boat entity,
// boarded and driven by a player, floating on water. No global table.

namespace vk {

class Api;

void load_boats(Api& api);

} // namespace vk
