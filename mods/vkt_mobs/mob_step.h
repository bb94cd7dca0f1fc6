#pragma once
// The step driver of every mob: bookkeeping each step, and about once a
// second (every step while attacking) a behaviour tick with the environment
// pass at most once a second; gravity, floating and fall damage.
#include "engine/core/vec.h"

namespace vk {

class Mob;

void mob_step(Mob& mob, double dtime);
void do_env_damage(Mob& mob);
void falling(Mob& mob, const Vec3d& pos);
// One dose of light or sunlight damage; true when it killed the mob.
bool deal_light_damage(Mob& mob, const Vec3d& pos, double amount);

} // namespace vk
