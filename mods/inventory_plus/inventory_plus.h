#pragma once
// Empty button-bar inventory hooks: the table "inventory_plus".

namespace vk {

class Api;

void load_inventory_plus(Api& api);

} // namespace vk
