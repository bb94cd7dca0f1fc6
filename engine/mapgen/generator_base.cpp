/*
 * Supplies the steps that a concrete generator strings together for one chunk. begin_chunk comes
 * first because it empties the notices; compute_climate should precede the ore and decoration
 * passes, whose biome lookup reads the cached heat and humidity; written_work comes last because
 * it moves the notices out.
 */
#include "engine/mapgen/generator_base.h"

#include "engine/core/log.h"
#include "engine/mapgen/decorations.h"
#include "engine/mapgen/mapgen.h"
#include "engine/mapgen/stage_timer.h"

namespace vk {

GeneratorBase::GeneratorBase(Mapgen& service, const MapgenParams& params)
    : service_(service), params_(params), items_(service.items()),
      nodes_(resolve_mapgen_nodes(service.items(), &service.log())),
      tables_(service.resolved_tables()), selector_(service.registry.biomes(), params.seed) {}

// Call it once per chunk, after generation: notices_ is moved into the callback, and the callback
// moves it on when run, so it too is good for one call. The callback keeps a pointer to the
// service, not to this generator, so only the service must outlive it.
std::function<void()> GeneratorBase::written_work(const Pos& node_min, const Pos& node_max, uint64_t blockseed) {
  return [service = &service_, node_min, node_max, blockseed, notices = std::move(notices_)]() mutable {
    service->run_generated(node_min, node_max, blockseed, std::move(notices));
  };
}

bool GeneratorBase::begin_chunk(const VoxelBuffer& vm, const Pos& node_min, const Pos& node_max) {
  // Cleared before the test, so a refused chunk does not keep the notices of the one before.
  notices_.clear();
  if (vm.area.contains(node_min) && vm.area.contains(node_max) && vm.content.size() == vm.area.volume() &&
      vm.param1.size() == vm.content.size() && vm.param2.size() == vm.content.size())
    return true;
  service_.log().error("Map generator: the buffer does not hold the chunk " + pos_to_string(node_min) + " - " +
                       pos_to_string(node_max));
  return false;
}

// Samples the noises at the point itself and leaves the chunk cache alone, so it works for any
// position.
std::optional<BiomeId> GeneratorBase::biome_at(const Pos& p) const {
  if (selector_.empty()) return std::nullopt;
  BiomeId b = selector_.biome_at(p);
  if (b == kNoBiome) return std::nullopt;
  return b;
}

void GeneratorBase::compute_climate(const Pos& node_min, const Pos& node_max) {
  climate_min_ = node_min;
  climate_sx_ = node_max.x - node_min.x + 1;
  climate_sz_ = node_max.z - node_min.z + 1;
  if (selector_.empty()) return;
  selector_.climate_map(node_min.x, node_min.z, climate_sx_, climate_sz_, &heat_, &humidity_);
}

BiomeId GeneratorBase::column_biome(int32_t x, int32_t z, int32_t y) const {
  if (selector_.empty()) return kNoBiome;
  int32_t ix = x - climate_min_.x, iz = z - climate_min_.z;
  // Columns outside the cached chunk are sampled directly, which costs more but needs no cache.
  if (ix < 0 || iz < 0 || ix >= climate_sx_ || iz >= climate_sz_) return selector_.biome_at({x, y, z});
  // With a width of 80, the column 2 along x and 1 along z from the corner is entry 82.
  size_t i = size_t(iz) * size_t(climate_sx_) + size_t(ix);
  return selector_.select(heat_[i], humidity_[i], y, column_dither(x, z, params_.seed));
}

// The function captures this generator and reads the climate cache when called, so it must not be
// kept beyond the generator's life.
BiomeLookup GeneratorBase::biome_lookup() const {
  return [this](const Pos& p) { return column_biome(p.x, p.z, p.y); };
}

void GeneratorBase::run_ores(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed) {
  StageTimer t(profiling_);
  place_ores(vm, tables_->ores, OreArea{node_min, node_max, blockseed, params_.seed}, biome_lookup());
  timings_.ores = t.lap();
}

void GeneratorBase::run_decorations(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed) {
  StageTimer t(profiling_);
  // Measured here, after whatever passes already ran, so that decorations stand on the ground as
  // carved.
  auto ground = ground_heights(vm, node_min, node_max, items_);
  place_decorations(vm, tables_->decorations, DecorationArea{node_min, node_max, blockseed, params_.seed}, ground,
                    biome_lookup(), items_, notices_);
  timings_.decorations = t.lap();
}

} // namespace vk
