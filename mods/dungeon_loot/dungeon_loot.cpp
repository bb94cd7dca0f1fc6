/*
 * Keeps the loot list and starts the chest placing. Loading creates the table with the built-in
 * entries and hooks place_chests to chunk generation; entries registered later are appended and
 * count for chunks generated afterwards.
 */
#include "mods/dungeon_loot/dungeon_loot.h"

#include <algorithm>
#include <memory>

#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/dungeon_loot/loot_entries.h"

namespace vk {

DungeonLoot::DungeonLoot(Api& api) : registered_loot(builtin_dungeon_loot()), api_(api) {}

void DungeonLoot::register_(const std::vector<DungeonLootEntry>& entries) {
  registered_loot.insert(registered_loot.end(), entries.begin(), entries.end());
}

std::vector<DungeonLootEntry> DungeonLoot::_internal_get_loot(int y, const std::string& type) const {
  std::vector<DungeonLootEntry> out;
  for (const DungeonLootEntry& e : registered_loot) {
    // Both ends are included: with a range of -32768 to -1, y = -1 matches and y = 0 does not.
    if (e.y && (y < e.y->first || y > e.y->second)) continue;
    if (e.types && std::find(e.types->begin(), e.types->end(), type) == e.types->end()) continue;
    out.push_back(e);
  }
  return out;
}

void load_dungeon_loot(Api& api) {
  DungeonLoot& table = api.modules().set_table("dungeon_loot", std::make_shared<DungeonLoot>(api));
  // The generator always reports its dungeon and temple notices.
  api.mapgen().register_on_generated([&table](const Pos&, const Pos&, uint64_t) { table.place_chests(); });
}

} // namespace vk
