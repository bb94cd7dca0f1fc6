// The cart's step: the rail logic runs once per rail node passed (a step on
// the node last handled, moving the same way, ends after one comparison),
// then the looped moving sound follows the speed.
#include <cmath>
#include <numbers>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/carts/cart_entity.h"

namespace vk {

namespace {

constexpr double kSlope = 4;      // lost per second uphill, gained downhill
constexpr double kBrake = 3;      // a driver holding backward
constexpr double kFriction = 0.4;
constexpr double kSoundPeriod = 1;
constexpr double kSoundOverlap = 0.2; // the old loop ends this much after the new one starts
constexpr double kCarryRadius = 1;

// Node centres lie on whole coordinates, so this tells whether the cart is on the centre line of
// its rail.
bool whole(double c) { return c == std::round(c); }

// Dropped items resting next to a cart that was just punched ride along.
void take_along_items(Api& api, Entity& self, CartState& st) {
  for (const ObjectPtr& o : api.objects().objects_in_radius(self.pos(), kCarryRadius)) {
    Entity* item = entity_of(o);
    if (!item || item->type_name() != kItemEntityName || item_entity::under_physics(*item)) continue;
    // A parent of 0 means unattached. Without this test a second cart could pull an item off the
    // first.
    if (item->attachment().parent != 0) continue; // another cart's, or anybody's
    // An item joins the list after a successful attach. The list holds weak pointers, so it does
    // not keep a removed item alive.
    if (api.objects().set_attach(*item, self)) st.attached_items.push_back(o);
  }
}

// Gives nullptr for a node without registered parameters. The pointer leads into the table's map
// and is not a copy.
const RailParams* rail_params(Api& api, const CartsTable& carts, const Pos& at) {
  const auto it = carts.railparams.find(api.world().get_node(at).name);
  return it == carts.railparams.end() ? nullptr : &it->second;
}

// Corrects the position along the rails passed, picks the way on, derives velocity and
// acceleration from it, then writes back what changed. The order matters: the direction query
// needs the corrected position, and the acceleration needs the new direction.
void rail_step(Api& api, CartsTable& carts, Entity& self, CartState& st, double dtime) {
  Vec3d vel = self.velocity();
  if (st.punched) {
    vel += st.velocity;
    self.set_velocity(vel);
    // Clearing the slope part lets a level push along the old heading count as the direction kept.
    st.old_dir.y = 0;
  } else if (vel == Vec3d{}) {
    return;
  }
  Vec3d pos = self.pos();
  RailDir dir = CartsTable::velocity_to_dir(vel);
  const bool dir_kept = dir == st.old_dir;
  if (!st.punched && dir_kept && st.old_pos && round_to_node(pos) == *st.old_pos) return;

  PlayerPtr driver = st.driver.empty() ? nullptr : api.players().get(st.driver);
  const PlayerControls* controls = driver ? &driver->controls() : nullptr;

  bool write_pos = false, write_vel = false, stop = false;
  if (st.old_pos && dir_kept) {
    // Distance is v*t + a*t*t/2. At speed 7 without acceleration, 0.5 s gives 3.5, which
    // pathfinder rounds up to 4 and cuts to path_distance_max, 3.
    const double expected = dtime * (vel.length() + 0.5 * dtime * self.acceleration().length());
    if (auto path = carts.pathfinder(pos, *st.old_pos, st.old_dir, expected, controls, st.old_switch, st.railtype)) {
      pos = path->pos;
      dir = path->dir;
      write_pos = true;
    }
  } else if (st.old_pos && st.old_dir.y != 1 && !st.punched) {
    stop = true; // its travel reversed by itself: it comes to rest
  }

  const auto [d, new_switch] = carts.get_rail_direction(pos, dir, controls, st.old_switch, st.railtype);
  const bool dir_changed = d != st.old_dir;
  Vec3d acc;
  // At rest, a cart off the rails returns to the last rail node, one at a dead end goes to the
  // node centre, and one whose travel reversed keeps its place with the height rounded.
  if (stop || d == Pos{}) {
    vel = {};
    if (!carts.is_rail(round_to_node(pos), st.railtype) && st.old_pos) pos = to_real(*st.old_pos);
    else if (!stop) pos = to_real(round_to_node(pos));
    else pos.y = std::round(pos.y);
    write_pos = write_vel = true;
  } else {
    if (dir_changed) {
      // Carries the horizontal speed into the new direction: (3, 0, 0) turning toward -z becomes
      // (0, 0, -3), and starting up a slope along +x becomes (3, 3, 0).
      vel = to_real(d) * std::abs(vel.x + vel.z);
      write_vel = true;
      // Entering or leaving a slope starts from the node centre, so that the diagonal path meets
      // the rails.
      if (d.y != st.old_dir.y) {
        pos = to_real(round_to_node(pos));
        write_pos = true;
      }
    }
    if (d.z != 0 && !whole(pos.x)) {
      pos.x = std::round(pos.x);
      write_pos = true;
    } else if (d.x != 0 && !whole(pos.z)) {
      pos.z = std::round(pos.z);
      write_pos = true;
    }
    // The slope always counts, but just one of rail, brake and friction joins it. Rolling downhill
    // on plain rail gives 4 - 0.4 = 3.6; a powered rail on the level gives 5, even with the driver
    // braking.
    double a = -kSlope * d.y;
    const RailParams* params = rail_params(api, carts, round_to_node(pos));
    if (params && params->acceleration && *params->acceleration != 0) a += *params->acceleration;
    else if (controls && controls->down) a -= kBrake;
    else a -= kFriction;
    acc = to_real(d) * a;
  }
  // A component at the limit keeps no acceleration that would push it past
  // it, so a cart at full speed stays at full speed between rail nodes.
  for (auto [v, a] : {std::pair{&vel.x, &acc.x}, {&vel.y, &acc.y}, {&vel.z, &acc.z}}) {
    if (std::abs(*v) < carts.speed_max) continue;
    if (std::abs(*v) > carts.speed_max) {
      *v = std::copysign(carts.speed_max, *v);
      write_vel = true;
    }
    // The same sign means speeding up. An opposite acceleration stays, so brakes and climbs still
    // work at the limit.
    if (*a * *v > 0) *a = 0;
  }
  self.set_acceleration(acc);
  st.old_pos = round_to_node(pos);
  // A stopped cart keeps its last heading, which the yaw below is taken from.
  if (d != Pos{} && !stop) st.old_dir = d;
  st.old_switch = new_switch;

  if (st.punched) {
    take_along_items(api, self, st);
    // Cleared here so that one punch adds its velocity once.
    st.punched = false;
    write_vel = true;
  }
  // Looked up again because the position may have been corrected, and a stopped cart has not
  // looked it up yet.
  const RailParams* params = rail_params(api, carts, round_to_node(pos));
  if (write_vel || write_pos) {
    const RailDir& od = st.old_dir;
    // Yaw 0 looks along +z, so -x is a quarter turn and +x three quarters.
    self.set_yaw(od.x < 0   ? 0.5 * std::numbers::pi
                 : od.x > 0 ? 1.5 * std::numbers::pi
                 : od.z < 0 ? std::numbers::pi
                            : 0);
    // Start and end are the same frame, which holds a still pose: 1 downhill, 2 uphill, 0 level.
    const int frame = d.y == -1 ? 1 : d.y == 1 ? 2 : 0;
    self.set_animation(ObjectAnimation{.frame_start = double(frame), .frame_end = double(frame), .speed = 1,
                                       .blend = 0});
    if (write_vel) self.set_velocity(vel);
    if (write_pos) {
      if (dir_changed) api.objects().set_pos(self, pos);
      else api.objects().move_to(self, pos, true);
    }
  }
  publish(self, st);
  // Runs after the state is published, so the callback finds an up-to-date record.
  if (params && params->on_step) params->on_step(self, dtime);
}

// Renews the loop when the countdown has run out. With steps of 0.4 s the time left goes 1, 0.6,
// 0.2, -0.2, and the step after that renews it. A cart at rest lets the old loop end and starts
// none.
void moving_sound(Api& api, CartsTable& carts, Entity& self, CartState& st, double dtime) {
  if (!st.sound_ttl) {
    st.sound_ttl = kSoundPeriod;
    return;
  }
  if (*st.sound_ttl > 0) {
    *st.sound_ttl -= dtime;
    return;
  }
  st.sound_ttl = kSoundPeriod;
  if (const int64_t old = st.sound_handle) {
    Effects& effects = api.effects();
    // Captures the handle by value and nothing of the cart, which may be gone when the timer
    // fires.
    api.server().after(kSoundOverlap, [&effects, old] { effects.sound_stop(old); });
    st.sound_handle = 0;
  }
  const double speed = self.velocity().length();
  // The value passed with the sound grows with the speed: 3.5 gives 3.5 / 7 / 2 = 0.25.
  if (speed > 0)
    st.sound_handle = api.effects().sound_play({"carts_cart_moving", speed / carts.speed_max / 2},
                                               {.object = self.id(), .loop = true});
}

} // namespace

void cart_step(Api& api, CartsTable& carts, Entity& self, double dtime) {
  CartState& st = cart_state(self);
  rail_step(api, carts, self, st, dtime);
  // A rail's on_step callback may have removed the cart, and then no new loop may be started for
  // it.
  if (self.removed()) return;
  moving_sound(api, carts, self, st, dtime);
}

} // namespace vk
