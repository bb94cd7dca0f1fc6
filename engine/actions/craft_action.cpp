// Taking crafts from a player's craft grid.
#include "engine/actions/actions.h"
#include "engine/craft/craft_registry.h"
#include "engine/players/player.h"

namespace vk {

int Actions::craft(Player& player, int count, std::string* error) {
  if (auto why = player.action_refusal(); !why.empty()) {
    if (error) *error = why;
    return 0;
  }
  InventoryList* grid = player.inventory().list("craft");
  if (!grid) {
    if (error) *error = "player " + player.player_name() + " has no craft list";
    return 0;
  }
  if (grid->width() <= 0) grid->set_width(3);
  int made = 0;
  // Stops early when the grid yields nothing more: with count 5 and ingredients for 2, the third
  // pass breaks and 2 is returned. That is no error; only zero crafts made sets one.
  for (; made < count; ++made) {
    // The registry consumes the grid once and runs the craft callbacks.
    CraftRegistry::Taken taken = s_.crafts.take_craft(*grid, &player);
    if (taken.item.empty()) break;
    give_or_drop(player, taken.item);
    for (const ItemStack& extra : taken.extra) give_or_drop(player, extra);
  }
  // One refresh after the loop is enough, since it works from the grid as the last craft left it.
  update_craft_preview(player);
  if (made == 0 && error) *error = "nothing to craft";
  return made;
}

void Actions::update_craft_preview(Player& player) {
  InventoryList* grid = player.inventory().list("craft");
  InventoryList* preview = player.inventory().list("craftpreview");
  if (!grid || !preview) return;
  preview->set(0, s_.crafts.predict_craft(*grid, &player));
  // Stores a copy, not a pointer, so that follow_craft_grid can later tell whether the grid has
  // changed.
  previewed_grids_[player.player_name()] = *grid;
}

void Actions::follow_craft_grid(Player& player) {
  const InventoryList* grid = player.inventory().list("craft");
  if (!grid) return;
  auto it = previewed_grids_.find(player.player_name());
  // A player with no stored grid counts as changed, so the first call makes the preview.
  if (it == previewed_grids_.end() || !(it->second == *grid)) update_craft_preview(player);
}

} // namespace vk
