/*
 * Registers periodic node rules that spawn mobs, and carries out the attempts those rules trigger.
 * Registration lets a server setting named after the mob override chance and count, then stores
 * the limits inside the rule's action. Each attempt walks a chain of checks on the node and the
 * cell above it, and the first one that fails logs its reason and ends the attempt. A mob that
 * does not fit may hand over to a smaller type, which goes through the whole chain again. The
 * crowding check counts mobs within a radius taken from the server's active ranges.
 */
#include "mods/vkt_mobs/mob_spawning.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <set>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// Wider boxes are refused as too little space: no mob is that large, and a
// stray value must not make the room test walk far.
constexpr int kMaxRoomCells = 32;

// The offsets of the cells a box spans along one axis, centred on the cell.
struct Span {
  int width = 1, from = 0, to = 0;
};
// The extent is rounded up to whole cells and held to 1..32, with a non-finite one read as 1. An
// odd width is symmetric, an even one leans to the positive side: 1.4 gives width 2 and cells
// 0..1, 3 gives -1..1, 4 gives -1..2. Cell 0 is in every span.
Span span(double extent) {
  double w = std::clamp(std::ceil(std::isfinite(extent) ? extent : 1), 1.0, double(kMaxRoomCells));
  Span s{.width = int(w)};
  if (s.width % 2 == 0) s.from = -(s.width / 2 - 1), s.to = s.width / 2;
  else s.from = -(s.width - 1) / 2, s.to = (s.width - 1) / 2;
  return s;
}

// A type without a collision box of six numbers gets a half-node cube, so the room test has an
// extent to work with.
std::array<double, 6> type_box(const EntityDef& def) {
  std::array<double, 6> b{-0.25, -0.25, -0.25, 0.25, 0.25, 0.25};
  const Json& box = def.fields.value("collisionbox", Json());
  if (box.is_array() && box.size() == 6 && std::all_of(box.begin(), box.end(), [](const Json& n) { return n.is_number(); }))
    for (size_t i = 0; i < 6; ++i) b[i] = box[i].get<double>();
  return b;
}

// Whether the cells the box spans above s hold nothing walkable (heights
// outermost, then x, then z).
bool has_room(const Mobs& mobs, const Pos& s, const Span& xs, const Span& zs, int height) {
  // Both ends are inclusive, so height 0 still tests one layer.
  for (int y = 0; y <= height; ++y)
    for (int x = xs.from; x <= xs.to; ++x)
      for (int z = zs.from; z <= zs.to; ++z)
        if (node_ok(mobs, s + Pos{x, y, z}).walkable) return false;
  return true;
}

void refuse(Api& api, const std::string& name, const std::string& at, const std::string& reason) {
  api.log().info("Mob spawn of " + name + " at " + at + " failed, " + reason);
}

// One attempt; `tried` holds the types tried in this attempt, so that a
// chain of smaller alternatives that comes back to one of them stops.
void attempt(Mobs& mobs, const std::string& name, const SpawnLimits& limits, const Pos& n, const Node& node,
             const ActiveObjectCounts& counts, std::set<std::string>& tried) {
  Api& api = mobs.api;
  // Recorded before any check, so that an alternative naming this type again is recognised further
  // down.
  tried.insert(name);
  const EntityDef* def = api.objects().find_type(name);
  if (!mobs.spawning_mobs.count(name) || !def) {
    api.log().warning("Mob spawn of " + name +
                      " failed, unknown entity or mob is not registered for spawning!");
    return;
  }
  const std::string at_node = pos_to_string(n);
  // The hook answers true to forbid the spawn.
  if (mobs.spawn_abm_check && mobs.spawn_abm_check(n, node, name))
    return refuse(api, name, at_node, "vetoed by spawn_abm_check!");
  // The crowding limit compares mobs of this type alone, the first number of the pair; the count
  // of all mobs is not used here.
  if (counts.wider >= mobs.settings.max_objects_per_block || count_mobs(mobs, to_real(n), name).first >= limits.count)
    return refuse(api, name, at_node, "too crowded!");
  if (limits.day_toggle) {
    bool day = is_day(api.clock().time_of_day());
    if (day && !*limits.day_toggle) return refuse(api, name, at_node, "mob needs night!");
    if (!day && *limits.day_toggle) return refuse(api, name, at_node, "mob needs daylight!");
  }
  // From here on the checks concern the cell above the node, where the mob would stand; the ones
  // before used the node itself.
  const Pos s = n + Pos{0, 1, 0};
  const std::string at = pos_to_string(s);
  if (!api.objects().players_in_radius(to_real(s), 10).empty()) return refuse(api, name, at, "player too close!");
  if (!mobs.settings.spawn_protected && api.world().is_protected(s, ""))
    return refuse(api, name, at, "position is protected!");
  if (s.y > limits.max_height || s.y < limits.min_height) return refuse(api, name, at, "out of height limit!");
  std::optional<int> light = api.world().get_light(s);
  // A cell whose light cannot be read is refused like one outside the range.
  if (!light || *light > limits.max_light || *light < limits.min_light) return refuse(api, name, at, "bad light!");

  const auto b = type_box(*def);
  const Span xs = span(b[3] - b[0]), zs = span(b[5] - b[2]);
  // The number of layers above the first: a box 1.8 high rounds up to 2 and gives 1, so layers 0
  // and 1 are tested. The clamp keeps an inverted box from giving a negative height.
  const int height = std::max(0, int(std::ceil(std::clamp(b[4] - b[1], 0.0, double(kMaxRoomCells)))) - 1);
  if (!has_room(mobs, s, xs, zs, height)) {
    refuse(api, name, at, "too little space!");
    const Json& alternative = def->fields.value("spawn_small_alternative", Json());
    const std::string smaller = alternative.is_string() ? alternative.get<std::string>() : "";
    // When the cell itself is walkable no smaller type could fit either, as every span includes
    // that cell. The set of tried names ends a chain such as A to B to A.
    if (smaller.empty() || node_ok(mobs, s).walkable || tried.count(smaller)) return;
    api.log().info("Trying to spawn smaller alternative mob: " + smaller);
    // The smaller type is checked against the same limits, and its spawn runs the same on_spawn
    // hook as the first type's would.
    return attempt(mobs, smaller, limits, n, node, counts, tried);
  }

  // An even width has its middle between two cells: cells 0 and 1 are centred on 0.5, so the mob
  // is shifted by half a node on that axis.
  Vec3d place = to_real(s) + Vec3d{xs.width % 2 == 0 ? 0.5 : 0, 0.5, zs.width % 2 == 0 ? 0.5 : 0};
  ObjectPtr added = api.objects().add_entity(place, name);
  api.log().action("Mob spawned: " + name + " at " + pos_to_string(place));
  // The entity may not have been created, and the hook needs a live mob.
  if (!limits.on_spawn || !added) return;
  if (std::optional<Mob> mob = mob_of(added.get(), mobs)) limits.on_spawn(*mob, place);
}

// The number in a part of the mob's own spawn setting, when it is one.
std::optional<double> setting_number(const std::vector<std::string_view>& parts, size_t i) {
  return i < parts.size() ? parse_double(parts[i]) : std::nullopt;
}

// Clamps before the conversion, since a double outside the range of int has no defined result as
// an int.
int whole(double v, double lo, double hi) { return int(std::clamp(std::floor(v), lo, hi)); }

} // namespace

bool is_day(double time_of_day) {
  double t = time_of_day * 24000;
  // Both bounds are exclusive: 0.5 becomes 12000 and is day, while exactly 4500 is still night.
  return t > 4500 && t < 19500;
}

std::pair<int, int> count_mobs(const Mobs& mobs, const Vec3d& pos, const std::string& name) {
  int of_type = 0, all = 0;
  for (const ObjectPtr& o : mobs.api.objects().objects_in_radius(pos, mobs.aoc_range())) {
    const Entity* e = entity_of(o);
    if (!e) continue;
    // An object of the asked type counts in both numbers whatever its fields; another entity
    // counts as a mob only if it has a health field.
    if (e->type_name() == name) {
      ++of_type;
      ++all;
    } else if (!e->type_name().empty() && !e->field("health").is_null()) {
      ++all;
    }
  }
  return {of_type, all};
}

void spawn_action(Mobs& mobs, const std::string& name, const SpawnLimits& limits, const Pos& n, const Node& node,
                  const ActiveObjectCounts& counts) {
  // A fresh set for each action, so one attempt's names do not block the next.
  std::set<std::string> tried;
  attempt(mobs, name, limits, n, node, counts, tried);
}

double Mobs::aoc_range() const {
  // Block ranges become nodes at 16 to a block: ranges of 8 and 4 give a radius of 128.
  return 16.0 * double(std::max(settings.active_object_send_range_blocks, settings.active_block_range));
}

void Mobs::spawn_specific(const std::string& name, std::vector<std::string> nodes, std::vector<std::string> neighbours,
                          int min_light, int max_light, double interval, double chance, int count, int min_height,
                          int max_height, std::optional<bool> day_toggle, SpawnHook on_spawn) {
  if (!settings.spawn) return;
  if (auto own = api.settings().get(name)) {
    std::vector<std::string_view> parts;
    // Empty parts are dropped before positions are assigned: "7000,2" gives chance 7000 and count
    // 2, but ",2" gives chance 2 and leaves the count alone. A part that is not a number keeps the
    // caller's value.
    for (std::string_view part : split(*own, ','))
      if (!part.empty()) parts.push_back(part);
    if (auto c = setting_number(parts, 0)) chance = *c;
    if (auto c = setting_number(parts, 1)) count = whole(*c, INT_MIN, INT_MAX);
    if (chance == 0) {
      api.log().warning("[mobs] " + name + " has spawning disabled");
      return;
    }
    api.log().action("[mobs] Chance setting for " + name + " changed to " + format_real(chance) +
                     " (total: " + std::to_string(count) + ")");
  }
  PeriodicRule rule;
  rule.label = name + " spawning";
  rule.nodenames = std::move(nodes);
  rule.neighbors = std::move(neighbours);
  rule.interval = interval;
  // The server-wide factor scales the chance, which is then floored but never below 1: 5000 with a
  // factor of 0.5 gives 2500.
  rule.chance = whole(std::max(1.0, chance * settings.spawn_chance), 1, INT_MAX);
  rule.catch_up = false;
  SpawnLimits limits{.min_light = min_light,
                     .max_light = max_light,
                     .count = count,
                     .min_height = min_height,
                     .max_height = max_height,
                     .day_toggle = day_toggle,
                     .on_spawn = std::move(on_spawn)};
  // The name and limits are copied into the action because it runs long after this call returns.
  // The mobs table is held by pointer and must outlive the rule.
  rule.counted_action = [this, name, limits](const Pos& p, const Node& node, const ActiveObjectCounts& counts) {
    spawn_action(*this, name, limits, p, node, counts);
  };
  api.world().register_abm(std::move(rule));
}

void Mobs::register_spawn(const std::string& name, std::vector<std::string> nodes, int max_light, int min_light,
                          double chance, int count, int max_height, std::optional<bool> day_toggle) {
  // The light arguments change places here: this call takes the maximum first, spawn_specific the
  // minimum.
  spawn_specific(name, std::move(nodes), {"air"}, min_light, max_light, 30, chance, count, -31000, max_height,
                 day_toggle);
}

void Mobs::spawn(const SpawnDefinition& d) {
  spawn_specific(d.name, d.nodes, d.neighbors, d.min_light, d.max_light, d.interval, d.chance, d.active_object_count,
                 d.min_height, d.max_height, d.day_toggle, d.on_spawn);
}

} // namespace vk
