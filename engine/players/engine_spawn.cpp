#include "engine/players/engine_spawn.h"

#include <cstdlib>

#include "engine/map/map_block.h"

namespace vk {

namespace {

constexpr int32_t kSearchReach = 4000; // nodes from the origin
constexpr int32_t kRingStep = 16;      // nodes between the rings and between the columns of a ring
constexpr int32_t kHighest = 16;       // a spawn level must lie below this many nodes over the water

} // namespace

std::optional<Vec3d> search_spawn(const SpawnLevelFn& spawn_level, int32_t water_level) {
  for (int32_t r = 0; r <= kSearchReach; r += kRingStep)
    for (int32_t z = -r; z <= r; z += kRingStep)
      for (int32_t x = -r; x <= r; x += kRingStep) {
        if (std::abs(x) != r && std::abs(z) != r) continue; // inside the ring: tried already
        auto level = spawn_level(x, z);
        if (level && *level > water_level && *level < water_level + kHighest) return Vec3d{double(x), double(*level), double(z)};
      }
  return std::nullopt;
}

std::optional<Vec3d> parse_spawnpoint(std::string_view text) {
  auto v = parse_vec(text);
  if (!v || !inside_world(*v)) return std::nullopt;
  return v;
}

Vec3d engine_spawn(const SpawnLevelFn& spawn_level, int32_t water_level) {
  if (auto found = search_spawn(spawn_level, water_level)) return *found;
  return Vec3d{0, double(water_level + 1), 0};
}

} // namespace vk
