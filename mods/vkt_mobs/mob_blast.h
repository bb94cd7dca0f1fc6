#pragma once
// Mob explosions: the blast damage that punches every object around a
// point, and the explosion with its sound and smoke. None changes a node.
#include "engine/core/serialize.h"
#include "engine/core/vec.h"

namespace vk {

class Api;

// Punches every object within 2 x radius of pos (players too, each as its
// own puncher) with fleshy floor((4 / max(1, distance)) x 2 x radius).
void entity_physics(Api& api, const Vec3d& pos, double radius);
// The `explode` sound of `sounds` (a record's sound table; "tnt_explode"
// when it has none), heard up to its `distance` (32 when absent), the blast
// damage and a burst of smoke.
void safe_boom(Api& api, const Json& sounds, const Vec3d& pos, double radius);

} // namespace vk
