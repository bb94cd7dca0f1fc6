#pragma once
// End blocks and items: end stone, purpur, the end rod, the dragon egg,
// the chorus plant with its fruit and the eye of ender.

namespace vk {

class Api;

void load_vkt_end(Api& api);

} // namespace vk
