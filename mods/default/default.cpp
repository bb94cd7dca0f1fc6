#include "mods/default/default.h"

#include <memory>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "engine/players/eating.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/catalogue.h"
#include "mods/default/chests.h"
#include "mods/default/chests_locks.h"
#include "mods/default/crafting.h"
#include "mods/default/default_table.h"
#include "mods/default/functions.h"
#include "mods/default/furnace.h"
#include "mods/default/leafdecay.h"
#include "mods/default/legacy.h"
#include "mods/default/mapgen.h"
#include "mods/default/tools.h"
#include "mods/default/trees.h"
#include "mods/default/world_rules.h"
#include "mods/player_api/player_api_table.h"

namespace vk {

namespace {

// The catalogue's operations call the table's functions, looked up at each
// call so that a module replacing one changes the behaviour everywhere.
base_catalogue::CatalogueHooks catalogue_hooks(const std::shared_ptr<DefaultTable>& table) {
  base_catalogue::CatalogueHooks hooks;
  DefaultTable* t = table.get();
  hooks.grow_sapling = sapling_timer(*t);
  hooks.sapling_on_place = [t](ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                               const std::string& sapling, const base_catalogue::RelBox& box, int interval) {
    return t->sapling_on_place(std::move(stack), placer, pointed, sapling, box.min, box.max, interval);
  };
  hooks.after_place_leaves = [t](Pos pos, ObjectRef* placer, ItemStack& stack, const PointedThing& pointed) {
    return t->after_place_leaves(pos, placer, stack, pointed);
  };
  hooks.grow_large_cactus = [t](Pos pos) { t->grow_large_cactus(pos); };
  hooks.get_hotbar_bg = &DefaultTable::get_hotbar_bg;
  hooks.dig_up = [t](Pos pos, const Node& node, ObjectRef* digger) { t->dig_up(pos, node, digger); };
  Actions& actions = t->api.actions();
  hooks.place_node = [&actions](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    return actions.item_place_node(std::move(stack), placer, pointed).stack;
  };
  hooks.rotate_and_place = [&actions](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    auto* player = dynamic_cast<Player*>(placer);
    bool sneaking = player && player->controls().sneak;
    return actions.rotate_and_place(std::move(stack), placer, pointed, sneaking).stack;
  };
  Modules& modules = t->api.modules();
  hooks.is_creative = [&modules](const std::string& name) { return creative_enabled_for(modules, name); };
  return hooks;
}

} // namespace

void load_default(Api& api) {
  // The table, its constant and the form helpers exist before any file
  // loads: the node files read them while they register.
  auto table = std::make_shared<DefaultTable>(api);
  api.modules().set_table("default", table);
  register_form_prefix(api);
  if (PlayerApi* model = find_player_api(api)) {
    table->registered_player_models = &model->registered_models;
    table->player_register_model = [model](const std::string& name, PlayerModel def) {
      model->register_model(name, std::move(def));
    };
    table->player_attached = &model->player_attached;
    table->player_get_animation = [model](const Player& p) { return model->get_animation(p); };
    table->player_set_model = [model](Player& p, const std::string& name) { model->set_model(p, name); };
    table->player_set_textures = [model](Player& p, std::optional<std::vector<std::string>> textures) {
      model->set_textures(p, std::move(textures));
    };
    table->player_set_animation = [model](Player& p, const std::string& name, std::optional<double> speed) {
      model->set_animation(p, name, speed);
    };
  }
  table->gui_survival_form = make_survival_form();
  register_world_rules(*table);

  // The module's files, in their fixed order: each may use what the ones
  // before it put into the table or registered. Growth functions come
  // before the nodes, whose saplings store operations that call them.
  install_tree_functions(*table);
  register_sapling_timer_conversion(api);
  register_bush_nodes(*table);
  const auto hooks = catalogue_hooks(table);
  base_catalogue::register_terrain_nodes(api, hooks);
  base_catalogue::register_plant_nodes(api, hooks);
  base_catalogue::register_sign_and_shelf_nodes(api, hooks);
  base_catalogue::register_liquid_nodes(api, hooks);
  register_base_leafdecay(*table);
  register_chests(*table);
  register_furnace(*table);
  register_tools(api);
  register_item_burning(api);
  base_catalogue::register_craftitems(api);
  // The apple and the blueberries are eaten on use, through the game's eating routine;
  // both exist once the craft items are registered.
  for (const char* food : {"default:apple", "default:blueberries"})
    api.items().override_item(food, [&api](ItemDef& d) {
      d.on_use = [eat = api.eating().item_eat(2)](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
        return std::optional<ItemStack>(eat(std::move(stack), user, pointed));
      };
    });
  register_skeleton_key(api);
  register_craft_recipes(api);
  register_mapgen_tables(api);
  set_legacy_names(*table);
}

} // namespace vk
