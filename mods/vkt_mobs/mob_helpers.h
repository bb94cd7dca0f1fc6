#pragma once
// The small routines of the mob engine: sounds, particle bursts, the name
// tag, starting an attack, moving and turning, animations, distances, line
// of sight, the element and cliff checks, reading nodes with a fallback,
// the map limits and a guarded arctangent. Each acts on one mob at most.
#include <optional>
#include <string>

#include "engine/core/vec.h"
#include "engine/objects/object_ref.h"

namespace vk {

class Api;
class Mob;
class Mobs;
struct ItemDef;

void mob_sound(Mob& mob, const std::string& sound, bool opinion = false, bool fixed_pitch = false);

struct EffectParams {
  double min_size = 0.5, max_size = 1;
  double radius = 2;
  double gravity = -10;
  int glow = 0;
};
// A burst of `amount` particles from `pos`, emitted over 0.25 s.
void effect(Api& api, const Vec3d& pos, int amount, const std::string& texture, EffectParams params = {});

void update_tag(Mob& mob);
void do_attack(Mob& mob, const ObjectPtr& target);
void set_velocity(Mob& mob, double speed);
double get_velocity(const Mob& mob);
// A missing or non-finite yaw counts as 0. With 0 steps the mob turns at once;
// otherwise the turning step turns it over `steps` steps. Answers the yaw aimed at.
double set_yaw(Mob& mob, std::optional<double> yaw, int steps = 0);
// One step of a pending turn, the shorter way round.
void turn_step(Mob& mob);
void set_animation(Mob& mob, const std::string& name);
double get_distance(const Vec3d& a, const Vec3d& b);
// Sees through non-walkable registered nodes (water, plants), not through
// walkable or unknown ones. A step length not above 0 counts as 1.
bool line_of_sight(Mob& mob, Vec3d from, const Vec3d& to, double step_length = 1);
bool flight_check(const Mob& mob);
bool is_at_cliff(const Mob& mob);
// The node at `pos` when loaded and registered, else the registered node named
// by the fallback (`fallback_node` of mobs when empty).
const ItemDef& node_ok(const Mobs& mobs, const Pos& pos, const std::string& fallback = "");
const ItemDef& node_ok(const Mobs& mobs, const Vec3d& pos, const std::string& fallback = "");
bool within_limits(const Vec3d& pos, double radius);
// 0 for a missing or non-finite input.
double safe_atan(std::optional<double> x);
// The yaw that makes the mob at `from` face `to` (toward), or turn its back
// on it (away); the mob's `rotate` is taken off.
double yaw_toward(const Mob& mob, const Vec3d& from, const Vec3d& to);
double yaw_away(const Mob& mob, const Vec3d& from, const Vec3d& to);
// A turn of -0.5 or +0.5 radians, each with chance one half.
double random_turn(Api& api);

} // namespace vk
