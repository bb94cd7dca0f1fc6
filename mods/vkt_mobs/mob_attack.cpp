#include "mods/vkt_mobs/mob_attack.h"

#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// The attack ends: no target, a target gone, dead, out of sight range or unseen.
bool attack_ends(Mob& mob, const ObjectPtr& target) {
  if (!target || target->hp() <= 0) return true;
  if (target->is_player() && mob.mobs.invis.count(target->player_name())) return true;
  return get_distance(mob.pos(), target->pos()) > mob.number("view_range", 16);
}

void end_attack(Mob& mob) {
  mob.set("state", "stand");
  set_velocity(mob, 0);
  set_animation(mob, "stand");
  mob.clear_ref("attack");
  mob.set("v_start", false);
  mob.set("timer", 0);
  mob.set("blinktimer", 0);
  Json path = mob.get("path");
  if (path.is_object()) {
    path.erase("way");
    mob.set("path", path);
  }
}

} // namespace

void attack_step(Mob& mob, double dtime) {
  ObjectPtr target = mob.ref("attack");
  if (attack_ends(mob, target)) {
    end_attack(mob);
    return;
  }
  (void)dtime;
}

} // namespace vk
