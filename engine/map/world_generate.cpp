// Generation: a chunk computed apart from the map is merged into it. Blocks
// of the chunk that are not in the map yet take the generator's cells; blocks
// that exist (generated meanwhile by other chunks or game code, or stored)
// keep theirs, except air the generator filled (trees reaching over); a
// chunk generated once before only gets its missing blocks back.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/map/chunk_prepare.h"
#include "engine/map/world.h"

namespace vk {

namespace {

constexpr int S = MAP_BLOCKSIZE;

} // namespace

void World::generate_chunk_of(const Pos& bp) {
  request_chunk_of(bp);
  while (workers_->requested(chunk_of_block(bp))) {
    auto chunk = workers_->take_waiting();
    if (!chunk) break;
    merge_chunk(*chunk);
  }
  finish_shaded_light(); // whoever waits for the chunk reads its light next
}

void World::shade_cells_under_merged(size_t limit) {
  if (shaded_under_.empty()) return;
  refresh_light_props();
  const LightBank day(light_props_, true);
  std::vector<LightChange> shaded;
  for (size_t n = 0; n < limit && !shaded_under_.empty(); ++n) {
    const Pos p = shaded_under_.front();
    shaded_under_.pop_front();
    // Looked at now, not at the merge: the cells may have changed since.
    const Cell c = cell_at(p), top = cell_at(p + Pos{0, 1, 0});
    if (c && top && day.lit_beyond_above(c, top)) shaded.push_back(light_before(p));
  }
  if (!shaded.empty()) update_light(shaded, true);
}

std::vector<Pos> World::merge_chunk(GeneratedChunk& chunk) {
  const VoxelBuffer& buf = chunk.buffer;
  const Pos bmin = chunk_first_block(chunk.chunk);
  const Pos bmax = bmin + Pos{kChunkBlocks - 1, kChunkBlocks - 1, kChunkBlocks - 1};
  const size_t known = items_.content_count();

  // A chunk that was generated before and lost some of its blocks (set
  // aside as unreadable, or never stored) is generated again, but only its
  // missing blocks are written: what is stored is never overwritten, the
  // decorations reaching into stored blocks are left out, and the
  // chunk-generated work, which wrote over the whole chunk once, is not run again.
  bool regenerating = false;
  for (int z = bmin.z; z <= bmax.z && !regenerating; ++z)
    for (int y = bmin.y; y <= bmax.y && !regenerating; ++y)
      for (int x = bmin.x; x <= bmax.x && !regenerating; ++x) regenerating = load_block({x, y, z}) != nullptr;

  refresh_light_props();
  const LightBank light(light_props_, true);
  // The blocks a worker made and lit serve unless the chunk is mended or the
  // light table changed since they were made.
  const bool prepared = !regenerating && chunk.light_table && *chunk.light_table == light_props_;
  std::vector<MapBlock*> fresh;
  std::vector<LightChange> changes; // cells filled in blocks that existed
  auto merge_into_existing = [&](MapBlock& b) {
    if (regenerating) return;
    Pos o = block_origin(b.blockpos);
    for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
      Pos p = o + local_pos(uint16_t(i));
      size_t vi = buf.area.index(p);
      content_t c = buf.content[vi];
      if (c == CONTENT_IGNORE || c == CONTENT_AIR || c >= known || b.content[size_t(i)] != CONTENT_AIR) continue;
      changes.push_back(light_before(p));
      b.meta.erase(uint16_t(i));
      drop_timer(b, uint16_t(i));
      write_cell(b, p, c, buf.param1[vi], buf.param2[vi]);
    }
  };
  std::vector<uint64_t> counted; // the summaries' changes of the prepared blocks as they joined
  if (prepared) {
    for (auto& b : chunk.blocks) {
      fresh.push_back(adopt_block(std::move(b), false, true));
      counted.push_back(fresh.back()->summary.changes());
    }
  } else {
    for (int z = bmin.z; z <= bmax.z; ++z)
      for (int y = bmax.y; y >= bmin.y; --y)
        for (int x = bmin.x; x <= bmax.x; ++x) {
          Pos blockpos{x, y, z};
          if (MapBlock* existing = load_block(blockpos)) {
            merge_into_existing(*existing);
            continue;
          }
          auto owned = std::make_unique<MapBlock>(blockpos);
          MapBlock& b = *owned;
          b.modified = true;
          Pos o = block_origin(blockpos);
          for (int z = 0; z < S; ++z)
            for (int y = 0; y < S; ++y) {
              size_t vi = buf.area.index(o + Pos{0, y, z});
              size_t i = size_t(z * S * S + y * S);
              for (int x = 0; x < S; ++x, ++vi, ++i) {
                content_t c = buf.content[vi];
                if (c == CONTENT_IGNORE || c >= known) c = CONTENT_AIR;
                b.content[i] = c;
                b.param1[i] = light.table[c].passes ? 0 : buf.param1[vi];
                b.param2[i] = buf.param2[vi];
              }
            }
          fresh.push_back(adopt_block(std::move(owned), false));
          if (regenerating)
            log_.warning("Map block " + pos_to_string(blockpos) +
                         " is missing inside a generated chunk; it is generated alone");
        }
  }
  // The overlap around the chunk: only blocks the generator reached into.
  for (const Pos& blockpos : chunk.light_table ? chunk.reached : blocks_reached(chunk))
    if (MapBlock* existing = load_block(blockpos)) merge_into_existing(*existing);

  if (prepared)
    light_prepared_chunk(chunk.chunk, fresh);
  else
    light_new_blocks(fresh);
  // The top of a block under a new one was lit as open sky; it keeps that
  // light only where the sun now reaches it from above. Under a wide
  // overhang that takes the sun from thousands of columns: the steps after
  // take it a share at a time (shade_cells_under_merged).
  std::vector<Pos> under;
  const LightBank& day = light;
  for (MapBlock* b : fresh) {
    MapBlock* below = loaded_block(b->blockpos - Pos{0, 1, 0});
    if (!below || std::find(fresh.begin(), fresh.end(), below) != fresh.end()) continue;
    for (int z = 0; z < S; ++z)
      for (int x = 0; x < S; ++x) {
        const Cell c{below, uint16_t(z * S * S + (S - 1) * S + x)}, top{b, uint16_t(z * S * S + x)};
        if (day.lit_beyond_above(c, top)) under.push_back(block_origin(below->blockpos) + local_pos(c.index));
      }
  }
  if (!changes.empty()) {
    update_light(changes, false);
    update_light(changes, true);
  }
  shaded_under_.insert(shaded_under_.end(), under.begin(), under.end());

  // What happens to them from here on (queued liquid, the modules' work on
  // the new chunk) is a change the generator does not make again.
  for (MapBlock* b : fresh) b->modified.mark_generated();
  if (prepared)
    queue_liquids_of_prepared(chunk, fresh, counted);
  else
    queue_liquids_of_blocks(fresh);
  for (const auto& ch : changes) queue_liquid_update(ch.pos);
  for (const Pos& p : under) queue_liquid_update(p);
  if (chunk.written && !regenerating) chunk.written();
  std::vector<Pos> joined;
  for (const MapBlock* b : fresh) joined.push_back(b->blockpos);
  return joined;
}

} // namespace vk
