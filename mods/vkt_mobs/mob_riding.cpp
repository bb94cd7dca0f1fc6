/*
 * Seats players on mobs, steers the mobs by the rider's keys and takes riders off again. attach
 * sets the mob's `driver` reference, the engine attachment, the entry in `riders` and the player's
 * changed view and size; these belong together, and both force_detach and rider_detached undo the
 * player's side through unseat. drive moves a mob by a signed speed kept in its field `v` between
 * calls, while fly follows the rider's look direction. Leaving, dying and shutdown also go through
 * force_detach.
 */
#include "mods/vkt_mobs/mob_riding.h"

#include <cmath>
#include <numbers>

#include "engine/content/item_def.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"
#include "mods/vkt_player/vkt_player_table.h"

namespace vk {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

// Each coordinate falls back on its own, so the default `driver_scale`, which has no z, still
// gives a full vector.
Vec3d vec_of(const Json& v, const Vec3d& fallback = {}) {
  if (!v.is_object()) return fallback;
  auto c = [&v](const char* k, double d) {
    const Json& n = v.value(k, Json());
    return n.is_number() && std::isfinite(n.get<double>()) ? n.get<double>() : d;
  };
  return {c("x", fallback.x), c("y", fallback.y), c("z", fallback.z)};
}

Json json_of(const Vec3d& v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The seated model faces sideways when turned by 90 degrees.
double view_correction(const Mob& mob) { return vec_of(mob.get("player_rotation")).y == 90 ? kHalfPi : 0; }

Player* driver_of(const Mob& mob) {
  ObjectPtr d = mob.ref("driver");
  // The shared pointer ends with this function, so the raw result is for use within the current
  // call and must not be stored.
  return d && d->is_player() ? static_cast<Player*>(d.get()) : nullptr;
}

void play(Mobs& mobs, Player& player, const std::string& animation) {
  VktPlayer* model = find_vkt_player(mobs.api);
  if (model && model->player_set_animation) model->player_set_animation(player, animation, 30);
}

void mark_attached(Mobs& mobs, const std::string& name, bool attached) {
  VktPlayer* model = find_vkt_player(mobs.api);
  if (model && model->player_attached) (*model->player_attached)[name] = attached;
}

// Undoes what seating did to the player.
void unseat(Mobs& mobs, Player& player) {
  mobs.riders.erase(player.player_name());
  mark_attached(mobs, player.player_name(), false);
  player.set_eye_offset({0, 0, 0}, {0, 0, 0});
  play(mobs, player, "stand");
  player.mutable_properties().visual_size = {1, 1, 1};
}

// Runs `fn` on the player `seconds` from now, when the player is still online.
template <class Fn>
void later(Mobs& mobs, double seconds, const std::string& name, Fn fn) {
  // The name is captured instead of the player, who may have left by the time the timer runs.
  mobs.api.server().after(seconds, [&mobs, name, fn] {
    if (PlayerPtr p = mobs.api.players().get(name)) fn(*p);
  });
}

enum class Ground { air, lava, liquid, walkable, other };

Ground ground_at(const Mobs& mobs, const Vec3d& pos) {
  const ItemDef& def = node_ok(mobs, pos);
  if (def.name == "air") return Ground::air;
  // Tested before liquid, so a node in both groups counts as lava.
  if (def.group("lava") > 0) return Ground::lava;
  if (def.group("liquid") > 0) return Ground::liquid;
  return def.walkable ? Ground::walkable : Ground::other;
}

void lava_punch(Mob& mob, double dtime) {
  const double damage = mob.number("lava_damage");
  if (damage == 0) return;
  const double counter = mob.number("lava_counter") + dtime;
  mob.set("lava_counter", counter);
  // Time on lava adds up over calls, and a punch falls due only once more than a second has
  // gathered.
  if (counter <= 1) return;
  Api& api = mob.mobs.api;
  api.effects().sound_play(SoundSpec{"default_punch"}, SoundParams{.object = mob.object.id(), .max_hear_distance = 5});
  ToolCapabilities caps;
  caps.full_punch_interval = 1.0;
  // Clamped first, because converting a double beyond the range of int is undefined.
  caps.damage_groups["fleshy"] = int(std::clamp(damage, -65535.0, 65535.0));
  // The mob is its own hitter, which mob_punch takes as nobody to flee from or strike back at. A
  // time equal to the interval gives the full damage share.
  api.objects().punch(mob.object, &mob.object, 1.0, &caps);
  mob.set("lava_counter", 0);
}

} // namespace

void force_detach(Mobs& mobs, Player& player) {
  ObjectManager& objects = mobs.api.objects();
  const bool seated = mobs.riders.count(player.player_name()) != 0;
  ObjectPtr parent = objects.attached_to(player);
  // Either sign of riding is enough, so a player whose mount has vanished still gets the normal
  // view and size back.
  if (!parent && !seated) return;
  // The driver is cleared before the detach: if that leads to rider_detached, it finds no driver
  // and leaves the unseating to this function.
  if (std::optional<Mob> mount = mob_of(parent.get(), mobs); mount && driver_of(*mount) == &player)
    mount->clear_ref("driver");
  objects.set_detach(player);
  unseat(mobs, player);
}

// Handles a rider who comes off by some way other than force_detach. Other attached objects, and
// players who are not the driver, are left alone.
void rider_detached(Mob& mob, ObjectRef& child) {
  if (!child.is_player() || driver_of(mob) != &child) return;
  mob.clear_ref("driver");
  unseat(mob.mobs, static_cast<Player&>(child));
}

void attach(Mob& mob, Player& player) {
  Mobs& mobs = mob.mobs;
  const struct {
    const char* key;
    Json value;
  } seat_defaults[] = {
      {"player_rotation", json_of({0, 0, 0})},
      {"driver_attach_at", json_of({0, 0, 0})},
      {"driver_eye_offset", json_of({0, 0, 0})},
      {"driver_scale", Json{{"x", 1}, {"y", 1}}},
  };
  for (const auto& d : seat_defaults)
    if (!mob.has(d.key)) mob.set(d.key, d.value);
  const double correction = view_correction(mob);
  // Off the old seat first: unseating clears a driver, and the player may already ride this mob.
  force_detach(mobs, player);
  mob.set_ref("driver", player.shared_from_this());
  mobs.api.objects().set_attach(player, mob.object, "", vec_of(mob.get("driver_attach_at")),
                                vec_of(mob.get("player_rotation")));
  mobs.riders.insert(player.player_name());
  mark_attached(mobs, player.player_name(), true);
  player.set_eye_offset(vec_of(mob.get("driver_eye_offset")), {0, 0, 0});
  const Vec3d scale = vec_of(mob.get("driver_scale"), {1, 1, 1});
  player.mutable_properties().visual_size = {scale.x, scale.y, scale.x};
  later(mobs, 0.2, player.player_name(), [&mobs](Player& p) { play(mobs, p, "sit"); });
  player.set_look(mob.object.yaw() - correction, player.pitch());
}

void detach(Mobs& mobs, Player& player, const Vec3d& offset) {
  // Read before detaching, so the landing point is measured from where the player sat.
  const Vec3d from = player.pos();
  force_detach(mobs, player);
  // force_detach returns early for a player who is not riding, so the animation is set here as
  // well.
  play(mobs, player, "stand");
  later(mobs, 0.1, player.player_name(),
        [&mobs, to = from + offset + Vec3d{0, 0.2, 0}](Player& p) { mobs.api.objects().set_pos(p, to); });
}

void drive(Mob& mob, const std::string& move_animation, const std::string& stand_animation, bool can_fly,
           double dtime) {
  Mobs& mobs = mob.mobs;
  const double correction = view_correction(mob);
  double extra_up = 0;
  Vec3d u = mob.object.velocity();
  // The measured speed carries no direction; the sign of the stored `v` supplies it. A stored 0
  // therefore gives 0, whatever else is moving the mob.
  double v = get_velocity(mob) * sign(mob.number("v"));
  const double accel = mob.number("accel");
  if (Player* driver = driver_of(mob)) {
    const PlayerControls& keys = driver->controls();
    if (keys.up) {
      // The gain is per call and not scaled by `dtime`: an `accel` of 6 adds 0.6 each time.
      v += accel / 10;
    } else if (keys.down) {
      // A mob that cannot reverse stays as it is when told to back up from rest.
      if (mob.number("max_speed_reverse") == 0 && v == 0) return;
      v -= accel / 10;
    }
    mob.object.set_yaw(driver->yaw() - mob.number("rotate"));
    if (can_fly) {
      // Climbing gains 1 per call up to `accel`; once the key is released the speed fades by 0.1
      // per call and stops at exactly 0. Sneaking mirrors this downwards.
      if (keys.jump) u.y = std::min(u.y + 1, accel);
      else if (u.y > 0) u.y = std::max(u.y - 0.1, 0.0);
      if (keys.sneak) u.y = std::max(u.y - 1, -accel);
      else if (u.y < 0) u.y = std::min(u.y + 0.1, 0.0);
    } else if (keys.jump && u.y == 0) {
      u.y += mob.number("jump_height");
      extra_up = 1;
    }
  }
  mob.set("v", v);
  if (v == 0 && u.x == 0 && u.y == 0 && u.z == 0) {
    set_animation(mob, stand_animation);
    return;
  }
  set_animation(mob, move_animation);

  const double s = sign(v);
  v -= 0.02 * s;
  // Friction must not push the mob backwards: 0.01 would become -0.01, so the sign changes and the
  // mob stops. A `v` of 0 with vertical movement passes, which lets a fall go on.
  if (sign(v) != s) {
    mob.object.set_velocity({0, 0, 0});
    mob.set("v", 0);
    return;
  }
  const double limit = v >= 0 ? mob.number("max_speed_forward") : mob.number("max_speed_reverse");
  // Excess speed is cut by 1 per call, not clamped: 7.5 with a limit of 6 becomes 6.5.
  if (std::abs(v) > limit) v -= sign(v);
  mob.set("v", v);

  Vec3d acceleration{0, -9.8, 0};
  // `w` is the speed applied in this call. Slowing it in liquid leaves the stored `v` as it was.
  double w = v;
  const Vec3d p = mob.pos();
  const Ground below = ground_at(mobs, p - Vec3d{0, 0.5, 0});
  if (below == Ground::air && can_fly) acceleration.y = 0;
  if (below == Ground::liquid || below == Ground::lava) {
    if (below == Ground::lava) lava_punch(mob, dtime);
    // The lava punch may have finished the mob, so it is checked before anything more is set on
    // it.
    if (mob.gone()) return;
    const double terrain = mob.number("terrain_type");
    // These terrain types float. Deep in liquid the mob is driven upwards, harder while it sinks
    // and at no more than 5; near the surface it is set to the middle of the node, so a height of
    // 7.3 becomes 7.5. Others wade at a quarter of the speed.
    if (terrain == 2 || terrain == 3) {
      acceleration.y = 0;
      if (ground_at(mobs, p + Vec3d{0, 0.5, 0}) == Ground::liquid) {
        if (u.y >= 5) u.y = 5;
        else acceleration.y = u.y < 0 ? 20 : 5;
      } else if (std::abs(u.y) < 1) {
        mobs.api.objects().set_pos(mob.object, {p.x, std::floor(p.y) + 0.5, p.z});
        u.y = 0;
      }
    } else {
      w = v * 0.25;
    }
  }
  const double yaw = mob.object.yaw() - correction;
  mob.object.set_velocity({-std::sin(yaw) * w, u.y, std::cos(yaw) * w});
  acceleration.y += extra_up;
  mob.object.set_acceleration(acceleration);
  mob.set("v2", w);
}

void fly(Mob& mob, double, double speed, bool shoots, const std::string& arrow, const std::string& move_animation,
         const std::string& stand_animation) {
  Player* driver = driver_of(mob);
  if (!driver) return;
  // Read before the keys change it, so the animation chosen at the end reflects the movement up to
  // this call.
  const Vec3d before = mob.object.velocity();
  const PlayerControls& keys = driver->controls();
  const Vec3d look = driver->look_dir();
  const double h = driver->yaw();
  if (keys.up) mob.object.set_velocity({look.x * speed, look.y * speed + 2, look.z * speed});
  else if (keys.down) mob.object.set_velocity({-look.x * speed, look.y * speed + 2, -look.z * speed});
  else mob.object.set_velocity({0, -2, 0});
  // The three constants add up to almost a full turn, about 6.282, which leaves the rider's yaw
  // less `rotate`.
  mob.object.set_yaw(h + 1.57 + std::numbers::pi + kHalfPi - mob.number("rotate"));
  if (keys.dig && keys.sneak && shoots) {
    ObjectManager& objects = mob.mobs.api.objects();
    const Vec3d at = mob.pos() + Vec3d{2.5 * look.x, 1.5 + look.y, 2.5 * look.z};
    if (ObjectPtr shot = objects.add_entity(at, arrow)) {
      if (Entity* e = entity_of(shot)) {
        e->set_field("switch", 1);
        e->set_field("owner_id", mob.object.identity()); // so it does not hit its own mount
        shot->set_yaw(h + kHalfPi);
        shot->set_velocity(look * 6.0);
      } else {
        // An object without an entity cannot be given its owner, so it is removed instead of being
        // left in the world.
        objects.remove(shot);
      }
    }
  }
  const bool standing = before.x == 0 && before.y == 0 && before.z == 0;
  set_animation(mob, standing ? stand_animation : move_animation);
}

void register_riding_callbacks(Mobs& mobs) {
  PlayerManager& players = mobs.api.players();
  players.register_on_leaveplayer([&mobs](Player& p, bool) { force_detach(mobs, p); });
  players.register_on_dieplayer([&mobs](Player& p, const HpChangeReason&) { force_detach(mobs, p); });
  mobs.api.server().register_on_shutdown([&mobs] {
    // Loops over a copy of the player list, so changes to the original while riders are detached
    // cannot upset the iteration.
    for (const PlayerPtr& p : std::vector<PlayerPtr>(mobs.api.players().connected())) force_detach(mobs, *p);
  });
}

} // namespace vk
