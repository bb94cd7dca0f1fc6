#pragma once
// The attack state: the end test, then the attack kind of the mob.
namespace vk {

class Mob;

// One step of the attack state; dtime is the step's elapsed time.
void attack_step(Mob& mob, double dtime);

} // namespace vk
