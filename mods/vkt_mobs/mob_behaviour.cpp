/*
 * Plugs the punch, targeting and state routines into the mob table, so that callers reach them
 * through its slots; install_breeding fills the slots for breeding and replacing.
 */
#include "mods/vkt_mobs/mob_behaviour.h"

#include "mods/vkt_mobs/mob_punch.h"
#include "mods/vkt_mobs/mob_states.h"
#include "mods/vkt_mobs/mob_targets.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

void install_behaviour(Mobs& mobs) {
  MobBehaviour& b = mobs.behaviour;
  b.mob_punch = mob_punch;
  b.monster_attack = monster_attack;
  b.npc_attack = npc_attack;
  b.follow_flop = follow_flop;
  b.do_states = do_states;
  b.do_jump = [](Mob& mob) { do_jump(mob); };
  b.runaway_from = runaway_from;
}

} // namespace vk
