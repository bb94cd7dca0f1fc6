/*
 * Publishes the dig-time table, fills it in one pass over the registered nodes, and can later hand
 * its all-zero times to the hand.
 */
#include "mods/vkt_autogroup/vkt_autogroup.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_autogroup/vkt_autogroup_table.h"

namespace vk {

void load_vkt_autogroup(Api& api) {
  auto& table = api.modules().set_table("vkt_autogroup", std::make_shared<VktAutogroup>());
  assign_dig_groups(api.items(), table);
}

void give_the_hand_creative_dig_times(Api& api) {
  api.modules().register_on_mods_loaded([&api] {
    const auto* table = api.modules().table<VktAutogroup>("vkt_autogroup");
    ItemDef* hand = api.items().find_mutable("");
    // Without the table, or a hand with tool capabilities, the hand stays as it is.
    if (table && hand && hand->tool_capabilities)
      hand->tool_capabilities->extended_groupcaps = dig_time_capabilities(table->creativetimes, 0);
  });
}

} // namespace vk
