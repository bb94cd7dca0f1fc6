// Light of blocks that have just joined the map (a generated chunk, an air
// block): their passing cells start dark, so light only needs to grow. Sun
// runs straight down the columns inside each block; one spread then starts
// from the cells that can brighten a neighbour: the edges of the sunlit
// columns, the sources, and the lit faces of the loaded blocks around.
#include <algorithm>
#include <unordered_set>

#include "engine/map/chunk_prepare.h"
#include "engine/map/world.h"

namespace vk {

namespace {

constexpr int S = MAP_BLOCKSIZE;

uint16_t cell_index(int x, int y, int z) { return uint16_t(z * S * S + y * S + x); }

const Pos kFaces[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

} // namespace

void World::light_new_blocks(std::vector<MapBlock*> blocks) {
  refresh_light_props();
  // Top down, so that a column's sun arrives from the block above first.
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const MapBlock* a, const MapBlock* b) { return a->blockpos.y > b->blockpos.y; });
  std::unordered_set<Pos, PosHasher> fresh;
  for (const MapBlock* b : blocks) fresh.insert(b->blockpos);
  auto loaded_neighbour = [&](const MapBlock& b, const Pos& dir) -> MapBlock* {
    Pos np = b.blockpos + dir;
    if (fresh.count(np) || !inside_world(block_origin(np))) return nullptr;
    return loaded_block(np);
  };

  for (bool day : {true, false}) {
    LightBank bank(light_props_, day);
    std::vector<Cell> seeds;
    for (MapBlock* b : blocks) {
      const Pos o = block_origin(b->blockpos);
      auto seed = [&](uint16_t i) { seeds.push_back(Cell{b, i}); };
      if (day) {
        // Sun straight down: from the open sky above an unloaded block, or
        // from full sun in the bottom of the block above.
        MapBlock* above = inside_world(o + Pos{0, S, 0}) ? loaded_block(b->blockpos + Pos{0, 1, 0}) : nullptr;
        bool below_fresh = fresh.count(b->blockpos - Pos{0, 1, 0}) != 0;
        for (int z = 0; z < S; ++z)
          for (int x = 0; x < S; ++x) {
            Cell top{above, cell_index(x, 0, z)};
            bool sun = !above || bank.level(top, bank.props(top)) == LIGHT_SUN;
            for (int y = S - 1; y >= 0 && sun; --y) {
              Cell c{b, cell_index(x, y, z)};
              const LightProps& lp = bank.props(c);
              if (!lp.passes) break;
              if (!lp.sun) { // the sky's light goes on dimmed from here
                bank.set(c, LIGHT_SUN - 1);
                seed(c.index);
                break;
              }
              bank.set(c, LIGHT_SUN);
              if (y == 0 && !below_fresh) seed(c.index);
            }
          }
        // Sunlit cells beside darker ones light them sideways.
        for (int z = 0; z < S; ++z)
          for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
              Cell c{b, cell_index(x, y, z)};
              const LightProps& lp = bank.props(c);
              if (!lp.passes || !lp.sun || bank.level(c, lp) != LIGHT_SUN) continue;
              bool edge = x == 0 || z == 0 || x == S - 1 || z == S - 1;
              auto darker = [&](int nx, int nz) {
                Cell n{b, cell_index(nx, y, nz)};
                const LightProps& np = bank.props(n);
                return np.passes && bank.level(n, np) < LIGHT_SUN - 1;
              };
              if (edge || darker(x + 1, z) || darker(x - 1, z) || darker(x, z + 1) || darker(x, z - 1)) seed(c.index);
            }
      }
      // Sources inside the block.
      for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
        Cell c{b, uint16_t(i)};
        const LightProps& lp = bank.props(c);
        if (lp.source == 0) continue;
        if (lp.passes && bank.level(c, lp) < lp.source) bank.set(c, lp.source);
        seed(uint16_t(i));
      }
      // Light coming in through the faces from loaded blocks around.
      for (int f = 0; f < 6; ++f) {
        MapBlock* n = loaded_neighbour(*b, kFaces[f]);
        if (!n) continue;
        const int axis = f < 2 ? 1 : f < 4 ? 0 : 2;
        const int other1 = axis == 0 ? 1 : 0, other2 = axis == 2 ? 1 : 2;
        for (int u = 0; u < S; ++u)
          for (int v = 0; v < S; ++v) {
            // The neighbour's layer touching this block.
            int at[3];
            at[axis] = (f & 1) ? S - 1 : 0;
            at[other1] = u;
            at[other2] = v;
            Cell c{n, cell_index(at[0], at[1], at[2])};
            if (bank.level(c, bank.props(c)) > 1) seeds.push_back(c);
          }
      }
    }
    spread_light(seeds, day);
  }
}

void World::light_prepared_chunk(const Pos& chunk, const std::vector<MapBlock*>& fresh) {
  refresh_light_props();
  const Pos bmin = chunk_first_block(chunk);
  const Pos bmax = bmin + Pos{kChunkBlocks - 1, kChunkBlocks - 1, kChunkBlocks - 1};
  // Across the chunk's faces, each lit side may brighten the other.
  auto inside = [&](const Pos& bp) {
    return bp.x >= bmin.x && bp.y >= bmin.y && bp.z >= bmin.z && bp.x <= bmax.x && bp.y <= bmax.y && bp.z <= bmax.z;
  };
  for (bool by_day : {true, false}) {
    const LightBank bank(light_props_, by_day);
    std::vector<Cell> seeds;
    for (MapBlock* b : fresh)
      for (int f = 0; f < 6; ++f) {
        const Pos np = b->blockpos + kFaces[f];
        if (inside(np) || !inside_world(block_origin(np))) continue;
        MapBlock* n = loaded_block(np);
        if (!n) continue;
        const int axis = f < 2 ? 1 : f < 4 ? 0 : 2;
        const int other1 = axis == 0 ? 1 : 0, other2 = axis == 2 ? 1 : 2;
        for (int u = 0; u < S; ++u)
          for (int v = 0; v < S; ++v) {
            int own[3], their[3];
            own[axis] = (f & 1) ? 0 : S - 1;
            their[axis] = (f & 1) ? S - 1 : 0;
            own[other1] = their[other1] = u;
            own[other2] = their[other2] = v;
            const Cell a{b, cell_index(own[0], own[1], own[2])}, c{n, cell_index(their[0], their[1], their[2])};
            const LightProps &ap = bank.props(a), &cp = bank.props(c);
            const int la = bank.level(a, ap), lc = bank.level(c, cp);
            // What each side's light gives the other (the sun goes down undimmed).
            auto gives = [&](int from, const LightProps& to, bool downward) {
              return by_day && downward && from == LIGHT_SUN && to.sun ? LIGHT_SUN : from - 1;
            };
            if (la > 1 && cp.passes && gives(la, cp, f == 1) > lc) seeds.push_back(a);
            if (lc > 1 && ap.passes && gives(lc, ap, f == 0) > la) seeds.push_back(c);
          }
      }
    spread_light(seeds, by_day);
  }
  // The worker lit the chunk under open sky: right where nothing is loaded
  // above it. Under loaded blocks, the sun the chunk's top row holds beyond
  // what comes down from them is taken away, as after any change: only the
  // columns they shade are lit again.
  const LightBank day(light_props_, true);
  std::vector<LightChange> shaded;
  for (MapBlock* b : fresh) {
    if (b->blockpos.y != bmax.y) continue;
    const Pos up = b->blockpos + Pos{0, 1, 0};
    MapBlock* above = inside_world(block_origin(up)) ? loaded_block(up) : nullptr;
    if (!above) continue;
    for (int z = 0; z < S; ++z)
      for (int x = 0; x < S; ++x) {
        const Cell c{b, cell_index(x, S - 1, z)}, top{above, cell_index(x, 0, z)};
        if (day.lit_beyond_above(c, top)) shaded.push_back(light_before(block_origin(b->blockpos) + local_pos(c.index)));
      }
  }
  if (!shaded.empty()) update_light(shaded, true);
}

} // namespace vk
