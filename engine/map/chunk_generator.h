#pragma once
// The seam between the map and the map generator: the map asks for one
// generation chunk at a time and merges what the generator filled in.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/map/light_props.h"
#include "engine/map/liquid_queueing.h"
#include "engine/map/map_block.h"
#include "engine/map/voxel_buffer.h"

namespace vk {

class ChunkGenerator {
public:
  virtual ~ChunkGenerator() = default;
  // Fills `buffer`, whose area is the chunk [node_min, node_max] plus one map
  // block of overlap on every side. The buffer starts as "ignore"; what the
  // generator leaves there is not written. May run on a worker thread: it
  // reads nothing but its own tables, the buffer and its arguments.
  virtual void generate(VoxelBuffer& buffer, const Pos& node_min, const Pos& node_max, uint64_t blockseed) = 0;
  // Called right after `generate`, on the same thread: the work that runs on
  // the step's thread once the chunk's blocks are in the map and lit (the
  // chunk-generated callbacks with this chunk's notices). Empty: none.
  virtual std::function<void()> written_work(const Pos& node_min, const Pos& node_max, uint64_t blockseed) {
    return {};
  }
};

// Generation chunks are 5 map blocks a side, aligned so that the chunk at the
// origin spans blocks -2..2.
constexpr int kChunkBlocks = 5;
Pos chunk_of_block(const Pos& blockpos);
Pos chunk_first_block(const Pos& chunk);

// One chunk computed apart from the map, waiting to be merged into it.
struct GeneratedChunk {
  Pos chunk;
  Pos node_min, node_max;
  uint64_t blockseed = 0;
  VoxelBuffer buffer;
  std::function<void()> written; // the generator's written_work
  // Made on the worker (prepare_chunk_blocks) from the map's light table,
  // which `light_table` keeps; empty when the chunk was not prepared.
  SharedLightTable light_table;
  std::vector<std::unique_ptr<MapBlock>> blocks;
  std::vector<Pos> reached;
  // Found with the blocks from the map's liquid kinds, which `liquid_kinds`
  // keeps: for each block as in `blocks`, the cells its liquid queueing
  // queues (each once, in order) when no block around the chunk is loaded.
  SharedLiquidKinds liquid_kinds;
  std::vector<std::vector<Pos>> liquid_cells;
};

// Computes a chunk from the world seed and its position alone.
GeneratedChunk generate_chunk(ChunkGenerator& generator, const Pos& chunk, uint64_t world_seed);

} // namespace vk
