#pragma once
// The extended block catalogue and its world rules: the table "vkt_core".

namespace vk {

class Api;

void load_vkt_core(Api& api);

} // namespace vk
