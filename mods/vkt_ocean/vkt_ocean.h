#pragma once
// Ocean blocks: the sea lantern, the prismarine blocks and the prismarine
// craft items, with their recipes.

namespace vk {

class Api;

void load_vkt_ocean(Api& api);

} // namespace vk
