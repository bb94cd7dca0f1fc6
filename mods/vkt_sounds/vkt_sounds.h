#pragma once
// Sound presets of the extended family: the table "vkt_sounds".

namespace vk {

class Api;

void load_vkt_sounds(Api& api);

} // namespace vk
