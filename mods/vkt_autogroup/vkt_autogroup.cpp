#include "mods/vkt_autogroup/vkt_autogroup.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_autogroup/vkt_autogroup_table.h"

namespace vk {

void load_vkt_autogroup(Api& api) {
  auto& table = api.modules().set_table("vkt_autogroup", std::make_shared<VktAutogroup>());
  assign_dig_groups(api.items(), table);
}

} // namespace vk
