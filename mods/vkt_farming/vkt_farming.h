#pragma once

namespace vk {

class Api;
// The extended family's farming: farmland, hoes, crops and gourds.
void load_vkt_farming(Api& api);

} // namespace vk
