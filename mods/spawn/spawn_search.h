#pragma once
// The spawn search: a square spiral of 128 x 128 points 64 nodes apart at
// y = 8 from the origin, taking the first point whose biome is suitable and
// whose column has a spawn level. It asks the map generator's noise only,
// so it loads and generates nothing.
#include <optional>
#include <set>

#include "engine/core/vec.h"
#include "engine/mapgen/mapgen_registry.h"

namespace vk {

class Mapgen;

inline constexpr int kSpawnGridStep = 64;
inline constexpr int kSpawnGridSide = 128;
inline constexpr int kSpawnSearchY = 8;

// The spiral's points as (x, z), in search order.
class SpawnSpiral {
public:
  Pos current() const { return pos_; }
  void advance();

private:
  Pos pos_{0, kSpawnSearchY, 0};
  int direction_ = 0; // +z, -x, -z, +x
  int run_ = 0;       // the run being walked, from 0
  int moved_ = 0;     // moves made in this run
};

std::optional<Vec3d> search_spawn(Mapgen& mapgen, const std::set<BiomeId>& suitable);

} // namespace vk
