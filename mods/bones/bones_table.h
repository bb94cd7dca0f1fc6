#pragma once
// The global table "bones".
#include <string>
#include <vector>

namespace vk {

struct BonesTable {
  // The player's lists that death empties, in this order; other modules may
  // append their own.
  std::vector<std::string> player_inventory_lists{"main", "craft"};
};

} // namespace vk
