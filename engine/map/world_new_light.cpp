// Light of blocks that have just joined the map (a generated chunk, an air
// block): their passing cells start dark, so light only needs to grow. Sun
// runs straight down the columns inside each block; one spread then starts
// from the cells that can brighten a neighbour: the edges of the sunlit
// columns, the sources, and the lit faces of the loaded blocks around.
#include <algorithm>
#include <unordered_set>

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
    std::vector<std::pair<Pos, Cell>> seeds;
    for (MapBlock* b : blocks) {
      const Pos o = block_origin(b->blockpos);
      auto seed = [&](uint16_t i) { seeds.emplace_back(o + local_pos(i), Cell{b, i}); };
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
        const Pos no = block_origin(n->blockpos);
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
            if (bank.level(c, bank.props(c)) > 1) seeds.emplace_back(no + local_pos(c.index), c);
          }
      }
    }
    spread_light(seeds, day);
  }
}

} // namespace vk
