/*
 * Walks a grid outward from the origin and returns the first point that passes both tests, biome
 * before level, or nothing once the grid is used up.
 */
#include "mods/spawn/spawn_search.h"

#include "engine/mapgen/mapgen.h"

namespace vk {

// Runs of 1, 1, 2 and 2 moves lead from (0, 0) to (0, 64), (-64, 64), (-64, -64) and (64, -64).
void SpawnSpiral::advance() {
  static constexpr Pos directions[4] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
  pos_ = pos_ + directions[direction_] * kSpawnGridStep;
  // Run k has k / 2 + 1 moves; each run turns to the next direction.
  if (++moved_ == run_ / 2 + 1) {
    moved_ = 0;
    ++run_;
    direction_ = (direction_ + 1) % 4;
  }
}

std::optional<Vec3d> search_spawn(Mapgen& mapgen, const std::set<BiomeId>& suitable) {
  SpawnSpiral spiral;
  for (int i = 0; i < kSpawnGridSide * kSpawnGridSide; ++i, spiral.advance()) {
    const Pos p = spiral.current();
    auto biome = mapgen.biome_at(p);
    if (!biome || !suitable.count(*biome)) continue;
    if (auto level = mapgen.spawn_level(p.x, p.z)) return Vec3d{double(p.x), double(*level), double(p.z)};
  }
  return std::nullopt;
}

} // namespace vk
