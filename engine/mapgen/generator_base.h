#pragma once
// What every generator kind shares: the resolved tables and alias nodes,
// the chunk's climate and biomes, the ore and decoration passes, and the
// hand-over of the chunk's notices to the chunk-generated callbacks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/map/chunk_generator.h"
#include "engine/mapgen/biome_selector.h"
#include "engine/mapgen/gen_notices.h"
#include "engine/mapgen/mapgen_nodes.h"
#include "engine/mapgen/mapgen_params.h"
#include "engine/mapgen/mapgen_registry.h"
#include "engine/mapgen/ores.h"

namespace vk {

class ItemRegistry;
class Mapgen;

// Time spent in each stage of the last chunk, in milliseconds.
struct GenTimings {
  double noise = 0, terrain = 0, caves = 0, ores = 0, decorations = 0;
};

class GeneratorBase : public ChunkGenerator {
public:
  GeneratorBase(Mapgen& service, const MapgenParams& params);
  // Hands this chunk's notices to the chunk-generated callbacks.
  std::function<void()> written_work(const Pos& node_min, const Pos& node_max, uint64_t blockseed) override;

  // The surface height a player can stand on at column (x, z), if any.
  virtual std::optional<int32_t> spawn_level(int32_t x, int32_t z) const { return std::nullopt; }
  virtual std::optional<BiomeId> biome_at(const Pos& p) const;

  const GenNotices& last_notices() const { return notices_; }
  // Stage timings of the last chunk, kept only while profiling is on.
  void set_profiling(bool on) { profiling_ = on; }
  const GenTimings& timings() const { return timings_; }
  const MapgenNodes& nodes() const { return nodes_; }

protected:
  // Climate over the chunk's columns and the biome lookup built on it.
  void compute_climate(const Pos& node_min, const Pos& node_max);
  BiomeId column_biome(int32_t x, int32_t z, int32_t y) const;
  BiomeLookup biome_lookup() const;

  void run_ores(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed);
  void run_decorations(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed);
  // Clears the notices; false (logged) when the buffer does not hold the chunk.
  bool begin_chunk(const VoxelBuffer& vm, const Pos& node_min, const Pos& node_max);

  Mapgen& service_;
  MapgenParams params_;
  const ItemRegistry& items_;
  MapgenNodes nodes_;
  std::shared_ptr<const MapgenRegistry::Resolved> tables_; // shared by the generators made together
  BiomeSelector selector_;
  GenNotices notices_;
  GenTimings timings_;
  bool profiling_ = false;

  Pos climate_min_;
  int climate_sx_ = 0, climate_sz_ = 0;
  std::vector<float> heat_, humidity_;
};

} // namespace vk
