/*
 * Runs one step of a mob's attack on the object held in its `attack` reference. attack_step first
 * tests whether the attack is over, then passes positions and distance to the routine for the
 * mob's attack type. All routines share the record's `timer`: the fuse burns on it, and blows and
 * shots wait for it and set it back to 0. An explosion removes the mob, and path finding or a hook
 * may do so too, so a mob must be tested again before more work is done on it.
 */
#include "mods/vkt_mobs/mob_attack.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_blast.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_pathfinding.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr double kBlinkInterval = 0.2;
constexpr const char* kBlink = "^[brighten";
constexpr double kMaxRadius = 256;

std::string sound_of(const Mob& mob, const char* event) {
  const Json& sounds = mob.get("sounds");
  if (!sounds.is_object()) return "";
  auto it = sounds.find(event);
  return it != sounds.end() && it->is_string() ? it->get<std::string>() : "";
}

// Indexes 1 and 4 are the lower and upper y of the box; a missing or malformed box gives 0.
double box_corner(const Mob& mob, size_t i) {
  const Json& box = mob.get("collisionbox");
  return box.is_array() && box.size() == 6 && box[i].is_number() ? box[i].get<double>() : 0;
}

// The attack ends: no target, a target gone, dead, out of sight range or unseen.
bool attack_ends(Mob& mob, const ObjectPtr& target) {
  // A removed target arrives here as null, since the reference lookup already filters it out.
  if (!target || target->hp() <= 0) return true;
  if (target->is_player() && mob.mobs.invis.count(target->player_name())) return true;
  return get_distance(mob.pos(), target->pos()) > mob.number("view_range", 16);
}

// Besides the state, this clears the timers and the fuse, so that the next attack does not begin
// half burnt.
void end_attack(Mob& mob) {
  mob.set("state", "stand");
  set_velocity(mob, 0);
  set_animation(mob, "stand");
  mob.clear_ref("attack");
  mob.set("v_start", false);
  mob.set("timer", 0);
  mob.set("blinktimer", 0);
  // Only the way is dropped, and only from the mob's own record; the path in the type is shared by
  // all mobs of that type.
  if (const Json* path = mob.object.own().find("path"); path && path->is_object() && path->contains("way"))
    mob.object.own().mutable_field("path").erase("way");
}

void run_animation(Mob& mob) {
  const Json& anim = mob.get("animation");
  set_animation(mob, anim.is_object() && anim.contains("run_start") ? "run" : "walk");
}

// Closes in on the target and lights the fuse once it is both in reach and in sight. While lit,
// the mob blinks until the timer passes `explosion_timer`, then it is removed and the blast
// follows.
void explode(Mob& mob, const Vec3d& s, const Vec3d& p, double d, double dtime) {
  Api& api = mob.mobs.api;
  set_yaw(mob, yaw_toward(mob, s, p), 0);
  double r_node = std::clamp(mob.number("explosion_radius", 1), 0.0, kMaxRadius);
  // Taken before r_node may shrink near water or in a protected area, so the damage is not reduced
  // there. With radius 3 and no damage radius set it is 6 in both cases.
  const double r_dmg = mob.number("explosion_damage_radius", 2 * r_node);
  const double reach = mob.number("reach", 3);
  const bool in_reach = d <= reach;
  const bool seen = line_of_sight(mob, s, p, 2);
  if (!mob.flag("v_start") && in_reach && seen) {
    mob.set("v_start", true);
    mob.set("timer", 0);
    mob.set("blinktimer", 0);
    mob_sound(mob, sound_of(mob, "fuse"));
  } else if (mob.flag("allow_fuse_reset") && mob.flag("v_start") && (!in_reach || !seen)) {
    // Without `allow_fuse_reset` a lit fuse burns on even when the target runs away or hides.
    mob.set("v_start", false);
    mob.set("timer", 0);
    mob.set("blinktimer", 0);
    mob.set("blinkstatus", false);
    mob.object.set_texture_mod("");
  }
  const bool lit = mob.flag("v_start");
  // A lit mob stands still if told to, or when closer than 1.5; otherwise it keeps chasing while
  // the fuse burns.
  if (lit && (mob.flag("stop_to_explode") || d < 1.5)) set_velocity(mob, 0);
  else set_velocity(mob, mob.number("run_velocity", 2));
  run_animation(mob);
  if (!lit) return;

  // The step driver advances the timer too: the fuse burns at twice real time.
  mob.set("timer", mob.number("timer") + dtime);
  const double blink = mob.number("blinktimer") + dtime;
  mob.set("blinktimer", blink);
  if (blink > kBlinkInterval) {
    mob.set("blinktimer", 0);
    const bool bright = mob.flag("blinkstatus");
    mob.object.set_texture_mod(bright ? "" : kBlink);
    mob.set("blinkstatus", !bright);
  }
  if (mob.number("timer") <= mob.number("explosion_timer", 3)) return;

  const Vec3d pos = mob.pos();
  // This radius only shapes the smoke below; no node is changed here.
  if (api.world().find_node_near(round_to_node(pos), 1, {"group:water"}) || api.world().is_protected(round_to_node(pos), ""))
    r_node = 1;
  // Copied, as is the position above, because the mob is removed next and both are needed
  // afterwards.
  const Json sounds = mob.get("sounds");
  // Removed before the blast, which skips removed objects, so the mob is not punched by its own
  // explosion.
  api.objects().remove(&mob.object);
  if (std::string boom = sounds.is_object() && sounds.value("explode", Json()).is_string()
                             ? sounds["explode"].get<std::string>()
                             : "";
      !boom.empty()) {
    SoundParams params;
    params.pos = pos;
    params.max_hear_distance = sounds.value("distance", Json()).is_number() ? sounds["distance"].get<double>() : 10;
    api.effects().sound_play(SoundSpec{boom, 1.0}, params);
  }
  entity_physics(api, pos, r_dmg);
  effect(api, pos, 32, "tnt_smoke.png", EffectParams{.radius = r_node, .gravity = 1, .glow = 0});
}

void strike(Mob& mob, ObjectPtr target, const Vec3d& aim, const Vec3d& s) {
  Api& api = mob.mobs.api;
  const Json& twice = mob.get("double_melee_attack");
  // The coin is tossed only for mobs that have the second animation; half of their blows use it.
  const bool second = twice.is_boolean() && twice.get<bool>() && api.random().range(1, 2) == 1;
  set_animation(mob, second ? "punch2" : "punch");
  // The swing has been shown by now, but a blocked line of sight leaves it without sound or
  // damage.
  if (!line_of_sight(mob, aim + Vec3d{0, 0.5, 0}, s + Vec3d{0, 0.5, 0}, 1)) return;
  mob_sound(mob, sound_of(mob, "attack"));
  // A rider is struck through what it rides, which becomes the target.
  if (ObjectPtr vehicle = api.objects().attached_to(*target)) {
    target = vehicle;
    mob.set_ref("attack", target);
  }
  ToolCapabilities caps;
  caps.full_punch_interval = 1.0;
  // Limited before the cast, so a negative value deals nothing and a huge one cannot overflow the
  // int.
  caps.damage_groups["fleshy"] = int(std::clamp(mob.number("damage"), 0.0, 65535.0));
  api.objects().punch(*target, &mob.object, 1.0, &caps, std::nullopt);
}

void melee(Mob& mob, const ObjectPtr& target, const Vec3d& s, const Vec3d& p, double d, double dtime) {
  const double reach = mob.number("reach", 3);
  if (mob.flies() && d > reach) {
    // Heights are compared as whole nodes, with the target's raised by one. A mob at 4.6 and a
    // target at 7.2 give 4 against 8, so it rises; equal values leave the vertical speed alone.
    const double m = std::floor(s.y), t = std::floor(p.y + 1);
    const bool in_element = flight_check(mob);
    const double up = in_element ? mob.number("walk_velocity", 1) : 0.01;
    Vec3d v = mob.object.velocity();
    if (m < t) v.y = up;
    else if (m > t) v.y = -up;
    mob.object.set_velocity(v);
  }
  Vec3d aim = p;
  const Json& path = mob.get("path");
  // While a path is being followed the mob heads for its waypoint, not for the target; with no
  // waypoint the step ends here.
  if (mob.text("attack_type") != "dogshoot" && path.is_object() && path.value("following", false) == true) {
    auto waypoint = waypoint_step(mob, s, d);
    if (!waypoint) return;
    aim = *waypoint;
  }
  set_yaw(mob, yaw_toward(mob, s, aim), 0);
  if (d > reach) {
    if (mob.has("pathfinding")) smart_mobs(mob, s, aim, d, dtime);
    // Path finding works on the mob and may leave it removed, so nothing more is done with it
    // then.
    if (mob.gone()) return;
    if (is_at_cliff(mob)) {
      set_velocity(mob, 0);
      set_animation(mob, "stand");
    } else {
      set_velocity(mob, mob.number("run_velocity", 2));
      run_animation(mob);
    }
    return;
  }
  // In reach the route is no longer needed. Clearing these marks lets the next chase start
  // straight at the target.
  if (const Json* path_now = mob.object.own().find("path"); path_now && path_now->is_object()) {
    Json& route = mob.object.own().mutable_field("path");
    route["stuck"] = false;
    route["stuck_timer"] = 0;
    route["following"] = false;
  }
  set_velocity(mob, 0);
  // Until the timer passes 1 the mob just stands facing its target; this spaces the blows.
  if (mob.number("timer") <= 1) return;
  mob.set("timer", 0);
  // The hook replaces the whole blow, including the sight test, the sound and the punch.
  if (mob.type.hooks.custom_attack) mob.type.hooks.custom_attack(mob, aim);
  else strike(mob, target, aim, s);
}

// Both points are copies that get shifted: the aim is lowered and the origin raised by half a
// node. A target 10 away at equal height gives the direction (10, -1, 0).
void shoot(Mob& mob, Vec3d s, Vec3d p) {
  Mobs& mobs = mob.mobs;
  Api& api = mobs.api;
  p.y -= 0.5;
  s.y += 0.5;
  Vec3d v = p - s;
  set_yaw(mob, yaw_toward(mob, s, p), 0);
  set_velocity(mob, 0);
  // The roll comes last and passes 60 times in 100. A failed one leaves the timer alone, so the
  // mob tries again at its next step instead of waiting a full interval.
  if (!mob.has("shoot_interval") || mob.number("timer") <= mob.number("shoot_interval") ||
      api.random().range(1, 100) > 60)
    return;
  mob.set("timer", 0);
  set_animation(mob, "shoot");
  mob_sound(mob, sound_of(mob, "shoot_attack"));
  const std::string arrow = mob.text("arrow");
  const EntityDef* type = arrow.empty() ? nullptr : api.objects().find_type(arrow);
  const double length = v.length();
  // A target on the aim point gives no direction to fly in.
  if (!type || !(length > 0)) return;
  // The arrow starts at half the height of the collision box.
  const Vec3d start = mob.pos() + Vec3d{0, (box_corner(mob, 1) + box_corner(mob, 4)) / 2, 0};
  ObjectPtr shot = api.objects().add_entity(start, arrow);
  Entity* e = entity_of(shot);
  if (!e) return;
  const Json speed_field = e->field("velocity");
  const double speed = speed_field.is_number() ? speed_field.get<double>() : 1;
  // An arrow whose `switch` is still 0 removes itself at its first step, and the owner text keeps
  // it from hitting its shooter.
  e->set_field("switch", 1);
  e->set_field("owner_id", mob.object.identity());
  v.y += mob.number("shoot_offset");
  // The length was measured before the offset was added, so an offset also speeds up the arrow.
  // Direction (10, 0, 0) at speed 6 gives (6, 0, 0); with offset 5 it gives (6, 3, 0).
  e->set_velocity(v * (speed / length));
}

} // namespace

int dogswitch(Mob& mob, double dtime) {
  const double phase = mob.number("dogshoot_switch");
  if (phase == 0 || !(dtime > 0)) return 0;
  double count = mob.number("dogshoot_count") + dtime;
  int current = phase == 2 ? 2 : 1;
  // Passing the limit restarts the count and changes the phase at once. In phase 1 with the limit
  // at 5, a count of 4.95 and a step of 0.1 return 2.
  if ((current == 1 && count > mob.number("dogshoot_count_max", 5)) ||
      (current == 2 && count > mob.number("dogshoot_count2_max", 5))) {
    count = 0;
    current = current == 1 ? 2 : 1;
    mob.set("dogshoot_switch", current);
  }
  mob.set("dogshoot_count", count);
  return current;
}

void attack_step(Mob& mob, double dtime) {
  ObjectPtr target = mob.ref("attack");
  if (attack_ends(mob, target)) {
    end_attack(mob);
    return;
  }
  const Vec3d s = mob.pos(), p = target->pos();
  const double d = get_distance(s, p);
  const std::string kind = mob.text("attack_type");
  // A "dogshoot" mob within reach fights hand to hand whatever its phase. An unknown attack type
  // does nothing.
  if (kind == "explode") {
    explode(mob, s, p, d, dtime);
  } else if (kind == "dogfight" || (kind == "dogshoot" && dogswitch(mob, dtime) == 2) ||
             (kind == "dogshoot" && d <= mob.number("reach", 3))) {
    melee(mob, target, s, p, d, dtime);
  } else if (kind == "shoot" || kind == "dogshoot") {
    if (kind == "dogshoot") dogswitch(mob, dtime);
    shoot(mob, s, p);
  }
}

} // namespace vk
