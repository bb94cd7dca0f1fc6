#include "mods/crafting/crafting.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/crafting/creative_browser.h"
#include "mods/crafting/crafting_forms.h"
#include "mods/crafting/inventory_screens.h"
#include "mods/default/default_table.h"
#include "mods/vkt_autogroup/vkt_autogroup.h"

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
  auto& browser = api.modules().set_table("crafting", std::make_shared<CreativeBrowser>(api));
  // In creative worlds the browser is set up before the form is built.
  api.players().register_on_joinplayer([&screens, &browser](Player& player) {
    browser.on_join(player);
    screens.on_join(player);
  });
  api.players().register_on_leaveplayer([&browser](Player& player, bool) { browser.on_leave(player.player_name()); });
  screens.show_creative_browser = [&browser](Player& player) {
    // The setting may have been switched on after start-up.
    if (!browser.set_up_ran()) browser.set_up();
    browser.set_creative_formspec(player, 0, 1);
  };
  if (api.settings().get_bool("creative_mode", false)) {
    // The creative module, loaded later, puts its own hand in place of this one.
    api.items().register_plain_item(browser_hand());
    give_the_hand_creative_dig_times(api); // extended nodes go at once too
    // After every module: the drop handler takes the place of the creative module's.
    api.modules().register_on_mods_loaded([&browser] { browser.install_callbacks(); });
  }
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
