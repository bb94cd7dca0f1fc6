#pragma once
// The dungeon loot entries the module starts with.
#include <vector>

#include "mods/dungeon_loot/dungeon_loot.h"

namespace vk {

std::vector<DungeonLootEntry> builtin_dungeon_loot();

} // namespace vk
