/*
 * Runs a mob's server step: ageing, gravity, turning, pauses, then environment damage and the
 * behaviour routines. Gravity and turning happen on every step that gets past the despawn check,
 * while the rest is held to about once a second unless the mob is attacking. Many of these calls
 * can kill or remove the mob, so each is followed by a check that it still exists before the
 * record is touched again. The damage helpers answer true for a dead mob, and their callers then
 * stop at once.
 */
#include "mods/vkt_mobs/mob_step.h"

#include <cmath>

#include "engine/content/item_def.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_death.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {

constexpr double kDespawnPlayerDistance = 32;

bool player_near(Api& api, const Vec3d& p) {
  for (const auto& player : api.players().connected())
    if (get_distance(player->pos(), p) <= kDespawnPlayerDistance) return true;
  return false;
}

bool raining(const Mobs& mobs) { return mobs.weather && mobs.weather->rain.raining; }
bool outdoor(const Mobs& mobs, const Vec3d& p) { return mobs.weather && mobs.weather->is_outdoor(p); }

// Lowers health, shows the particles and runs the death check; true when the mob died.
bool hurt(Mob& mob, double amount, const Vec3d& at, const char* texture, double radius, const char* cause) {
  mob.set("health", mob.number("health") - amount);
  effect(mob.mobs.api, at, 5, texture, EffectParams{.radius = radius});
  // The death check may give no answer, which counts as alive; the second test catches a mob that
  // was removed all the same.
  return check_for_death(mob, cause).value_or(false) || mob.gone();
}

// The bottom of the adult collision box, halved for a child.
double foot_offset(const Mob& mob) {
  const Json& box = mob.has("base_colbox") ? mob.get("base_colbox") : mob.get("collisionbox");
  double bottom = box.is_array() && box.size() == 6 && box[1].is_number() ? box[1].get<double>() : 0;
  // A child's box is half size: an adult bottom of -0.5 becomes -0.25.
  return mob.is_child() ? bottom / 2 : bottom;
}

bool is_fire(const std::string& name) {
  for (const char* fire : Mobs::kFireNodes)
    if (name == fire) return true;
  return false;
}

bool suffocates_in(const ItemDef& def) {
  // Only a full, opaque cube suffocates; a node with a shaped box leaves room to breathe.
  return def.walkable && def.collision_box.type == "regular" && def.node_box.type == "regular" &&
         def.group("disable_suffocation") != 1 && def.group("opaque") == 1;
}

// Runs one behaviour routine; false when the mob is gone after it.
template <class Fn, class... Args>
bool run(const Fn& routine, Mob& mob, Args... args) {
  // An unset routine is passed over and the chain goes on. The routine's own result is ignored, so
  // a do_jump that answers false does not end the step.
  if (routine) routine(mob, args...);
  return !mob.gone();
}

} // namespace

bool deal_light_damage(Mob& mob, const Vec3d& pos, double amount) {
  const Mobs& mobs = mob.mobs;
  bool wet = raining(mobs) || (mobs.weather && mobs.weather->state == "snow");
  // Rain or snow under the open sky spares the mob; false here means it is still alive, as after
  // damage it survived.
  if (wet && outdoor(mobs, pos)) return false;
  return hurt(mob, amount, pos, "tnt_smoke.png", 2, "light");
}

void falling(Mob& mob, const Vec3d& p) {
  if (mob.flies()) return;
  const double v = mob.object.velocity().y;
  const double fall_speed = mob.number("fall_speed", -10);
  // Below the fall speed limit the pull stays on, also for a mob at rest; past it the pull is zero
  // and the speed stops growing. With a limit of -10, a speed of -4 gets -10 and a speed of -12
  // gets 0.
  if (v > 0) mob.object.set_acceleration({0, -10, 0});
  else if (v > fall_speed) mob.object.set_acceleration({0, fall_speed, 0});
  else mob.object.set_acceleration({0, 0, 0});

  const double y = mob.pos().y;
  if (node_ok(mob.mobs, p).group("water") > 0) {
    if (mob.number("floats") == 1) {
      // Pushes a floating mob upward, more weakly the faster it already rises: with a fall speed
      // of -10, rising at 2 gives 2.5, and sinking or resting gives the full 10.
      double m = std::max(1.0, v);
      mob.object.set_acceleration({0, -fall_speed / (m * m), 0});
    }
    // A swim ends no fall: the height counts again from the water.
    mob.set("old_y", y);
    return;
  }
  // While the vertical speed is not zero old_y is left alone, so it still holds the height where
  // the fall began when the mob lands.
  if (mob.number("fall_damage") != 1 || v != 0) return;
  double d = mob.number("old_y") - y;
  if (d > 5) {
    // The first five nodes are free and fractions are dropped: a fall of 8.6 costs floor(3.6),
    // which is 3 health.
    mob.set("health", mob.number("health") - std::floor(d - 5));
    effect(mob.mobs.api, p, 5, "tnt_smoke.png", EffectParams{.min_size = 1, .max_size = 2, .radius = 2});
    if (check_for_death(mob, "fall").value_or(false) || mob.gone()) return;
  }
  mob.set("old_y", y);
}

void do_env_damage(Mob& mob) {
  Mobs& mobs = mob.mobs;
  Api& api = mobs.api;
  // Counts passes of this routine rather than seconds. Once it falls below 1 the name put aside in
  // nametag2 is copied back, and only then erased.
  if (double htimer = mob.number("htimer"); htimer > 0) mob.set("htimer", htimer - 1);
  if (mob.number("htimer") < 1 && mob.has("nametag2")) {
    mob.set("nametag", mob.get("nametag2"));
    mob.object.own().erase("nametag2");
    update_tag(mob);
  }
  Vec3d q = mob.pos();
  mob.set("time_of_day", api.clock().time_of_day());
  if (!within_limits(q, 0)) {
    // The caller finds out through gone(), as this routine returns nothing.
    api.objects().remove(&mob.object);
    return;
  }
  // Unreadable light counts as dark, so it causes no light damage.
  const int light = api.world().get_light(round_to_node(q)).value_or(0);
  if (double amount = mob.number("light_damage"); amount != 0 && light > 12)
    if (deal_light_damage(mob, q, amount)) return;
  // Separate from the damage above: at light 14 in the overworld a mob with both settings is hurt
  // twice in one pass.
  if (double amount = mob.number("sunlight_damage"); amount != 0 && light >= 14 && mobs.worlds &&
                                                    mobs.worlds->y_to_layer(q.y).dimension == "overworld")
    if (deal_light_damage(mob, q, amount)) return;

  // Moves to just above the bottom of the box, so the node sampled is the one the feet are in and
  // not the floor.
  q.y += foot_offset(mob) + 0.25;
  const ItemDef& foot = node_ok(mobs, q, "air");
  // The walk routine reads this name to tell whether the mob is already in a liquid.
  mob.set("standing_in", foot.name);
  if (foot.name == "ignore") mob.object.set_velocity({0, 0, 0});
  if (raining(mobs) && outdoor(mobs, q)) {
    if (double amount = mob.number("rain_damage"); amount != 0) {
      mob.set("health", mob.number("health") - amount);
      if (check_for_death(mob, "rain").value_or(false) || mob.gone()) return;
    }
  }
  // Raises just the spot where the particles appear; the node sampled at the feet stays the one
  // that decides the damage.
  q.y += 1;
  // At most one of these branches applies. A water node ends the choice even when water_damage is
  // 0, so its damage_per_second is then not used.
  if (foot.group("water") > 0) {
    if (double amount = mob.number("water_damage"); amount != 0)
      if (hurt(mob, amount, q, "bubble.png", 1, "water")) return;
  } else if (foot.group("lava") > 0 || is_fire(foot.name)) {
    if (double amount = mob.number("lava_damage"); amount != 0)
      if (hurt(mob, amount, q, "fire_basic_flame.png", 1, "lava")) return;
  } else if (foot.damage_per_second != 0) {
    if (hurt(mob, foot.damage_per_second, q, "tnt_smoke.png", 2, "dps")) return;
  }
  if (mob.flag("suffocation") && suffocates_in(foot)) {
    mob.set("health", mob.number("health") - 2);
    if (check_for_death(mob, "suffocation").value_or(false) || mob.gone()) return;
  }
  // Runs even when nothing above did damage, so health lowered elsewhere is noticed too.
  check_for_death(mob, "");
}

void mob_step(Mob& mob, double dtime) {
  Mobs& mobs = mob.mobs;
  Api& api = mobs.api;
  const Vec3d p = mob.pos();

  // Named, owned and ridden mobs stay.
  if (mob.flag("can_despawn") && !mob.named() && !mob.ref("driver") && mob.text("owner").empty()) {
    double left = mob.number("lifetimer", 57.73) - dtime;
    mob.set("lifetimer", left);
    if (left <= 0) {
      if (player_near(api, p)) {
        // With a player within 32 nodes the mob gets 20 more seconds, and the rest of this step is
        // skipped.
        mob.set("lifetimer", 20);
        return;
      }
      api.log().action("Mob " + mob.type.name + " despawns in mob_step at " + pos_to_string(p));
      api.objects().remove(&mob.object);
      return;
    }
  }
  for (const char* cooloff : {"jump_sound_cooloff", "opinion_sound_cooloff"})
    if (double left = mob.number(cooloff); left > 0) mob.set(cooloff, left - dtime);

  // Comes before the pause check, so a paused mob still falls and turns.
  falling(mob, p);
  if (mob.gone()) return;
  turn_step(mob);
  if (double pause = mob.number("pause_timer"); pause > 0) {
    mob.set("pause_timer", pause - dtime);
    return;
  }
  // The type's own hook ends the step by answering false.
  if (mob.type.hooks.do_custom && !mob.type.hooks.do_custom(mob, dtime)) return;
  if (mob.gone()) return;

  const bool attacking = mob.text("state") == "attack";
  double timer = mob.number("timer") + dtime;
  // A calm mob gathers time until a full second has passed and then starts from zero; an attacking
  // one goes on at every step while its timer keeps counting.
  if (!attacking) {
    if (timer < 1) {
      mob.set("timer", timer);
      return;
    }
    timer = 0;
  }
  if (timer > 100) timer = 1;
  mob.set("timer", timer);

  if (api.random().range(1, 100) == 1) {
    const Json& sounds = mob.get("sounds");
    if (sounds.is_object() && sounds.value("random", Json()).is_string())
      mob_sound(mob, sounds["random"].get<std::string>(), true);
  }

  double env_timer = mob.number("env_damage_timer") + dtime;
  // A calm mob gets here about once a second and is checked each time. An attacking one arrives
  // every step, so its own timer spaces the checks to just over a second, which keeps damage from
  // being dealt on each step.
  if (!attacking || env_timer > 1) {
    env_timer = 0;
    mob.set("env_damage_timer", env_timer);
    do_env_damage(mob);
    if (mob.gone()) return;
    if (!run(mobs.behaviour.replace, mob, p)) return;
  } else {
    mob.set("env_damage_timer", env_timer);
  }
  // A dying mob no longer fights, flees or follows.
  if (mob.text("state") == "die") return;
  const MobBehaviour& b = mobs.behaviour;
  // The chain stops at the first routine that leaves the mob gone. The order matters: follow_flop
  // can change the state that do_states then reads, and do_jump works with the velocity those two
  // have set.
  run(b.monster_attack, mob) && run(b.npc_attack, mob) && run(b.breed, mob) && run(b.follow_flop, mob) &&
      run(b.do_states, mob, dtime) && run(b.do_jump, mob) && run(b.runaway_from, mob);
}

} // namespace vk
