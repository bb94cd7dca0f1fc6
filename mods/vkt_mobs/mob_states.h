#pragma once
// What a mob does from tick to tick: following whoever holds its food (or
// its owner) and flopping out of its element, the states "stand", "walk"
// and "runaway" (the attack state has its own routine), and jumping over
// what blocks it.
namespace vk {

class Mob;

void follow_flop(Mob& mob);
void do_states(Mob& mob, double dtime);
// True when the way ahead gave cause to jump, whether or not it jumped.
bool do_jump(Mob& mob);

} // namespace vk
