#pragma once
// The extended family's creature products: meats and other foods, milk,
// crafting materials, the saddle and the carrot on a stick, with their
// crafting, cooking and fuel recipes.

namespace vk {

class Api;

void load_vkt_mobitems(Api& api);

} // namespace vk
