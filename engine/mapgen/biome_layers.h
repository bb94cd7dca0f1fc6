#pragma once
// Turns the generator's plain terrain (stone, water, river water) into each
// biome's layers: top and filler under every open surface, riverbed under
// rivers, the biome's stone, water-top and water nodes; and, after the
// decorations, the dust on the highest surface.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/map/voxel_buffer.h"
#include "engine/mapgen/mapgen_nodes.h"
#include "engine/mapgen/mapgen_registry.h"

namespace vk {

class ItemRegistry;

// Biome of a column at a height, with the column's own blend dither.
using ColumnBiome = std::function<BiomeId(int32_t x, int32_t z, int32_t y)>;

struct LayerContext {
  const std::vector<BiomeDef>& defs;
  const std::vector<ResolvedBiome>& biomes;
  const MapgenNodes& nodes;
  ColumnBiome biome;
  int32_t water_level;
};

// `depth_above`: for each column (x fastest, then z), how many solid nodes
// lie right above the chunk's top (0: open to air or water above).
void apply_biome_layers(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, const LayerContext& ctx,
                        const std::vector<int32_t>& depth_above);

void apply_dust(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, const LayerContext& ctx,
                const ItemRegistry& items);

} // namespace vk
