#pragma once
// The global table "map". The join, the kit's use and the periodic refresh
// all call `update_hud_flags` through the table, so a module that replaces
// it changes all three.
#include <functional>

namespace vk {

class Player;

struct MapTable {
  // Sets the player's HUD flags "minimap" (creative players, or a mapping
  // kit in the main list) and "minimap_radar" (creative players only).
  std::function<void(Player&)> update_hud_flags;
};

} // namespace vk
