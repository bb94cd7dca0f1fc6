/*
 * Maps block positions to generation chunks and runs the generator for one chunk into a buffer
 * that belongs to the result.
 */
#include "engine/map/chunk_generator.h"

#include "engine/map/map_block.h"

namespace vk {

namespace {

constexpr int kChunkOffset = -(kChunkBlocks / 2);

} // namespace

Pos chunk_of_block(const Pos& bp) {
  // The offset is -2, so block 2 gives 4/5, chunk 0, and block -3 gives -1/5, which must round
  // down to chunk -1.
  return {floor_div(bp.x - kChunkOffset, kChunkBlocks), floor_div(bp.y - kChunkOffset, kChunkBlocks),
          floor_div(bp.z - kChunkOffset, kChunkBlocks)};
}

Pos chunk_first_block(const Pos& chunk) { return chunk * kChunkBlocks + Pos{kChunkOffset, kChunkOffset, kChunkOffset}; }

GeneratedChunk generate_chunk(ChunkGenerator& generator, const Pos& chunk, uint64_t world_seed) {
  Pos bmin = chunk_first_block(chunk);
  Pos node_min = block_origin(bmin);
  Pos node_max = node_min + Pos{kChunkBlocks * MAP_BLOCKSIZE - 1, kChunkBlocks * MAP_BLOCKSIZE - 1,
                                kChunkBlocks * MAP_BLOCKSIZE - 1};
  const Pos overlap{MAP_BLOCKSIZE, MAP_BLOCKSIZE, MAP_BLOCKSIZE};
  GeneratedChunk out{chunk, node_min, node_max, 0,
                     VoxelBuffer(VoxelArea(node_min - overlap, node_max + overlap), CONTENT_IGNORE), {}};
  // Mixes only position and world seed, so a chunk's seed does not depend on the order of
  // generation.
  out.blockseed = uint64_t(hash_pos(node_min)) * 0x9E3779B97F4A7C15ULL ^ world_seed;
  generator.generate(out.buffer, node_min, node_max, out.blockseed);
  out.written = generator.written_work(node_min, node_max, out.blockseed);
  return out;
}

} // namespace vk
