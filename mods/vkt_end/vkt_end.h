#pragma once
// End blocks and items: the chorus plant with its fruit.

namespace vk {

class Api;

void load_vkt_end(Api& api);

} // namespace vk
