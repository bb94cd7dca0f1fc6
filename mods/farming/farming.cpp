#include "mods/farming/farming.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/farming/farming_parts.h"
#include "mods/farming/farming_table.h"

namespace vk {

void load_farming(Api& api) {
  auto& farming = api.modules().set_table("farming", std::make_shared<FarmingTable>());
  farming.path = api.modules().folder("farming");
  install_farming_interface(api, farming);
  // The straw stairs are made before the straw's fuel entry, so they burn as no fuel.
  register_farming_soils(api);
  register_farming_hoes(farming);
  register_farming_plants(api, farming);
}

} // namespace vk
