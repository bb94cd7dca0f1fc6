/*
 * Publishes a table whose hooks have empty bodies, so callers can look it up and call it.
 */
#include "mods/inventory_plus/inventory_plus.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/inventory_plus/inventory_plus_table.h"

namespace vk {

void load_inventory_plus(Api& api) {
  api.modules().set_table("inventory_plus", std::make_shared<InventoryPlusTable>());
}

} // namespace vk
