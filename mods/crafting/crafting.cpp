#include "mods/crafting/crafting.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/forms/forms.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/crafting/crafting_forms.h"
#include "mods/crafting/inventory_screens.h"
#include "mods/default/default_table.h"

namespace vk {
namespace {

void register_workbench(Api& api, InventoryScreens& screens) {
  ItemDef def;
  def.name = "crafting:workbench";
  def.type = ItemType::node;
  def.description = "Workbench";
  // Faces in the order top, bottom, right, left, back, front.
  def.tiles = {"crafting_workbench_top.png",   "default_wood.png",
               "crafting_workbench_side.png",  "crafting_workbench_side.png",
               "crafting_workbench_front.png", "crafting_workbench_front.png"};
  def.paramtype = ParamType::light;
  def.paramtype2 = ParamType2::facedir;
  def.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}};
  def.on_rightclick = [&api, &screens](Pos, const Node&, ObjectRef* clicker, ItemStack stack, const PointedThing&) {
    if (clicker && clicker->is_player())
      if (PlayerPtr player = api.players().get(clicker->player_name())) screens.open_workbench(*player);
    return stack;
  };
  api.items().register_node(std::move(def));
  api.crafts().add(CraftRecipe::shaped("crafting:workbench", {{"group:wood", "group:wood"}, {"group:wood", "group:wood"}}));
}

void register_chest_resize(Api& api, InventoryScreens& screens) {
  PeriodicRule rule;
  rule.label = "crafting:chest_resize";
  // By name: open and locked chests are other nodes and keep their lists.
  rule.nodenames = {"default:chest"};
  rule.interval = 1;
  rule.chance = 1;
  rule.action = [&screens](const Pos& pos, const Node&) { screens.resize_chest(pos); };
  api.world().register_abm(std::move(rule));
}

} // namespace

void load_crafting(Api& api) {
  auto& screens = api.modules().set_table("inventory", std::make_shared<InventoryScreens>(api));
  api.players().register_on_joinplayer([&screens](Player& player) { screens.on_join(player); });
  api.forms().register_on_player_receive_fields([&screens](Player& player, const std::string&, const FormFields& fields) {
    if (fields.count("quit")) screens.on_form_closed(player);
    return false;
  });
  register_workbench(api, screens);
  register_chest_resize(api, screens);
  // Burning furnaces show the nine-wide form: the furnace asks the base
  // table for its builder at every run.
  // The nine-wide idle furnace and chest forms are offered beside the base ones.
  if (auto* base = api.modules().table<DefaultTable>("default")) {
    base->get_furnace_active_formspec = furnace_active_form;
    base->furnace_inactive_formspec = furnace_inactive_form();
    base->chest_formspec = chest_form();
    base->get_locked_chest_formspec = [&screens](Pos pos) { return screens.get_locked_chest_formspec(pos); };
  }
}

} // namespace vk
