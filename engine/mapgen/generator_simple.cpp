/*
 * Fills a chunk from the row height alone, then passes it through the shared stages of the base
 * class. Both generators stop when begin_chunk turns the chunk down. The flat one writes stone,
 * water and air first, then runs biome layers, ores, decorations and dust in that order over the
 * same buffer.
 */
#include "engine/mapgen/generator_simple.h"

#include "engine/mapgen/biome_layers.h"

namespace vk {

namespace {

// pick sees only y, so one answer serves the whole row along x, where neighbours are one index
// apart.
template <class Pick>
void fill_chunk(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, Pick pick) {
  for (int32_t z = nmin.z; z <= nmax.z; ++z)
    for (int32_t y = nmin.y; y <= nmax.y; ++y) {
      content_t c = pick(y);
      size_t i = vm.area.index(nmin.x, y, z);
      for (int32_t x = nmin.x; x <= nmax.x; ++x, ++i) {
        vm.content[i] = c;
        vm.param1[i] = 0;
        vm.param2[i] = 0;
      }
    }
}

} // namespace

void SinglenodeGenerator::generate(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, uint64_t blockseed) {
  if (!begin_chunk(vm, nmin, nmax)) return;
  fill_chunk(vm, nmin, nmax, [](int32_t) { return CONTENT_AIR; });
}

void FlatGenerator::generate(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, uint64_t blockseed) {
  if (!begin_chunk(vm, nmin, nmax)) return;
  int32_t ground = params_.flat_ground_level, water = params_.water_level;
  fill_chunk(vm, nmin, nmax, [&](int32_t y) {
    return y <= ground ? nodes_.stone : y <= water ? nodes_.water : CONTENT_AIR;
  });
  compute_climate(nmin, nmax);
  LayerContext layers{selector_.biomes(), tables_->biomes, nodes_,
                      [this](int32_t x, int32_t z, int32_t y) { return column_biome(x, z, y); }, params_.water_level};
  // Ground already above the chunk counts from the start: with ground 8 and nmax.y -33 each column
  // begins at 41.
  std::vector<int32_t> depth_above(size_t(climate_sx_) * size_t(climate_sz_),
                                   nmax.y < ground ? ground - nmax.y : 0);
  apply_biome_layers(vm, nmin, nmax, layers, depth_above);
  run_ores(vm, nmin, nmax, blockseed);
  run_decorations(vm, nmin, nmax, blockseed);
  apply_dust(vm, nmin, nmax, layers, items_);
}

std::optional<int32_t> FlatGenerator::spawn_level(int32_t x, int32_t z) const {
  // Ground level with the water still counts as dry, because stone wins over water at that height.
  if (params_.flat_ground_level < params_.water_level) return std::nullopt;
  return params_.flat_ground_level + 1;
}

} // namespace vk
