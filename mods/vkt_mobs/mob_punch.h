#pragma once
// What a hit does to a mob: damage from the tool's capabilities against the
// mob's armour, the weapon's wear, the hitter's exhaustion, sound, blood,
// knockback, running away, striking back and calling kin and loyal pets.
#include <optional>

#include "engine/core/vec.h"

namespace vk {

class Mob;
class ObjectRef;
struct ToolCapabilities;

// The punch operation of every mob. `hitter` may be nullptr (nobody).
void mob_punch(Mob& mob, ObjectRef* hitter, double time_from_last_punch, const ToolCapabilities* caps,
               std::optional<Vec3d> dir);

} // namespace vk
