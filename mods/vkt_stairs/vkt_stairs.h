#pragma once
// The extended family's stairs and slabs: the table "vkt_stairs" with its
// registration functions and corner-stair helper, the module's own
// materials, the slab-pair recipes, the wooden fuels and the legacy aliases.

namespace vk {

class Api;

void load_vkt_stairs(Api& api);

} // namespace vk
