#include "mods/vkt_core/vkt_core.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

void load_vkt_core(Api& api) {
  VktCore& core = api.modules().set_table("vkt_core", std::make_shared<VktCore>(api));
  // The rules come first, since the block files store the snow cover
  // operations; liquid, growth and soil rules go before decay and melting.
  load_vkt_core_world_rules(core);
  load_vkt_core_functions(core);
  load_vkt_core_nodes_base(core);
  load_vkt_core_nodes_liquid(core);
  load_vkt_core_nodes_cactuscane(core);
  load_vkt_core_nodes_trees(core);
  load_vkt_core_nodes_glass(core);
  load_vkt_core_nodes_climb(core);
  load_vkt_core_nodes_misc(core);
  // Craft items and recipes come last: the recipes name the blocks above.
  load_vkt_core_craftitems(core);
  load_vkt_core_recipes(core);
}

} // namespace vk
