// The wall search: from a notice position, walk to the room's walls.
#include <algorithm>
#include <array>
#include <optional>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/dungeon_loot/dungeon_loot.h"

namespace vk {

namespace {

// A wall on the ninth step leaves eight free nodes, so a room measures at most 16 along an axis.
constexpr int kWallSearchSteps = 9;
// The order matters: wall_nodes picks sandstone and desert stone by the indexes 2 and 3.
constexpr std::array<const char*, 4> kWallAliases = {"mapgen_cobble", "mapgen_mossycobble", "mapgen_sandstonebrick",
                                                     "mapgen_desert_stone"};

// A half-size takes the first distance found, then the smaller one.
void update_half_size(int& half, int distance) { half = half == 0 ? distance : std::min(half, distance); }

} // namespace

DungeonLoot::WallNodes DungeonLoot::wall_nodes() {
  const ItemRegistry& items = api_.items();
  WallNodes out;
  for (const char* alias : kWallAliases) {
    const ItemDef* def = items.find(alias);
    if (!def || def->type != ItemType::node) {
      // One warning in the table's life, for the first alias that fails; later failures are
      // skipped silently.
      if (!warned_alias_)
        api_.log().warning(std::string("[dungeon_loot] The map generator alias \"") + alias +
                           "\" names no node; dungeon walls made of it are not found.");
      warned_alias_ = true;
      continue;
    }
    // Uses the name in the definition found, since the alias itself is not what stands in the map.
    const content_t id = items.content_id(def->name);
    out.wall_like.push_back(id);
    // Comparing pointers is enough, because `alias` is read from this very array.
    if (alias == kWallAliases[2]) out.sandstone = id;
    if (alias == kWallAliases[3]) out.desert = id;
  }
  return out;
}

// Walks from the notice in four directions at its own height, so at most four walls are recorded,
// one per direction.
DungeonRoom DungeonLoot::find_walls(const Pos& center) {
  const WallNodes nodes = wall_nodes();
  const World& world = api_.world();
  auto wall_like = [&](const Pos& p) {
    const content_t c = world.get_content(p);
    return std::find(nodes.wall_like.begin(), nodes.wall_like.end(), c) != nodes.wall_like.end();
  };
  static constexpr std::array<Pos, 4> kDirections = {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}};
  DungeonRoom room;
  int half_x = 0, half_z = 0;
  std::optional<content_t> wall_node; // of the last wall recorded
  for (const Pos& d : kDirections) {
    for (int i = 1; i <= kWallSearchSteps; ++i) {
      const Pos p = center + Pos{d.x * i, 0, d.z * i};
      if (!wall_like(p)) continue;
      // Counted only with floor in front of it and wall above it.
      if (wall_like(p - d - Pos{0, 1, 0}) && wall_like(p + Pos{0, 1, 0})) {
        room.walls.push_back({p, -d});
        // i - 1 is the number of free nodes before the wall. Walls 3 steps away on one side and 5
        // on the other give 2, then min(2, 4) = 2, so the size is 4.
        update_half_size(d.x != 0 ? half_x : half_z, i - 1);
        wall_node = world.get_content(p);
      }
      // The first wall-like node ends the direction even when it was not counted, so a lone block
      // hides the wall behind it.
      break;
    }
  }
  room.size_x = 2 * half_x;
  room.size_z = 2 * half_z;
  // The check for a recorded wall is needed: two empty optionals compare equal, so a room without
  // walls would turn "sandstone" when that alias names no node.
  if (wall_node && wall_node == nodes.sandstone) room.type = "sandstone";
  else if (wall_node && wall_node == nodes.desert) room.type = "desert";
  else room.type = "normal";
  return room;
}

} // namespace vk
