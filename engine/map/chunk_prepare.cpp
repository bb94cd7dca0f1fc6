// A chunk's blocks made and lit on the worker. The light is the one the map
// would give the chunk alone: sun straight down the columns from the top face,
// dimmed by the first passing cell that does not carry it, then one spread
// from every cell that can brighten a neighbour. Light only grows here, so
// the result is the least light those sources give, whatever the order.
#include "engine/map/chunk_prepare.h"

#include "engine/map/world.h"

namespace vk {

namespace {

constexpr int S = MAP_BLOCKSIZE;
constexpr int N = kChunkBlocks * S;
constexpr size_t kCells = size_t(N) * N * N;

// x runs fastest, then y, then z. Loops along x step the index by one, and `spread` takes the
// index apart again by the same layout.
size_t dense(int x, int y, int z) { return (size_t(z) * N + size_t(y)) * N + size_t(x); }

// Whether the generator left anything but "ignore" in the block's part of the buffer.
bool buffer_touches(const VoxelBuffer& buf, const Pos& origin) {
  for (int z = 0; z < S; ++z)
    for (int y = 0; y < S; ++y) {
      size_t vi = buf.area.index(origin + Pos{0, y, z});
      for (int x = 0; x < S; ++x, ++vi)
        if (buf.content[vi] != CONTENT_IGNORE) return true;
    }
  return false;
}

// One bank of light over the chunk's cells.
struct DenseLight {
  const LightTable& props;
  const std::vector<content_t>& cells;
  std::vector<uint8_t> level = std::vector<uint8_t>(kCells, 0);
  // Queue of cells that may still brighten a neighbour. It is filled before `spread`, grows during
  // it and is empty afterwards.
  std::vector<uint32_t> from;

  const LightProps& at(size_t i) const { return props[cells[i]]; }
  // A cell that blocks light keeps level 0 and shows just its own source, so a glowing solid still
  // lights its neighbours.
  int shown(size_t i) const {
    const LightProps& lp = at(i);
    return lp.passes ? level[i] : lp.source;
  }
  void add_sources() {
    for (size_t i = 0; i < kCells; ++i) {
      const LightProps& lp = at(i);
      if (lp.source == 0) continue;
      // A cell already brighter than its own source keeps the higher level.
      if (lp.passes && level[i] < lp.source) level[i] = lp.source;
      from.push_back(uint32_t(i));
    }
  }
  void spread(bool day) {
    static constexpr int dx[6] = {0, 0, 1, -1, 0, 0}, dy[6] = {1, -1, 0, 0, 0, 0}, dz[6] = {0, 0, 0, 0, 1, -1};
    // Goes by index because push_back may move the queue's storage. A cell is queued again only
    // when its level rises, so the loop ends.
    for (size_t k = 0; k < from.size(); ++k) {
      const uint32_t q = from[k];
      const int l = shown(q);
      // A neighbour would get at most 0 from level 1, so nothing can grow.
      if (l <= 1) continue;
      const int x = int(q % N), y = int(q / N % N), z = int(q / (size_t(N) * N));
      for (int d = 0; d < 6; ++d) {
        const int nx = x + dx[d], ny = y + dy[d], nz = z + dz[d];
        if (nx < 0 || ny < 0 || nz < 0 || nx >= N || ny >= N || nz >= N) continue;
        const size_t n = dense(nx, ny, nz);
        const LightProps& lp = at(n);
        if (!lp.passes) continue;
        // Direction 1 is straight down, the one way full sunlight travels undimmed, and only into
        // a cell that carries it. Any other step loses one, so 5 gives 4.
        const int cand = (day && d == 1 && l == LIGHT_SUN && lp.sun) ? LIGHT_SUN : l - 1;
        if (cand > level[n]) {
          level[n] = uint8_t(cand);
          from.push_back(uint32_t(n));
        }
      }
    }
    from.clear();
  }
};

// Each block's liquid cells, with the cells around the chunk closed.
void find_liquid_cells(GeneratedChunk& chunk, SharedLiquidKinds kinds) {
  constexpr int R = S + 2; // a block and the layer around it, where its cells lie
  auto in_chunk = [](const Pos& o) {
    return o.x >= 0 && o.y >= 0 && o.z >= 0 && o.x < kChunkBlocks && o.y < kChunkBlocks && o.z < kChunkBlocks;
  };
  BlockLiquidCells cells(*kinds);
  std::vector<bool> listed(size_t(R * R * R));
  chunk.liquid_cells.assign(chunk.blocks.size(), {});
  for (int bz = 0; bz < kChunkBlocks; ++bz)
    for (int by = 0; by < kChunkBlocks; ++by)
      for (int bx = 0; bx < kChunkBlocks; ++bx) {
        const Pos offset{bx, by, bz};
        // One slot for each block of the 3x3x3 neighbourhood, with nullptr outside the chunk; slot
        // 13 is the block itself.
        const MapBlock* around[27];
        for (int z = -1; z <= 1; ++z)
          for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
              const Pos n = offset + Pos{x, y, z};
              around[around_slot({x, y, z})] = in_chunk(n) ? chunk.blocks[prepared_block_index(n)].get() : nullptr;
            }
        // Skipped blocks keep the empty list assigned above, so `liquid_cells` stays parallel to
        // `blocks`.
        if (!cells.touches_liquid(around)) continue;
        std::vector<Pos>& out = chunk.liquid_cells[prepared_block_index(offset)];
        const Pos o = block_origin(around[13]->blockpos);
        // The table is reused from block to block, so the marks of the previous one must go.
        std::fill(listed.begin(), listed.end(), false);
        cells.find(around, [&](const Pos& p) {
          const Pos l = p - o;
          // Local coordinates run from -1 to S, as a found cell may lie in the layer around the
          // block; adding 1 brings them into 0..R-1.
          const size_t i = size_t(((l.z + 1) * R + l.y + 1) * R + l.x + 1);
          if (listed[i]) return; // queueing it again does nothing
          listed[i] = true;
          out.push_back(p);
        });
      }
  chunk.liquid_kinds = std::move(kinds);
}

} // namespace

size_t prepared_block_index(const Pos& o) {
  // z is slowest, y runs from the top down and x is fastest: {0, 4, 0} is 0, {0, 0, 0} is 20 and
  // {1, 0, 0} is 21. Everything that reads `blocks` or `liquid_cells` must use this order.
  return size_t((o.z * kChunkBlocks + (kChunkBlocks - 1 - o.y)) * kChunkBlocks + o.x);
}

std::vector<Pos> blocks_reached(const GeneratedChunk& chunk) {
  const Pos bmin = chunk_first_block(chunk.chunk);
  std::vector<Pos> out;
  for (int z = -1; z <= kChunkBlocks; ++z)
    for (int y = -1; y <= kChunkBlocks; ++y)
      for (int x = -1; x <= kChunkBlocks; ++x) {
        const bool inside = x >= 0 && y >= 0 && z >= 0 && x < kChunkBlocks && y < kChunkBlocks && z < kChunkBlocks;
        const Pos bp = bmin + Pos{x, y, z};
        // Only the overlap shell is tested; the chunk's own blocks are made whether or not the
        // generator wrote to them.
        if (!inside && buffer_touches(chunk.buffer, block_origin(bp))) out.push_back(bp);
      }
  return out;
}

void prepare_chunk_blocks(GeneratedChunk& chunk, SharedLightTable table, SharedLiquidKinds liquid_kinds) {
  const LightTable& props = *table;
  const VoxelBuffer& buf = chunk.buffer;
  std::vector<content_t> cells(kCells);
  for (int z = 0; z < N; ++z)
    for (int y = 0; y < N; ++y) {
      size_t vi = buf.area.index(chunk.node_min + Pos{0, y, z});
      size_t i = dense(0, y, z);
      for (int x = 0; x < N; ++x, ++vi, ++i) {
        const content_t c = buf.content[vi];
        // Unwritten cells and contents beyond the table become air, so the light lookups by cell
        // stay within the table.
        cells[i] = c == CONTENT_IGNORE || c >= props.size() ? CONTENT_AIR : c;
      }
    }

  DenseLight day{props, cells}, night{props, cells};
  for (int z = 0; z < N; ++z)
    for (int x = 0; x < N; ++x)
      for (int y = N - 1; y >= 0; --y) {
        const size_t i = dense(x, y, z);
        const LightProps& lp = day.at(i);
        // Cells below the first blocking one stay at 0 here and get light only from the spread.
        if (!lp.passes) break;
        if (!lp.sun) { // the sky's light goes on dimmed from here
          day.level[i] = LIGHT_SUN - 1;
          day.from.push_back(uint32_t(i));
          break;
        }
        day.level[i] = LIGHT_SUN;
      }
  // Sunlit cells beside darker ones light them sideways.
  for (int z = 0; z < N; ++z)
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const size_t i = dense(x, y, z);
        // Sideways light is at most LIGHT_SUN - 1, so a sunlit cell is queued only if a passing
        // neighbour is below that. The cell under a sun column needs no test: it blocks light, was
        // queued as the dimmed cell, or lies outside the chunk.
        if (day.level[i] != LIGHT_SUN || !day.at(i).passes) continue;
        auto darker = [&](int nx, int nz) {
          if (nx < 0 || nz < 0 || nx >= N || nz >= N) return false;
          const size_t n = dense(nx, y, nz);
          return day.at(n).passes && day.level[n] < LIGHT_SUN - 1;
        };
        if (darker(x + 1, z) || darker(x - 1, z) || darker(x, z + 1) || darker(x, z - 1))
          day.from.push_back(uint32_t(i));
      }
  day.add_sources();
  day.spread(true);
  night.add_sources();
  night.spread(false);

  const Pos bmin = chunk_first_block(chunk.chunk);
  chunk.blocks.clear();
  chunk.blocks.resize(size_t(kChunkBlocks * kChunkBlocks * kChunkBlocks));
  for (int bz = 0; bz < kChunkBlocks; ++bz)
    for (int by = 0; by < kChunkBlocks; ++by)
      for (int bx = 0; bx < kChunkBlocks; ++bx) {
        auto b = std::make_unique<MapBlock>(bmin + Pos{bx, by, bz});
        b->modified = true;
        for (int z = 0; z < S; ++z)
          for (int y = 0; y < S; ++y) {
            // `vi` indexes the buffer with its overlap, `i` the chunk's dense cells and `li` this
            // block; x is fastest in all three, so they advance together.
            size_t vi = buf.area.index(block_origin(b->blockpos) + Pos{0, y, z});
            size_t i = dense(bx * S, by * S + y, bz * S + z);
            size_t li = size_t(z * S * S + y * S);
            for (int x = 0; x < S; ++x, ++vi, ++i, ++li) {
              const content_t c = cells[i];
              b->content[li] = c;
              // Day light takes the low four bits and night light the high four: day 14 and night
              // 3 give 14 + 48 = 62. Cells that block light keep the generator's param1.
              b->param1[li] = props[c].passes ? uint8_t(day.level[i] | (night.level[i] << 4)) : buf.param1[vi];
              b->param2[li] = buf.param2[vi];
            }
          }
        // Counts the finished contents, so it must follow the copy loops.
        b->summary.recount(b->content);
        chunk.blocks[prepared_block_index({bx, by, bz})] = std::move(b);
      }
  // `props` still refers to this table; moving the shared pointer hands over ownership and leaves
  // the table where it is.
  chunk.light_table = std::move(table);
  chunk.reached = blocks_reached(chunk);
  // Comes last because it reads the neighbours of each block, so all of `blocks` must be filled.
  // Without liquid kinds no cells are searched.
  if (liquid_kinds) find_liquid_cells(chunk, std::move(liquid_kinds));
}

} // namespace vk
