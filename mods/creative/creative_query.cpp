/*
 * Looks up the creative table by name and checks its test before the call, since an empty
 * std::function would throw.
 */
#include "engine/modules/modules.h"
#include "mods/creative/creative_table.h"

namespace vk {

bool creative_enabled_for(const Modules& modules, const std::string& player_name) {
  const auto* creative = modules.table<CreativeTable>("creative");
  return creative && creative->is_enabled_for && creative->is_enabled_for(player_name);
}

} // namespace vk
