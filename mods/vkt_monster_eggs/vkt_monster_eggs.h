#pragma once
// Infested blocks: stone and stone bricks that hide a silverfish.

namespace vk {

class Api;

void load_vkt_monster_eggs(Api& api);

} // namespace vk
