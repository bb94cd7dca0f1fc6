#pragma once
// Chooses the biome of a place from the heat and humidity noises: among the
// biomes whose height range holds the place, the one whose heat/humidity
// point lies nearest.
#include <cstdint>
#include <vector>

#include "engine/mapgen/mapgen_registry.h"
#include "engine/mapgen/noise.h"

namespace vk {

class BiomeSelector {
public:
  BiomeSelector(const std::vector<BiomeDef>& biomes, int64_t world_seed);

  // Biome at height y for the given climate; `dither` in [0, 1) spreads a
  // biome's top over its vertical blend. kNoBiome when none holds y.
  BiomeId select(double heat, double humidity, int32_t y, double dither = 0) const;

  double heat_at(int32_t x, int32_t z) const;
  double humidity_at(int32_t x, int32_t z) const;
  BiomeId biome_at(const Pos& p) const;

  // Heat and humidity over a chunk's columns (x fastest, then z).
  void climate_map(int32_t x0, int32_t z0, int sx, int sz, std::vector<float>* heat, std::vector<float>* humidity);

  bool empty() const { return biomes_.empty(); }
  const std::vector<BiomeDef>& biomes() const { return biomes_; }

  static NoiseParams heat_params();
  static NoiseParams humidity_params();
  static NoiseParams blend_params();

private:
  std::vector<BiomeDef> biomes_;
  int64_t seed_;
  NoiseMap heat_map_, humidity_map_, heat_blend_map_, humidity_blend_map_;
};

// A per-column number in [0, 1) that does not depend on the chunk.
double column_dither(int32_t x, int32_t z, int64_t seed);

} // namespace vk
