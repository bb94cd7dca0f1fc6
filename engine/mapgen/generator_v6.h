#pragma once
// The "v6" kind: rolling noise terrain without game biomes. Its own regions
// (plain, desert, jungle, tundra) choose the surface from the map generator
// aliases, and it grows its own apple, jungle and pine trees and jungle
// grass from the flora aliases; the game's ores and decorations follow.
#include "engine/mapgen/generator_base.h"
#include "engine/mapgen/noise.h"

namespace vk {

class V6Generator : public GeneratorBase {
public:
  V6Generator(Mapgen& service, const MapgenParams& params);
  void generate(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed) override;
  std::optional<int32_t> spawn_level(int32_t x, int32_t z) const override;

  enum class Region { plain, desert, jungle, tundra };
  Region region_at(int32_t x, int32_t z) const;

private:
  double height_at(double base, double higher, double steep) const;
  void grow_trees(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, const std::vector<int32_t>& surface,
                  uint64_t blockseed);

  NoiseParams np_base_, np_higher_, np_steep_, np_heat_, np_humidity_, np_trees_, np_beach_;
};

} // namespace vk
