#pragma once
// The extended family's torch: the table "vkt_torches" and the torch itself.

namespace vk {

class Api;

void load_vkt_torches(Api& api);

} // namespace vk
