/*
 * Publishes the flowers table, fills it with rows and functions, and then registers decorations,
 * nodes, aliases and spread rules with its help.
 */
#include "mods/flowers/flowers.h"

#include <memory>

#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/flowers/flowers_parts.h"
#include "mods/flowers/flowers_table.h"

namespace vk {

void load_flowers(Api& api) {
  auto& flowers = api.modules().set_table("flowers", std::make_shared<FlowersTable>());
  flowers.datas = base_flower_datas();
  // Must come before the choice below, because calling a std::function that is still empty throws
  // std::bad_function_call.
  install_flower_decorations(api, flowers);
  install_spread_functions(api, flowers);
  // One decoration set, chosen by the generator kind once while loading.
  if (api.settings().get_string("mg_name", "") == "v6")
    flowers.register_mgv6_decorations();
  else
    flowers.register_decorations();
  register_flower_aliases(api);
  register_flowers(api, flowers);
  register_flower_spread_rule(api, flowers);
  register_mushrooms(api);
  register_mushroom_spread_rule(api, flowers);
  register_mushroom_aliases(api);
  register_waterlily(api);
}

} // namespace vk
