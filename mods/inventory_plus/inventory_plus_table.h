#pragma once
// The global table "inventory_plus": the hooks of a button-bar inventory.
// This game has no button bar, so callers written for one do nothing.
#include <string>

namespace vk {

class Player;

struct InventoryPlusTable {
  void set_inventory_formspec(Player&, const std::string& /*formspec*/) const {}
  void register_button(Player&, const std::string& /*field*/, const std::string& /*label*/) const {}
};

} // namespace vk
