#pragma once

namespace vk {

class Engine;

// The console's window into the map: node, setnode, swapnode, meta, setmeta,
// timer, light, find, emerge.
void register_map_commands(Engine& engine);

} // namespace vk
