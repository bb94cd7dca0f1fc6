// Generation: the map asks the chunk generator for the whole chunk around a
// block, writes the blocks that were not generated yet and lights them.
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"

namespace vk {

namespace {

constexpr int kChunkSize = 5; // map blocks per chunk side
// Chunks are aligned so that the chunk at the origin spans blocks -2..2.
constexpr int kChunkOffset = -(kChunkSize / 2);

} // namespace

void World::generate_chunk_of(const Pos& bp) {
  Pos chunk{floor_div(bp.x - kChunkOffset, kChunkSize), floor_div(bp.y - kChunkOffset, kChunkSize),
            floor_div(bp.z - kChunkOffset, kChunkSize)};
  Pos bmin = chunk * kChunkSize + Pos{kChunkOffset, kChunkOffset, kChunkOffset};
  Pos bmax = bmin + Pos{kChunkSize - 1, kChunkSize - 1, kChunkSize - 1};
  Pos node_min = block_origin(bmin), node_max = block_origin(bmax) + Pos{15, 15, 15};
  VoxelArea area(node_min - Pos{16, 16, 16}, node_max + Pos{16, 16, 16});
  VoxelBuffer buf(area, CONTENT_IGNORE);
  // Blocks already generated are given to the generator as they are.
  std::vector<MapBlock*> existing;
  std::vector<Pos> missing_inside;
  for (int z = bmin.z - 1; z <= bmax.z + 1; ++z)
    for (int y = bmin.y - 1; y <= bmax.y + 1; ++y)
      for (int x = bmin.x - 1; x <= bmax.x + 1; ++x) {
        Pos blockpos{x, y, z};
        bool inside_chunk = x >= bmin.x && x <= bmax.x && y >= bmin.y && y <= bmax.y && z >= bmin.z && z <= bmax.z;
        MapBlock* b = load_block(blockpos);
        if (!b) {
          if (inside_chunk) missing_inside.push_back(blockpos);
          continue;
        }
        existing.push_back(b);
        Pos o = block_origin(b->blockpos);
        for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
          size_t vi = area.index(o + local_pos(uint16_t(i)));
          buf.content[vi] = b->content[size_t(i)];
          buf.param1[vi] = b->param1[size_t(i)];
          buf.param2[vi] = b->param2[size_t(i)];
        }
      }
  // A chunk that was generated before and lost some blocks (set aside as
  // unreadable, or never stored) is generated again, but only its missing
  // blocks are written: what is stored is never overwritten, and the
  // decorations that would reach into stored blocks are left out.
  const bool regenerating = missing_inside.size() < size_t(kChunkSize * kChunkSize * kChunkSize);
  if (regenerating)
    for (const Pos& bp : missing_inside)
      log_.warning("Map block " + pos_to_string(bp) + " is missing inside a generated chunk; it is generated alone");
  uint64_t seed = uint64_t(read_world_seed(settings_));
  uint64_t blockseed = uint64_t(hash_pos(node_min)) * 0x9E3779B97F4A7C15ULL ^ seed;
  generator_->generate(buf, node_min, node_max, blockseed);

  std::vector<LightChange> changes;
  for (int z = bmin.z; z <= bmax.z; ++z)
    for (int y = bmax.y; y >= bmin.y; --y)
      for (int x = bmin.x; x <= bmax.x; ++x) {
        Pos blockpos{x, y, z};
        if (loaded_block(blockpos)) continue;
        MapBlock b(blockpos);
        b.modified = true;
        Pos o = block_origin(blockpos);
        for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
          size_t vi = area.index(o + local_pos(uint16_t(i)));
          content_t c = buf.content[vi];
          if (c == CONTENT_IGNORE || c >= items_.content_count()) c = CONTENT_AIR;
          b.content[size_t(i)] = c;
          b.param1[size_t(i)] = passes_light(c) ? 0 : buf.param1[vi];
          b.param2[size_t(i)] = buf.param2[vi];
          changes.push_back({o + local_pos(uint16_t(i)), 0, 0});
        }
        adopt_block(std::move(b), false);
      }
  // What the generator changed in blocks that already existed (trees
  // reaching over from a new chunk).
  if (regenerating) existing.clear();
  for (MapBlock* b : existing) {
    Pos o = block_origin(b->blockpos);
    for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
      Pos p = o + local_pos(uint16_t(i));
      size_t vi = area.index(p);
      content_t c = buf.content[vi];
      if (c == CONTENT_IGNORE || c >= items_.content_count() || c == b->content[size_t(i)]) continue;
      changes.push_back(light_before(p));
      b->meta.erase(uint16_t(i));
      b->timers.erase(uint16_t(i));
      write_cell(*b, p, c, buf.param1[vi], buf.param2[vi]);
    }
  }
  // The top of the blocks under the chunk may have been lit as open sky.
  for (int z = node_min.z; z <= node_max.z; ++z)
    for (int x = node_min.x; x <= node_max.x; ++x) {
      Pos p{x, node_min.y - 1, z};
      if (loaded_block(node_to_block(p))) changes.push_back(light_before(p));
    }
  after_cells_changed(changes);
  // The chunk-generated callbacks write over the whole chunk: a chunk that
  // was generated before has had them.
  if (!regenerating) generator_->after_written(node_min, node_max, blockseed);
}

} // namespace vk
