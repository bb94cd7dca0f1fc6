#pragma once
// The engine's spawn for new and respawning players, which game code may
// override by placing the player in its new-player or respawn callbacks,
// used when `static_spawnpoint` is not set: the nearest column to (0, 0)
// (searched outward ring by ring, at most 4000 nodes out) whose spawn level
// lies above water level and less than 16 nodes over it; the player stands
// in the node above the ground.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/vec.h"

namespace vk {

using SpawnLevelFn = std::function<std::optional<int32_t>(int32_t x, int32_t z)>;

// The first matching column's standing position; nullopt when none lies within reach.
std::optional<Vec3d> search_spawn(const SpawnLevelFn& spawn_level, int32_t water_level);

// The search's answer, or (when it finds nothing) just above the water at the origin.
Vec3d engine_spawn(const SpawnLevelFn& spawn_level, int32_t water_level);

// The position a `static_spawnpoint` value names: X,Y,Z with the node it lies
// in inside the world; nullopt for anything else.
std::optional<Vec3d> parse_spawnpoint(std::string_view text);

} // namespace vk
