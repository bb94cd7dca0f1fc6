#pragma once
// Loot chests in the map generator's dungeons and desert temples (global
// table "dungeon_loot"): after each generated chunk, up to two chests in
// front of the walls of rooms found from the generation notices, filled from
// the loot entries matching the chest's height and the dungeon's type. Every
// draw comes from generators seeded by noise of the world seed.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/node.h"
#include "engine/core/random.h"
#include "engine/core/vec.h"

namespace vk {

class Api;

struct DungeonLootEntry {
  std::string name;
  double chance = 0;                          // 0..1
  std::optional<std::pair<int, int>> count;   // absent: one
  std::optional<std::pair<int, int>> y;       // absent: any height
  std::optional<std::vector<std::string>> types; // "normal", "sandstone", "desert"; absent: every type
};

struct DungeonWall {
  Pos pos;    // the wall node
  Pos facing; // horizontal unit vector from the wall into the room
};

struct DungeonRoom {
  std::vector<DungeonWall> walls;
  int size_x = 0, size_z = 0; // twice the half-sizes found
  std::string type;
};

class DungeonLoot {
public:
  explicit DungeonLoot(Api& api);

  static constexpr int CHESTS_MIN = 0;
  static constexpr int CHESTS_MAX = 2;
  static constexpr int STACKS_PER_CHEST_MAX = 8;

  std::vector<DungeonLootEntry> registered_loot;

  // Appends without validation.
  void register_(const DungeonLootEntry& entry) { registered_loot.push_back(entry); }
  void register_(const std::vector<DungeonLootEntry>& entries);
  // The entries, in list order, whose height range holds y and whose types hold `type`.
  std::vector<DungeonLootEntry> _internal_get_loot(int y, const std::string& type) const;

  // The room around a notice position, found by walking to its walls.
  DungeonRoom find_walls(const Pos& center);
  // Fills the chest's list "main" with draws from `random`.
  void populate_chest(const Pos& pos, PcgRandom& random, const std::string& type);
  // The chunk-generated callback: the chests of the chunk's notices.
  void place_chests();
  // The seed of a position: the noise of the world seed there, as a whole number.
  uint64_t seed_at(const Pos& pos) const;

private:
  // The nodes the four map generator aliases stand for, looked up again at
  // every search (an alias naming no node matches nothing).
  struct WallNodes {
    std::vector<content_t> wall_like;
    std::optional<content_t> sandstone, desert;
  };
  WallNodes wall_nodes();

  Api& api_;
  bool warned_alias_ = false;
};

void load_dungeon_loot(Api& api);

} // namespace vk
