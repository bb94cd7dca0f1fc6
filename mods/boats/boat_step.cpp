// The boat's step: its speed follows its motion, the driver's keys steer
// and speed it up, drag slows it, and the nodes under and over its centre
// decide whether it floats, rises, falls or rests on land.
#include <cmath>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/boats/boat_entity.h"

namespace vk {

namespace {

constexpr double kThrust = 1.8;   // per second, forward or backward
constexpr double kDrag = 0.6;     // per second, toward rest
constexpr double kTurnRate = 0.9; // radians per second
constexpr double kSpeedMax = 5;
constexpr double kRiseMax = 5;    // the fastest a submerged boat rises

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The horizontal velocity of speed `v` along `yaw` (yaw 0 points toward +z).
Vec3d along_yaw(double v, double yaw, double y) { return {-std::sin(yaw) * v, y, std::cos(yaw) * v}; }

void drive(Api& api, Entity& self, Player& driver, double& v, double dtime) {
  const PlayerControls& keys = driver.controls();
  const bool cruising = self.field("auto", false) == Json(true);
  if (keys.up && keys.down) {
    if (!cruising) {
      self.set_field("auto", true);
      api.chat().send_player(driver.player_name(), "[boats] Cruise on");
    }
  } else if (keys.down) {
    v -= kThrust * dtime;
    if (cruising) {
      self.set_field("auto", false);
      api.chat().send_player(driver.player_name(), "[boats] Cruise off");
    }
  } else if (keys.up || cruising) {
    v += kThrust * dtime;
  }
  // Reversing turns the other way, as a rudder does.
  const double turn = v < -0.001 ? -kTurnRate : kTurnRate;
  if (keys.left) self.set_yaw(self.yaw() + turn * dtime);
  else if (keys.right) self.set_yaw(self.yaw() - turn * dtime);
}

bool is_water(Api& api, const std::string& node) { return api.items().group_rating(node, "water") != 0; }

} // namespace

void boat_step(Api& api, Entity& self, double dtime) {
  const Vec3d velocity = self.velocity();
  double v = std::hypot(velocity.x, velocity.z) * sign(boat_speed(self));
  if (const std::string name = boat_driver(self); !name.empty())
    if (PlayerPtr driver = api.players().get(name)) drive(api, self, *driver, v, dtime);

  if (v == 0 && velocity.x == 0 && velocity.y == 0 && velocity.z == 0) {
    set_boat_speed(self, v);
    api.objects().move_to(self, self.pos(), true);
    return;
  }
  const double before = sign(v);
  v -= kDrag * dtime * before;
  if (sign(v) != before) {
    self.set_velocity({});
    set_boat_speed(self, 0);
    return;
  }
  v = std::clamp(v, -kSpeedMax, kSpeedMax);

  Vec3d pos = self.pos();
  World& world = api.world();
  const std::string below = world.get_node(round_to_node(pos - Vec3d{0, 0.5, 0})).name;
  Vec3d acceleration{};
  Vec3d next;
  if (!is_water(api, below)) {
    const ItemDef* def = api.items().find(below);
    if (!def || def->placeholder || def->walkable) {
      v = 0;
      acceleration = {0, 1, 0};
    } else {
      acceleration = {0, -9.8, 0};
    }
    next = along_yaw(v, self.yaw(), velocity.y);
    api.objects().move_to(self, pos, true);
  } else if (is_water(api, world.get_node(round_to_node(pos + Vec3d{0, 0.5, 0})).name)) {
    double rise = velocity.y;
    if (rise >= kRiseMax) rise = kRiseMax;
    else acceleration = {0, rise < 0 ? 20.0 : 5.0, 0};
    next = along_yaw(v, self.yaw(), rise);
    api.objects().move_to(self, pos, true);
  } else {
    double rise = velocity.y;
    if (std::abs(rise) < 1) {
      pos.y = std::floor(pos.y) + 0.5;
      rise = 0;
      api.objects().set_pos(self, pos);
    }
    next = along_yaw(v, self.yaw(), rise);
  }
  set_boat_speed(self, v);
  self.set_velocity(next);
  self.set_acceleration(acceleration);
}

} // namespace vk
