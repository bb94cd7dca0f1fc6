#pragma once
// Ore placement over one chunk: every entry in registration order, each
// replacing only its host nodes.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/map/voxel_buffer.h"
#include "engine/mapgen/mapgen_registry.h"

namespace vk {

using BiomeLookup = std::function<BiomeId(const Pos&)>;

struct OreArea {
  Pos node_min, node_max; // the chunk; ores never reach into the overlap
  uint64_t blockseed = 0;
  int64_t world_seed = 0;
};

void place_ores(VoxelBuffer& vm, const std::vector<ResolvedOre>& ores, const OreArea& area,
                const BiomeLookup& biome_at);

} // namespace vk
