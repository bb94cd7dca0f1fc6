#include "mods/creative/creative.h"

#include <memory>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/creative/creative_pages.h"
#include "mods/creative/creative_rules.h"
#include "mods/creative/creative_table.h"
#include "mods/tabdeck/tabdeck_table.h"
#include "mods/vkt_autogroup/vkt_autogroup.h"

namespace vk {

void load_creative(Api& api) {
  // Read once: switching the setting later changes neither the answer nor the hand.
  const bool creative_world = api.settings().get_bool("creative_mode", false);
  api.players().register_privilege("creative", "Allow player to use creative inventory",
                                   /*give_to_singleplayer=*/false, /*give_to_admin=*/false);

  auto& table = api.modules().set_table("creative", std::make_shared<CreativeTable>());
  table.is_enabled_for = [&api, creative_world](const std::string& name) {
    if (creative_world) return true;
    // Connected and stored players alike; a name of nobody known holds nothing.
    auto privs = api.players().get_privileges(name);
    return privs && privs->count("creative") != 0;
  };

  // The engine's own placement, dig wear and drops ask the same rule.
  api.actions().set_creative_rule([&table](const std::string& name) { return table.is_enabled_for(name); });

  if (creative_world) {
    api.items().register_plain_item(creative_hand());
    give_the_hand_creative_dig_times(api); // extended nodes go at once too
  }
  keep_stacks_of_creative_placers(api, table.is_enabled_for);
  api.node_drops().set(gap_filling_drops(api, table.is_enabled_for, api.node_drops().current()));
  create_creative_trash(api);
  // The creative pages go into the page framework, which this game then
  // switches off: the inventory form belongs to the crafting module.
  if (auto* tabdeck = api.modules().table<TabdeckTable>("tabdeck")) install_creative_pages(api, table, *tabdeck);
}

} // namespace vk
