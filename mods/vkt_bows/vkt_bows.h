#pragma once

namespace vk {

class Api;

// The charged bow of the extended family and its arrows.
void load_vkt_bows(Api& api);

} // namespace vk
