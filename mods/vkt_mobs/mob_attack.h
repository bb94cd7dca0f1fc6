#pragma once
// The attack state: the end test, then the mob's attack kind: "explode"
// (fuse, blink, blast), "dogfight" (the melee chase, with path finding),
// "shoot" (mob arrows) or "dogshoot" (melee and shooting by turns).
namespace vk {

class Mob;

// One step of the attack state; dtime is the step's elapsed time.
void attack_step(Mob& mob, double dtime);
// The phase of a "dogshoot" mob, advanced by dtime: 1 shooting, 2 melee;
// 0 (nothing counted) without a switch or without time.
int dogswitch(Mob& mob, double dtime);

} // namespace vk
