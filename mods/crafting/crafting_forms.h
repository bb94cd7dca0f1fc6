#pragma once
// Form texts of the inventory screens, all nine slots wide. The inventory
// and workbench texts end with a three-letter marker that the close rule
// reads back from the player's inventory form.
#include <string>

#include "engine/core/vec.h"

namespace vk {

inline constexpr const char* kInventoryFormMarker = "inv";
inline constexpr const char* kWorkbenchFormMarker = "wob";

// The survival inventory: the player preview, the two-by-two view on the
// craft list (slots 2-3 above 5-6), the result slot and the main list.
std::string survival_inventory_form(const std::string& preview_image);
// The whole three-by-three craft list, the result slot and the main list.
std::string workbench_form();

// The burning furnace: source, flame, fuel and the first output slot. The
// flame shows the part of the fuel not yet burnt; the item percent is not shown.
std::string furnace_active_form(int fuel_percent, int item_percent);
// The same form with an empty flame.
std::string furnace_inactive_form();
// A chest's 36-slot main list, four rows of nine, taken from the node whose
// form it is, or from the node at `pos`.
std::string chest_form();
std::string chest_form_at(const Pos& pos);

} // namespace vk
