#pragma once
// Sound presets of the extended family (the table "vkt_sounds") and the
// sound of a dying player.

namespace vk {

class Api;

void load_vkt_sounds(Api& api);

} // namespace vk
