#pragma once
// The spawn search module: places new players, and respawning players
// without a bed respawn position, at the position one search found for the
// whole run, in one of five grassy or wooded biomes near the centre.

namespace vk {

class Api;

void load_spawn(Api& api);

} // namespace vk
