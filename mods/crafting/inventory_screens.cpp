/*
 * Decides which inventory form a player has and keeps the lists behind it in step. Creative worlds
 * hand the form to the browser hook; other worlds size the craft and main lists first and then set
 * the survival form. Closing a form rebuilds it and empties the craft grid into the world, with
 * the main list as fallback. Chests are enlarged once and stamped with a layout version, which
 * later visits read to stop early.
 */
#include "mods/crafting/inventory_screens.h"

#include "engine/content/inventory_ops.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/item_entity.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/crafting/crafting_forms.h"

namespace vk {

bool InventoryScreens::creative_world() const { return api_.settings().get_bool("creative_mode", false); }

void InventoryScreens::set_list_sizes(Player& player, bool grow_main) {
  Inventory& inv = player.inventory();
  inv.set_size("craft", kCraftListSize).set_width(kCraftListWidth);
  // Only ever grown: a larger main list keeps its slots past 36.
  const InventoryList* main = inv.list("main");
  if (grow_main && (!main || main->size() < kMainListSize)) inv.set_size("main", kMainListSize);
}

void InventoryScreens::update_inventory_formspec(Player& player) {
  if (creative_world()) {
    // With no hook set, the player's present form stays as it is. The list sizes are not touched
    // on this path either.
    if (show_creative_browser) show_creative_browser(player);
    return;
  }
  std::string preview = player_get_preview ? player_get_preview(player) : kFallbackPreview;
  set_list_sizes(player, true);
  player.set_inventory_formspec(survival_inventory_form(preview));
}

void InventoryScreens::on_join(Player& player) {
  update_inventory_formspec(player);
  std::string name = player.player_name();
  // The player may leave during the delay, so the callback keeps the name and looks the player up
  // again instead of holding a reference.
  api_.server().after(kHotbarSetupDelay, [this, name] {
    PlayerPtr p = api_.players().get(name);
    if (!p) return;
    p->set_hotbar_size(kHotbarSize);
    p->set_hotbar_image(kHotbarImage);
    p->set_hotbar_selected_image(kHotbarSelectedImage);
  });
}

void InventoryScreens::on_form_closed(Player& player) {
  const std::string& form = player.inventory_formspec();
  // Shorter forms carry no marker, and the unsigned subtraction below would wrap round and make
  // substr throw.
  if (form.size() < 3) return;
  // A copy, because the rebuild below may replace the form that the reference points at.
  std::string marker = form.substr(form.size() - 3);
  if (marker != kInventoryFormMarker && marker != kWorkbenchFormMarker) return;
  update_inventory_formspec(player);
  throw_out_craft_grid(player);
}

void InventoryScreens::open_workbench(Player& player) {
  set_list_sizes(player, true);
  api_.forms().show_formspec(player.player_name(), "main", workbench_form());
}

bool InventoryScreens::drop_in_front(Player& player, const ItemStack& stack) {
  SharedRandom& r = api_.random();
  // Both draws come from the shared generator, first a and then b; swapping them changes where the
  // item appears. The offsets only scatter the starting point, and the velocity gives the throw
  // its direction.
  double a = r.range(1, 3), b = r.range(1, 3);
  Vec3d spot = player.pos() + Vec3d{0.2 * a, 1.2, 0.2 * b};
  ObjectPtr dropped = add_item(api_.objects(), spot, stack);
  if (!dropped) return false;
  dropped->set_velocity(player.look_dir() * 4.0 + Vec3d{0, 2, 0});
  return true;
}

void InventoryScreens::throw_out_craft_grid(Player& player) {
  Inventory& inv = player.inventory();
  InventoryList* craft = inv.list("craft");
  if (!craft) return;
  for (int i = 0; i < craft->size(); ++i) {
    ItemStack stack = craft->get(i);
    if (stack.empty()) continue;
    // The slot is cleared only once the dropped item exists, so a failed drop cannot lose the
    // stack.
    if (drop_in_front(player, stack)) {
      craft->set(i, ItemStack());
      continue;
    }
    // No dropped item could be made here: keep the stack, in main when it
    // fits there, else in the grid.
    InventoryList* main = inv.list("main");
    craft->set(i, main ? add_item(*main, stack, api_.items()) : stack);
  }
}

void InventoryScreens::resize_chest(const Pos& pos) {
  // Read before writing: the rule visits every chest each second, and a
  // chest already grown must not mark its map block as changed again.
  const NodeMeta* stored = api_.world().find_meta(pos);
  // Missing metadata counts as not yet resized, and a version above the current one is left alone.
  if (stored && stored->get_int(kChestVersionKey) >= kChestLayoutVersion) return;
  NodeMeta* meta = api_.world().meta_for_write(pos);
  if (!meta) return;
  const InventoryList* main = meta->inventory().list("main");
  if (!main || main->size() < kChestSize) meta->inventory().set_size("main", kChestSize);
  // Stamped even when the list was already large enough, so that the next visit ends at the read
  // above.
  meta->set_int(kChestVersionKey, kChestLayoutVersion);
}

std::string InventoryScreens::get_locked_chest_formspec(const Pos& pos) {
  resize_chest(pos);
  return chest_form_at(pos);
}

InventoryScreens* find_inventory_screens(Api& api) { return api.modules().table<InventoryScreens>("inventory"); }

} // namespace vk
