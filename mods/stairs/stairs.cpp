#include "mods/stairs/stairs.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/stairs/stairs_materials.h"
#include "mods/stairs/stairs_place.h"
#include "mods/stairs/stairs_table.h"

namespace vk {

namespace {

// Upside-down placeholders of older worlds become the normal shape turned
// upside down. Only the horizontal part of the stored facing is kept, so the
// result is always a valid upside-down facing (20 to 23).
void register_slab_replace(Api& api) {
  World& world = api.world();
  ItemRegistry& items = api.items();
  world.register_abm(PeriodicRule{
      .label = "Slab replace",
      .nodenames = {"group:slabs_replace"},
      .interval = 16,
      .chance = 1,
      .action = [&world, &items](const Pos& pos, const Node& node) {
        const ItemDef* def = items.find(node.name);
        if (!def) return;
        std::string target = def->field<std::string>("replace_name", "");
        if (target.empty() || !items.registered(target)) return;
        world.swap_node(pos, Node{target, node.param1, upside_down_facedir(node.param2 % 4)});
      }});
}

} // namespace

void load_stairs(Api& api) {
  bool replace = api.settings().get_bool("enable_stairs_replace_abm", false);
  auto& table = api.modules().set_table("stairs", std::make_shared<StairsTable>(api, replace));
  register_base_materials(api, table);
  api.items().register_alias("stairs:stair_pinewood", "stairs:stair_pine_wood");
  api.items().register_alias("stairs:slab_pinewood", "stairs:slab_pine_wood");
  if (replace) register_slab_replace(api);
}

} // namespace vk
