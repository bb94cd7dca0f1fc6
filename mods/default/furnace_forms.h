#pragma once
// The base furnace's two node forms, eight slots wide: source above the
// flame, fuel below it, the progress arrow and the 2 x 2 output to the right,
// the player's main list below. These are the builders the base module puts
// into its table; the furnace asks the table, not these, at every use.
#include <string>

namespace vk {

// The burning form: the flame shrinks as the fuel burns (fuel percent burnt)
// and the arrow fills from left to right as the item cooks.
std::string furnace_active_formspec(int fuel_percent, int item_percent);
// The idle form: an empty flame and an empty arrow.
std::string furnace_inactive_formspec();

} // namespace vk
