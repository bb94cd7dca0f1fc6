#pragma once
// The global table "inventory": the player's inventory form and the rules
// around the craft grid.
#include <functional>
#include <string>

#include "engine/content/item_stack.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class Player;

inline constexpr int kMainListSize = 36;
inline constexpr int kCraftListSize = 9;
inline constexpr int kCraftListWidth = 3;
inline constexpr int kHotbarSize = 9;
inline constexpr double kHotbarSetupDelay = 0.5;
inline constexpr const char* kHotbarImage = "crafting_hotbar.png";
inline constexpr const char* kHotbarSelectedImage = "crafting_hotbar_selected.png";
// Shown until a player-model module hands out previews.
inline constexpr const char* kFallbackPreview = "character_preview.png";

inline constexpr int kChestSize = 36;
inline constexpr int kChestLayoutVersion = 2;
inline constexpr const char* kChestVersionKey = "chest_inv_ver";

class InventoryScreens {
public:
  explicit InventoryScreens(Api& api) : api_(api) {}

  // Rebuilds the player's inventory form and sets the list sizes again.
  void update_inventory_formspec(Player& player);

  // The player's preview image; the player-model module sets it.
  std::function<std::string(const Player&)> player_get_preview;
  // Shows the creative browser as the inventory form in creative worlds; the
  // browser sets it when the module loads.
  std::function<void(Player&)> show_creative_browser;

  // Join: the inventory form now, the hotbar after half a second.
  void on_join(Player& player);
  // The close rule: after any form closes, a player whose inventory form is
  // the survival inventory or the workbench gets the form rebuilt and the
  // craft grid thrown out in front of him.
  void on_form_closed(Player& player);
  // The workbench's right-click: the whole craft grid under the form name "main".
  void open_workbench(Player& player);

  // Grows a plain chest's main list to 36 slots once, keeping its stacks.
  void resize_chest(const Pos& pos);
  // The nine-wide chest form of the chest at `pos`, resized first.
  std::string get_locked_chest_formspec(const Pos& pos);

private:
  bool creative_world() const;
  void set_list_sizes(Player& player, bool grow_main);
  void throw_out_craft_grid(Player& player);
  // Drops the stack in front of the player; false when no dropped item was made.
  bool drop_in_front(Player& player, const ItemStack& stack);

  Api& api_;
};

// The table, or nullptr when the module is absent.
InventoryScreens* find_inventory_screens(Api& api);

} // namespace vk
