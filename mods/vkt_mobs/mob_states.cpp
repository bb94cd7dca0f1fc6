/*
 * Moves a mob through its everyday behaviour: standing, walking, running away, following, flopping
 * and jumping. The state is kept as text in the mob's record, and do_states runs the routine that
 * matches it; the routines write the next state back there. Following is kept apart from the
 * state, in a reference that follow_flop picks, verifies and lets go of. The facing_fence flag
 * links jumping with the rest: do_jump raises it at a barrier, and it keeps a standing mob from
 * setting off and brings a walking one to a halt.
 */
#include "mods/vkt_mobs/mob_states.h"

#include <cmath>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_attack.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_targets.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr double kLookAroundRadius = 3;
constexpr int kHazardRadius = 1;
constexpr int kLandRadius = 5;
constexpr double kJumpPushDelay = 0.3;
constexpr const char* kNeverJumped = "vkt_core:snow";

int percent(Api& api) { return api.random().range(1, 100); }

// Walks ahead: "fly" when it flies in its element and has that animation.
void walk_on(Mob& mob) {
  set_velocity(mob, mob.number("walk_velocity", 1));
  const Json& anim = mob.get("animation");
  const bool fly_anim = anim.is_object() && anim.contains("fly_start") && anim.contains("fly_end");
  set_animation(mob, fly_anim && flight_check(mob) ? "fly" : "walk");
}

void stand_still(Mob& mob) {
  set_velocity(mob, 0);
  mob.set("state", "stand");
  set_animation(mob, "stand");
}

void stand(Mob& mob) {
  Api& api = mob.mobs.api;
  const Vec3d s = mob.pos();
  double yaw = mob.object.yaw();
  // Of six connected...
  if (api.random().range(1, 4) == 1) {
    ObjectPtr near;
    // Takes the first player the search returns, not the nearest one.
    for (const ObjectPtr& o : api.objects().objects_in_radius(s, kLookAroundRadius))
      if (o->is_player()) {
        near = o;
        break;
      }
    yaw = near ? yaw_toward(mob, s, near->pos()) : yaw + random_turn(api);
    set_yaw(mob, yaw, 8);
  }
  set_velocity(mob, 0);
  set_animation(mob, "stand");
  // An npc told to stand may still turn its head, but never goes over to walking.
  if (mob.text("type") == "npc" && mob.text("order") == "stand") return;
  const double walk_chance = mob.number("walk_chance", 50);
  // A walk_chance of 0 keeps the mob standing for good as far as this routine goes.
  if (walk_chance != 0 && !mob.flag("facing_fence") && percent(api) <= walk_chance && !is_at_cliff(mob)) {
    set_velocity(mob, mob.number("walk_velocity", 1));
    mob.set("state", "walk");
    set_animation(mob, "walk");
  }
}

// Names just the liquids that hurt this mob; with none, the caller skips the node search.
std::vector<std::string> hazards(const Mob& mob) {
  const bool water = mob.number("water_damage") > 0, lava = mob.number("lava_damage") > 0;
  if (water && lava) return {"group:water", "group:lava"};
  if (water) return {"group:water"};
  if (lava) return {"group:lava"};
  return {};
}

void walk(Mob& mob) {
  Mobs& mobs = mob.mobs;
  Api& api = mobs.api;
  const Vec3d s = mob.pos();
  double yaw = mob.object.yaw();
  std::optional<Pos> hazard;
  if (auto names = hazards(mob); !names.empty()) hazard = api.world().find_node_near(round_to_node(s), kHazardRadius, names);
  if (hazard) {
    // The name comes from the last environment check, which records the node at the mob's feet; an
    // unknown name gives null.
    const ItemDef* standing = api.items().find(mob.text("standing_in"));
    // A mob already in a liquid heads for land within 5 nodes, or turns at random if there is
    // none. One that merely has the hazard beside it turns its back on it.
    if (standing && (standing->group("lava") > 0 || standing->group("water") > 0)) {
      static const std::vector<std::string> land = {"group:soil", "group:stone", "group:sand", "vkt_core:ice",
                                                    "vkt_core:snowblock"};
      if (auto shore = api.world().find_node_near(round_to_node(s), kLandRadius, land)) {
        yaw = yaw_toward(mob, s, Vec3d(*shore));
        set_yaw(mob, yaw, 6);
        do_jump(mob);
        set_velocity(mob, mob.number("walk_velocity", 1));
      } else {
        yaw += random_turn(api);
      }
    } else {
      yaw = yaw_away(mob, s, Vec3d(*hazard));
    }
    set_yaw(mob, yaw, 8);
  } else if (percent(api) <= 30) {
    set_yaw(mob, yaw + random_turn(api), 8);
  }
  // The roll makes a walker pause about three times in ten even on open ground, which gives stand
  // its turn.
  if (mob.flag("facing_fence") || is_at_cliff(mob) || percent(api) <= 30) stand_still(mob);
  else walk_on(mob);
}

void run_away(Mob& mob) {
  const double ticks = mob.number("runaway_timer") + 1;
  mob.set("runaway_timer", ticks);
  // Counts calls, not seconds: the mob runs on calls 1 to 5 and stops on the sixth, or sooner at a
  // cliff. The counter is cleared so that the next flight has its full length.
  if (ticks > 5 || is_at_cliff(mob)) {
    mob.set("runaway_timer", 0);
    stand_still(mob);
    return;
  }
  set_velocity(mob, mob.number("run_velocity", 2));
  set_animation(mob, "walk");
}

// The position of whom the mob follows: a player, or a followed mob's object.
void follow(Mob& mob, const ObjectPtr& followed) {
  const Vec3d s = mob.pos(), p = followed->pos();
  const double d = get_distance(s, p);
  set_yaw(mob, yaw_toward(mob, s, p), 6);
  // Within reach the mob stops instead of pushing into whom it follows; one ordered to stand only
  // turns to face them.
  if (d > mob.number("reach", 3) && mob.text("order") != "stand") {
    set_velocity(mob, mob.number("walk_velocity", 1));
    // A mob that never walks still closes in on whom it follows, unanimated.
    if (mob.number("walk_chance", 50) != 0) set_animation(mob, "walk");
  } else {
    set_velocity(mob, 0);
    set_animation(mob, "stand");
  }
}

} // namespace

// Works in order: pick a player to follow, check that the choice still holds, walk after it, and
// only when nobody is followed look at whether a flyer is out of its element.
void follow_flop(Mob& mob) {
  Api& api = mob.mobs.api;
  const std::string state = mob.text("state");
  const Json& food = mob.get("follow");
  // Anything but an empty string counts as wanting food here, so a list does too.
  const bool wants = !(food.is_string() && food.get_ref<const std::string&>().empty()) || mob.text("order") == "follow";
  const double range = mob.number("view_range", 16);
  if (wants && !mob.ref("following") && state != "attack" && state != "runaway") {
    // What the player holds is not looked at in this loop; the check just below drops a player
    // without the right food in the same call.
    for (const auto& player : api.players().connected())
      if (get_distance(player->pos(), mob.pos()) < range && !mob.mobs.invis.count(player->player_name())) {
        mob.set_ref("following", player);
        break;
      }
  }
  if (ObjectPtr followed = mob.ref("following"); followed && followed->is_player()) {
    const std::string owner = mob.text("owner");
    // An npc ordered to follow goes by its owner's name and needs no food held out.
    if (mob.text("type") == "npc" && mob.text("order") == "follow" && state != "attack" && !owner.empty()) {
      if (followed->player_name() != owner) mob.clear_ref("following");
    } else if (!follow_holding(mob, followed.get())) {
      mob.clear_ref("following");
    }
  }
  // A followed object that was removed reads as gone: it is let go.
  if (ObjectPtr followed = mob.ref("following")) {
    // Following ends the call, so the flop test is not reached while someone in range is followed.
    if (get_distance(mob.pos(), followed->pos()) <= range) {
      follow(mob, followed);
      return;
    }
    mob.clear_ref("following");
  }
  if (!mob.flies()) return;
  if (!flight_check(mob)) {
    // No routine in do_states matches "flop", so the mob just sinks until it is back in its
    // element and is set to stand.
    mob.set("state", "flop");
    mob.object.set_velocity({0, -5, 0});
    set_animation(mob, "stand");
  } else if (mob.text("state") == "flop") {
    mob.set("state", "stand");
  }
}

void do_states(Mob& mob, double dtime) {
  // The state is copied once, so a change made by a routine takes effect at the next call, not in
  // this one.
  const std::string state = mob.text("state");
  if (state == "stand") stand(mob);
  else if (state == "walk") walk(mob);
  else if (state == "runaway") run_away(mob);
  else if (state == "attack") attack_step(mob, dtime);
}

bool do_jump(Mob& mob) {
  if (!mob.flag("jump") || mob.number("jump_height", 4) == 0 || mob.flies() ||
      (mob.is_child() && mob.text("type") != "monster") || mob.text("order") == "stand")
    return false;
  // Cleared on each attempt that gets this far and raised again below if a barrier is still ahead.
  mob.set("facing_fence", false);
  const Vec3d v = mob.object.velocity();
  // A mob that is moving along and also up or down is already in the air and must not jump again.
  if (mob.text("state") != "stand" && get_velocity(mob) > 0.5 && v.y != 0) return false;

  const double yaw = mob.object.yaw();
  const Json& box = mob.get("collisionbox");
  auto corner = [&box](size_t i) { return box.is_array() && box.size() == 6 && box[i].is_number() ? box[i].get<double>() : 0.0; };
  // Looks 0.2 under the bottom of the box for ground to jump from: with a bottom of -0.5 that is
  // 0.7 below the position.
  const Vec3d probe = mob.pos() + Vec3d{0, corner(1) - 0.2, 0};
  if (!node_ok(mob.mobs, probe).walkable) return false;
  const double ahead_by = corner(3) + 0.5;
  // The point lies half a node past the box's edge in the facing direction and 0.3 above its
  // bottom. With an edge at 0.4 and yaw 0 it is 0.9 ahead along z.
  const ItemDef& ahead = node_ok(mob.mobs, probe + Vec3d{-std::sin(yaw) * ahead_by, 0.5, std::cos(yaw) * ahead_by});
  if (ahead.name == kNeverJumped) return false;
  // A mob with walk_chance 0 passes with nothing in its way, so it can get about by hopping.
  if (mob.number("walk_chance", 50) != 0 && !ahead.walkable) return false;

  const std::string& name = ahead.name;
  const bool barrier = name.find("fence") != std::string::npos || name.find("wall") != std::string::npos;
  if (!barrier) {
    mob.object.set_velocity({v.x, mob.number("jump_height", 4), v.z});
    set_animation(mob, "jump");
    Api& api = mob.mobs.api;
    // The push comes 0.3 s later, when the mob may be gone, so the callback holds a weak pointer
    // and checks again. It pushes along the velocity from before the jump.
    std::weak_ptr<ObjectRef> jumper = mob.object.weak_from_this();
    api.server().after(kJumpPushDelay, [jumper, v] {
      if (ObjectPtr o = jumper.lock(); o && !o->removed()) o->set_acceleration({v.x * 2, 0, v.z * 2});
    });
    if (mob.number("jump_sound_cooloff") <= 0) {
      const Json& sounds = mob.get("sounds");
      if (sounds.is_object() && sounds.value("jump", Json()).is_string())
        mob_sound(mob, sounds["jump"].get<std::string>());
      mob.set("jump_sound_cooloff", 0.5);
    }
  } else {
    mob.set("facing_fence", true);
  }
  // Counts calls with movement on both axes, barriers included. The fourth turns the mob by 1.35
  // radians, about 77 degrees, to get it away from a spot it keeps jumping at.
  if (v.x != 0 && v.z != 0) {
    const double count = mob.number("jump_count") + 1;
    mob.set("jump_count", count);
    if (count >= 4) {
      set_yaw(mob, yaw + 1.35, 8);
      mob.set("jump_count", 0);
    }
  }
  return true;
}

} // namespace vk
