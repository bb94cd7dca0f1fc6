#include "mods/default/default.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/crafting.h"
#include "mods/default/default_table.h"
#include "mods/default/functions.h"
#include "mods/default/legacy.h"
#include "mods/default/tools.h"
#include "mods/default/trees.h"

namespace vk {

void load_default(Api& api) {
  // The table, its constant and the form helpers exist before any file
  // loads: the node files read them while they register.
  auto table = std::make_shared<DefaultTable>(api);
  api.modules().set_table("default", table);
  register_form_prefix(api);
  table->gui_survival_form = make_survival_form();

  // The module's files, in their fixed order: each may use what the ones
  // before it put into the table or registered. Growth functions come
  // before the nodes, whose saplings store operations that call them.
  install_tree_functions(*table);
  register_sapling_timer_conversion(api);
  register_bush_nodes(*table);
  register_tools(api);
  register_craft_recipes(api);
  set_legacy_names(*table);
}

} // namespace vk
