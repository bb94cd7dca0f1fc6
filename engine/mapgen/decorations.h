#pragma once
// Decorations over one generated chunk, in registration order.
//
// The chunk's columns are split into squares of the entry's division side;
// each square gets fill ratio (or noise at its centre) times its area
// placements at random columns. A placement needs the column's ground node
// (the highest solid, non-liquid node of the chunk when terrain was made;
// every floor with all_floors) to be one of the placed-on nodes, within the
// height range and a listed biome. The neighbour condition counts the 8 cells
// around the ground node and the 8 around the cell above it.
#include <cstdint>
#include <vector>

#include "engine/map/voxel_buffer.h"
#include "engine/mapgen/gen_notices.h"
#include "engine/mapgen/mapgen_registry.h"
#include "engine/mapgen/ores.h"

namespace vk {

class ItemRegistry;

struct DecorationArea {
  Pos node_min, node_max;
  uint64_t blockseed = 0;
  int64_t world_seed = 0;
};

// The ground height of each chunk column (x fastest, then z), or INT32_MIN.
std::vector<int32_t> ground_heights(const VoxelBuffer& vm, const Pos& node_min, const Pos& node_max,
                                    const ItemRegistry& items);

void place_decorations(VoxelBuffer& vm, const std::vector<ResolvedDecoration>& decorations,
                       const DecorationArea& area, const std::vector<int32_t>& ground, const BiomeLookup& biome_at,
                       const ItemRegistry& items, GenNotices& notices);

} // namespace vk
