#pragma once
// The two simple generator kinds: "singlenode" (air everywhere) and "flat"
// (stone up to the ground level under the biomes' layers, ores and
// decorations).
#include "engine/mapgen/generator_base.h"

namespace vk {

class SinglenodeGenerator : public GeneratorBase {
public:
  using GeneratorBase::GeneratorBase;
  void generate(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed) override;
};

class FlatGenerator : public GeneratorBase {
public:
  using GeneratorBase::GeneratorBase;
  void generate(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, uint64_t blockseed) override;
  std::optional<int32_t> spawn_level(int32_t x, int32_t z) const override;
};

} // namespace vk
