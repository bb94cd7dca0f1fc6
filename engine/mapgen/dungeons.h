#pragma once
// Dungeons: rooms walled with the dungeon nodes, joined by corridors, dug
// into solid ground. A room in desert stone is a desert temple (walls of
// desert stone); one in sandstone is walled with sandstone brick. Each room
// is reported at the cell above the middle of its floor.
#include <cstdint>
#include <functional>

#include "engine/map/voxel_buffer.h"
#include "engine/mapgen/gen_notices.h"
#include "engine/mapgen/mapgen_nodes.h"

namespace vk {

class ItemRegistry;

struct DungeonArea {
  Pos node_min, node_max;
  uint64_t blockseed = 0;
  int64_t world_seed = 0;
  int water_level = 1;
};

// `stone_at`: the biome stone under which a room lies (the generator's stone when unset).
void place_dungeons(VoxelBuffer& vm, const DungeonArea& area, const MapgenNodes& nodes,
                    const std::function<content_t(const Pos&)>& stone_at, const ItemRegistry& items,
                    GenNotices& notices);

} // namespace vk
