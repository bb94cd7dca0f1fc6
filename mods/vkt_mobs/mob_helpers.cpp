/*
 * Gives the mob code its shared building blocks for sound, particles, movement, animation, sight
 * and node checks. Some of them work together through fields of the mob: set_yaw stores target_yaw
 * and delay, which turn_step uses up, and mob_sound sets the cooloff that holds back a later
 * opinion sound. Headings share one convention: yaw 0 points along +z, and the `rotate` that
 * set_velocity adds is taken off by yaw_toward and yaw_away.
 */
#include "mods/vkt_mobs/mob_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/objects/object_manager.h"
#include "engine/objects/world_queries.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMaxFearHeight = 64;

} // namespace

// Only opinion sounds wait for the cooloff, but any sound that plays sets it to 1 again. A fixed
// pitch is exactly 1.0; otherwise base_pitch, times 1.5 for a child, varies by up to 0.05 either
// way, so a child with base 1.0 gets 1.45 to 1.55.
void mob_sound(Mob& mob, const std::string& sound, bool opinion, bool fixed_pitch) {
  if (sound.empty() || mob.gone()) return;
  if (opinion && mob.number("opinion_sound_cooloff") > 0) return;
  const Json& sounds = mob.get("sounds");
  double pitch = 1.0;
  if (!fixed_pitch) {
    pitch = sounds.is_object() && sounds.value("base_pitch", Json()).is_number() ? sounds["base_pitch"].get<double>() : 1.0;
    if (mob.is_child()) pitch *= 1.5;
    pitch += mob.mobs.api.random().range(-10, 10) * 0.005;
  }
  double distance = sounds.is_object() && sounds.value("distance", Json()).is_number()
                        ? sounds["distance"].get<double>()
                        : 10;
  SoundParams params;
  params.object = mob.object.id();
  params.max_hear_distance = distance;
  mob.mobs.api.effects().sound_play(SoundSpec{sound, 1.0, pitch}, params);
  mob.set("opinion_sound_cooloff", 1);
}

void effect(Api& api, const Vec3d& pos, int amount, const std::string& texture, EffectParams p) {
  ParticleSpawnerDef def;
  def.amount = amount;
  def.time = 0.25;
  def.minpos = def.maxpos = pos;
  // The radius acts as a speed: each velocity axis ranges from -radius to +radius, while the
  // particles all start at one point.
  def.minvel = {-p.radius, -p.radius, -p.radius};
  def.maxvel = {p.radius, p.radius, p.radius};
  def.minacc = def.maxacc = {0, p.gravity, 0};
  def.minexptime = 0.1;
  def.maxexptime = 1;
  def.minsize = p.min_size;
  def.maxsize = p.max_size;
  def.texture = texture;
  def.glow = p.glow;
  api.effects().add_particlespawner(def);
}

void update_tag(Mob& mob) {
  if (mob.gone()) return;
  mob.object.mutable_properties().nametag = mob.text("nametag");
}

void do_attack(Mob& mob, const ObjectPtr& target) {
  if (mob.text("state") == "attack") return;
  mob.set_ref("attack", target);
  mob.set("state", "attack");
}

// Yaw 0 moves along +z and a yaw of pi/2 along -x. The vertical speed is kept so that a fall or
// jump goes on, except under the order `stand`, which stops all three axes.
void set_velocity(Mob& mob, double speed) {
  if (mob.text("order") == "stand") {
    mob.object.set_velocity({0, 0, 0});
    return;
  }
  double a = mob.object.yaw() + mob.number("rotate");
  mob.object.set_velocity({-std::sin(a) * speed, mob.object.velocity().y, std::cos(a) * speed});
}

double get_velocity(const Mob& mob) {
  Vec3d v = mob.object.velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

double set_yaw(Mob& mob, std::optional<double> yaw, int steps) {
  double y = yaw && std::isfinite(*yaw) ? *yaw : 0;
  if (steps <= 0) {
    mob.object.set_yaw(y);
    return y;
  }
  mob.set("target_yaw", y);
  mob.set("delay", steps);
  return y;
}

void turn_step(Mob& mob) {
  double delay = mob.number("delay");
  if (!(delay > 0)) return;
  double target = mob.number("target_yaw");
  double y = mob.object.yaw();
  if (delay == 1) {
    y = target;
  } else {
    // Dividing the rest of the turn by the steps left keeps the steps even. From 0.5 to 6 with
    // delay 5, d is 5.5, more than half a turn, so y goes down through 0 instead, by (2 pi - 5.5)
    // / 5, about 0.157 a step.
    double d = std::abs(y - target);
    if (y > target) y += d > std::numbers::pi ? (kTwoPi - d) / delay : -d / delay;
    else if (y < target) y -= d > std::numbers::pi ? (kTwoPi - d) / delay : -d / delay;
    if (y > kTwoPi) y -= kTwoPi;
    if (y < 0) y += kTwoPi;
  }
  mob.set("delay", delay - 1);
  mob.object.set_yaw(y);
}

// A repeated call with the current name does nothing, so it does not restart the animation. For
// `walk` the speed is walk_speed, else speed_normal, else 15, and it loops unless walk_loop is
// exactly false.
void set_animation(Mob& mob, const std::string& name) {
  const Json& anim = mob.get("animation");
  if (!anim.is_object() || name.empty() || name == mob.object.animation_name || mob.gone()) return;
  auto start = anim.find(name + "_start"), end = anim.find(name + "_end");
  if (start == anim.end() || end == anim.end() || !start->is_number() || !end->is_number()) return;
  double speed = 15;
  if (auto s = anim.find(name + "_speed"); s != anim.end() && s->is_number()) speed = s->get<double>();
  else if (auto n = anim.find("speed_normal"); n != anim.end() && n->is_number()) speed = n->get<double>();
  auto loop = anim.find(name + "_loop");
  mob.object.animation_name = name;
  mob.object.set_animation(ObjectAnimation{.frame_start = start->get<double>(),
                                           .frame_end = end->get<double>(),
                                           .speed = speed,
                                           .blend = 0,
                                           .loop = !(loop != anim.end() && *loop == false)});
}

double get_distance(const Vec3d& a, const Vec3d& b) {
  Vec3d d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool line_of_sight(Mob& mob, Vec3d from, const Vec3d& to, double step_length) {
  if (!(step_length > 0) || !std::isfinite(step_length)) step_length = 1;
  const NodeQuery& nodes = mob.mobs.api.objects().nodes();
  ++mob.mobs.line_tests;
  SightLine sight = vk::line_of_sight(nodes, from, to, step_length);
  if (sight.clear) return true;
  const double total = get_distance(from, to);
  Vec3d dir = total > 0 ? (to - from) * (1.0 / total) : Vec3d{};
  double covered = 0;
  // Each round judges the blocking node, then tests again from one step nearer the target. With a
  // distance of 2.5 and a step of 1 the start moves at most twice; with 2 covered, less than a
  // step is left and a non-walkable blocker no longer matters. A distance of 0 ends in the first
  // round.
  for (;;) {
    const ItemDef* def = nodes.node_def_at(sight.blocking);
    if (!def || def->name == "unknown" || def->walkable) return false;
    if (total < covered + step_length) return true;
    from = from + dir * step_length;
    covered += step_length;
    sight = vk::line_of_sight(nodes, from, to, step_length);
    if (sight.clear) return true;
  }
}

bool flight_check(const Mob& mob) {
  const std::string standing = mob.text("standing_in");
  const ItemDef* def = mob.mobs.api.items().find(standing);
  if (!def || !def->is_node()) return false;
  const Json& fly_in = mob.get("fly_in");
  if (fly_in.is_string() && fly_in.get_ref<const std::string&>() == standing) return true;
  if (fly_in.is_array())
    for (const Json& n : fly_in)
      if (n.is_string() && n.get_ref<const std::string&>() == standing) return true;
  // Without a match in fly_in, a node that is neither airlike nor liquid still passes; airlike and
  // liquid nodes must be named there.
  return def->drawtype != DrawType::airlike && def->drawtype != DrawType::liquid &&
         def->drawtype != DrawType::flowingliquid;
}

bool is_at_cliff(const Mob& mob) {
  // Bounded, so that a stray saved value cannot make the line test walk far.
  double fear = std::clamp(mob.number("fear_height"), -kMaxFearHeight, kMaxFearHeight);
  if (fear == 0) return false;
  const Json& box = mob.get("collisionbox");
  double reach = 0.5, bottom = 0;
  if (box.is_array() && box.size() == 6 && box[3].is_number() && box[1].is_number()) {
    reach += box[3].get<double>();
    bottom = box[1].get<double>();
  }
  double yaw = mob.object.yaw();
  Vec3d ahead = mob.pos() + Vec3d{-std::sin(yaw) * reach, bottom, std::cos(yaw) * reach};
  return vk::line_of_sight(mob.mobs.api.objects().nodes(), ahead, ahead - Vec3d{0, fear, 0}, 1).clear;
}

const ItemDef& node_ok(const Mobs& mobs, const Pos& pos, const std::string& fallback) {
  const ItemDef* def = mobs.api.objects().nodes().node_def_at(pos);
  if (def && def->name != "unknown") return *def;
  const ItemDef* named = mobs.api.items().find(fallback.empty() ? mobs.fallback_node : fallback);
  if (named && named->is_node()) return *named;
  return *mobs.api.items().find("air");
}

const ItemDef& node_ok(const Mobs& mobs, const Vec3d& pos, const std::string& fallback) {
  return node_ok(mobs, round_to_node(pos), fallback);
}

bool within_limits(const Vec3d& pos, double radius) {
  // Both bounds are strict and the radius counts toward them: a coordinate of 30927 is inside with
  // radius 0 but outside with radius 1.
  auto inside = [radius](double c) { return c - radius > -30913 && c + radius < 30928; };
  return inside(pos.x) && inside(pos.y) && inside(pos.z);
}

// An infinite quotient is let through and gives plus or minus pi/2, which yaw_to relies on when
// the target lies straight along z. NaN, such as 0/0 for two equal points, gives 0.
double safe_atan(std::optional<double> x) {
  if (!x || std::isnan(*x)) return 0;
  return std::atan(*x);
}

namespace {

// With quarter pi/2 and rotate 0, a target along +x has quotient 0, so the yaw is pi/2 + pi = 3
// pi/2, at which set_velocity moves along +x. The result is not reduced to one turn: straight
// along +z it is 2 pi.
double yaw_to(const Mob& mob, const Vec3d& from, const Vec3d& to, double quarter) {
  const double dx = to.x - from.x, dz = to.z - from.z;
  double yaw = safe_atan(dz / dx) + quarter - mob.number("rotate");
  // Straight along z the quotient is infinite and its arctangent lies half a
  // turn off from either side's limit; the half turn puts it right.
  if (to.x > from.x || (dx == 0 && dz != 0)) yaw += std::numbers::pi;
  return yaw;
}

} // namespace

double yaw_toward(const Mob& mob, const Vec3d& from, const Vec3d& to) {
  return yaw_to(mob, from, to, std::numbers::pi / 2);
}

double yaw_away(const Mob& mob, const Vec3d& from, const Vec3d& to) {
  return yaw_to(mob, from, to, 3 * std::numbers::pi / 2);
}

double random_turn(Api& api) { return api.random().range(0, 1) == 0 ? -0.5 : 0.5; }

} // namespace vk
