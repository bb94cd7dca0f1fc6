#pragma once

namespace vk {

class Api;

// The battleaxe: a slow, heavy-hitting melee weapon that also cuts wood and plants.
void load_castle_weapons(Api& api);

} // namespace vk
