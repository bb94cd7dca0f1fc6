#pragma once
// The global table "rangedweapons": the projectile entities that thrown
// weapons and firearms launch, one parameter row per entity, and the
// projectile step they share.
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace vk {

class Api;
class Entity;

// How a projectile looks: the wielded-item look of an item, a sprite, or a
// flat cube (0.5 wide, 0 high, the image on every face).
struct ProjectileLook {
  enum class Kind { item, sprite, flat_cube };
  Kind kind;
  const char* image; // the item name for Kind::item
  double size = 0.5;
};

struct ProjectileRow {
  const char* entity;
  ProjectileLook look;
  double arm_time;   // the timer must exceed it before anything is hit
  double hit_radius; // nodes
  int damage;        // fleshy
  // The time since the last punch handed to the punch, and the full punch interval.
  double punch_time = 1.0, full_punch_interval = 1.0;
  bool ends_on_entity = true, ends_on_player = true;
  const char* hit_sound = "default_dig_cracky";
  double hit_gain = 0.8;
  double hit_gain_on_players = 0.8;
  const char* block_item = ""; // dropped where it meets a walkable node ("" : nothing)
  const char* block_sound = "default_dig_cracky"; // "" : none
  double block_gain = 0.8;
  bool ends_at_block = true;
};

class Rangedweapons {
public:
  explicit Rangedweapons(Api& api) : api(api) {}

  // Registers the projectile entity of a row; it is never stored with the map.
  void register_projectile(const ProjectileRow& row);
  // One step of a projectile: the hit test once armed, then the block test
  // from its second step on; a removal takes effect at the end of the step.
  void projectile_step(Entity& self, double dtime, const ProjectileRow& row);
  // The setting `creative_mode` alone, read at each use.
  bool creative() const;
  // The look yaw of a player (the horizontal look angle plus pi/2).
  static double look_yaw(double horizontal) { return horizontal + M_PI / 2; }

  std::vector<ProjectileRow> rows; // every registered projectile, in registration order
  Api& api;
};

} // namespace vk
