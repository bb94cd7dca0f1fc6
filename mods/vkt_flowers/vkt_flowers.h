#pragma once
// The extended family's wild plants: small flowers, tall grass and fern,
// two-node plants and the lily pad. The module has no global table.

namespace vk {

class Api;

void load_vkt_flowers(Api& api);

} // namespace vk
