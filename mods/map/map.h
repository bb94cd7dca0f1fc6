#pragma once
// The module "map": the mapping kit, and who gets the minimap and its radar.

namespace vk {

class Api;

void load_map(Api& api);

} // namespace vk
