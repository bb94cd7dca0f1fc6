#pragma once
// Placement helpers of the extended family: the table "vkt_util".

namespace vk {

class Api;

void load_vkt_util(Api& api);

} // namespace vk
