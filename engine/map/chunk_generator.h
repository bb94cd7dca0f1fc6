#pragma once
// The seam between the map and the map generator: the map asks for one
// generation chunk at a time and writes what the generator filled in.
#include <cstdint>

#include "engine/map/voxel_buffer.h"

namespace vk {

class ChunkGenerator {
public:
  virtual ~ChunkGenerator() = default;
  // Fills `buffer`, whose area is the chunk [node_min, node_max] plus one map
  // block of overlap on every side (cells already generated are pre-loaded
  // and should be kept where the generator does not mean to change them).
  virtual void generate(VoxelBuffer& buffer, const Pos& node_min, const Pos& node_max, uint64_t blockseed) = 0;
  // Runs once the chunk's blocks are in the map and lit: the chunk-generated
  // callbacks, with the notices of this chunk.
  virtual void after_written(const Pos& node_min, const Pos& node_max, uint64_t blockseed) {}
};

} // namespace vk
