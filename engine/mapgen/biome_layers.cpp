/*
 * Walks the columns of a chunk from top to bottom and swaps the generic stone and water for the
 * nodes of the biome found there. The solid depth, the water depth and whether a river lies above
 * are carried down the column and decide which layer a cell gets. A biome is kept until a height
 * bound or a new stone surface asks for it again. The dust pass looks for the highest node under
 * air, so it has to run on finished terrain.
 */
#include "engine/mapgen/biome_layers.h"

#include <algorithm>
#include <set>

#include "engine/content/registry.h"

namespace vk {

namespace {

content_t or_default(content_t biome_node, content_t fallback) {
  return biome_node == CONTENT_IGNORE ? fallback : biome_node;
}

} // namespace

void apply_biome_layers(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, const LayerContext& ctx,
                        const std::vector<int32_t>& depth_above) {
  if (ctx.defs.empty()) return;
  // Heights below which another biome may take over, highest first.
  std::set<int32_t, std::greater<>> bounds;
  for (const auto& b : ctx.defs) {
    // Bounds at nmax.y are left out because the walk starts by asking for the biome there. For
    // heights 0 to 79, a biome from 4 to 100 adds just 3.
    if (b.y_max < nmax.y && b.y_max >= nmin.y) bounds.insert(b.y_max);
    if (b.y_min - 1 < nmax.y && b.y_min - 1 >= nmin.y) bounds.insert(b.y_min - 1);
  }
  const MapgenNodes& n = ctx.nodes;
  size_t stride_y = size_t(vm.area.extent().x);
  int32_t sx = nmax.x - nmin.x + 1;
  for (int32_t z = nmin.z; z <= nmax.z; ++z)
    for (int32_t x = nmin.x; x <= nmax.x; ++x) {
      // The depth goes on from the chunk above: with depth_top 1 and depth_filler 3, a start of 2
      // makes the first two stone nodes filler and the third the biome's stone.
      int32_t depth = depth_above[size_t(z - nmin.z) * size_t(sx) + size_t(x - nmin.x)];
      bool river_above = false;
      // Nodes of water seen from the water's surface down; the sea above the
      // chunk counts too.
      int32_t water_depth = std::max(0, ctx.water_level - nmax.y);
      BiomeId id = kNoBiome;
      const ResolvedBiome* rb = nullptr;
      const BiomeDef* bd = nullptr;
      auto set_biome = [&](int32_t y) {
        // One id indexes both lists, so biomes and defs must be in the same order.
        id = ctx.biome(x, z, y);
        rb = id == kNoBiome ? nullptr : &ctx.biomes[id];
        bd = id == kNoBiome ? nullptr : &ctx.defs[id];
      };
      set_biome(nmax.y);
      auto next_bound = bounds.begin();
      size_t i = vm.area.index(x, nmax.y, z);
      for (int32_t y = nmax.y; y >= nmin.y; --y, i -= stride_y) {
        bool crossed = false;
        while (next_bound != bounds.end() && y <= *next_bound) {
          ++next_bound;
          crossed = true;
        }
        content_t& c = vm.content[i];
        // The surface picks its biome with the blend of the column.
        if (crossed || (c == n.stone && depth == 0)) set_biome(y);
        if (c == n.stone) {
          if (rb) {
            // Under a river the top and filler layers are left out: below the riverbed comes the
            // biome's stone.
            if (river_above && depth < bd->depth_riverbed) c = or_default(rb->riverbed, n.gravel);
            else if (!river_above && depth < bd->depth_top) c = or_default(rb->top, n.stone);
            else if (!river_above && depth < bd->depth_top + bd->depth_filler) c = or_default(rb->filler, n.stone);
            else c = or_default(rb->stone, n.stone);
          }
          // Counted even without a biome, so that one met further down does not start a new
          // surface inside solid ground.
          ++depth;
          water_depth = 0;
        } else if (c == n.water) {
          depth = 0;
          river_above = false;
          if (rb) c = water_depth < bd->depth_water_top ? or_default(rb->water_top, or_default(rb->water, n.water))
                                                        : or_default(rb->water, n.water);
          ++water_depth;
        } else if (c == n.river_water) {
          depth = 0;
          river_above = true;
          if (rb) c = or_default(rb->river_water, n.river_water);
          ++water_depth;
        } else if (c == CONTENT_AIR) {
          depth = 0;
          river_above = false;
          water_depth = 0;
        }
      }
    }
}

void apply_dust(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, const LayerContext& ctx,
                const ItemRegistry& items) {
  if (ctx.defs.empty()) return;
  for (int32_t z = nmin.z; z <= nmax.z; ++z)
    for (int32_t x = nmin.x; x <= nmax.x; ++x) {
      if (vm.content[vm.area.index(x, nmax.y, z)] != CONTENT_AIR) continue;
      for (int32_t y = nmax.y - 1; y >= nmin.y; --y) {
        content_t c = vm.content[vm.area.index(x, y, z)];
        if (c == CONTENT_AIR) continue;
        const ItemDef& d = items.node_def(c);
        // The first node that is not air ends the search: one that cannot be walked on, a liquid
        // or an ignored cell gets no dust and hides the ground below.
        if (!d.walkable || d.liquidtype != LiquidType::none || c == CONTENT_IGNORE) break;
        BiomeId id = ctx.biome(x, z, y + 1);
        if (id != kNoBiome && ctx.biomes[id].dust != CONTENT_IGNORE)
          vm.content[vm.area.index(x, y + 1, z)] = ctx.biomes[id].dust;
        break;
      }
    }
}

} // namespace vk
