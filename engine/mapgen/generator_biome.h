#pragma once
// The biome generator: noise terrain (two height noises blended by a
// third), 3D mountains, river valleys along the zero line of a ridge noise,
// floatlands on request, caves and caverns, the biomes' layers, dungeons and
// desert temples, ores and decorations.
#include "engine/mapgen/generator_base.h"
#include "engine/mapgen/noise.h"

namespace vk {

class BiomeGenerator : public GeneratorBase {
public:
  BiomeGenerator(Mapgen& service, const MapgenParams& params);
  void generate(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed) override;
  std::optional<int32_t> spawn_level(int32_t x, int32_t z) const override;

private:
  struct Column {
    double height;       // ground height before mountains
    double valley_blend; // 0 in a river bed, 1 away from rivers
    bool river;          // river water fills the bed up to the water level
  };
  Column column(double base, double alt, double select, double ridge) const;
  bool mountain_solid(double mountain, double mount_height, double valley_blend, int32_t y) const;
  bool floatland_solid(double noise, int32_t y) const;
  void make_terrain(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, std::vector<int32_t>* surface,
                    std::vector<int32_t>* depth_above);

  NoiseParams np_base_, np_alt_, np_select_, np_mount_height_, np_mountain_, np_ridge_, np_floatland_;
};

} // namespace vk
