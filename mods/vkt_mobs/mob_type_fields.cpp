/*
 * Builds the field record that every entity of a mob type starts from. A table of rows gives each
 * known key and its default; mob_type_fields walks it once, then fills the fields that depend on
 * others, converts units, scales hit points and damage, and adds the fixed starting values. The
 * derived steps read what the loop wrote, so they must stay after it. Keys of a definition that
 * have no row are not carried into the record.
 */
#include "mods/vkt_mobs/mob_type_fields.h"

#include <cmath>
#include <numbers>

namespace vk {

namespace {

// The second kind suits switches that are on by default: only an explicit false turns them off,
// and the field always ends up a plain boolean.
enum class Default {
  value,       // the row's value when the field is missing
  unless_false // true unless the definition gives false
};

// A row with neither a value nor unless_false leaves its field out of the record, which lets later
// code tell "not given" from any real value.
struct FieldRow {
  const char* key;
  Json value = nullptr; // null: none, the field stays missing
  Default kind = Default::value;
};

// Built on the first call and shared by all later ones, so the rows must not depend on a
// particular mob or setting. A new definition field needs a row here to reach the record.
const std::vector<FieldRow>& field_rows() {
  static const std::vector<FieldRow> rows = {
      // Kind and ownership
      {.key = "type"},
      {.key = "passive", .value = false},
      {.key = "owner", .value = ""},
      {.key = "order", .value = ""},
      {.key = "child", .value = false},
      {.key = "can_despawn", .value = true},
      {.key = "ignores_nametag", .value = false},
      {.key = "lifetimer", .value = 57.73},
      {.key = "spawn_small_alternative"},
      // Body and looks
      {.key = "collisionbox", .value = Json::array({-0.25, -0.25, -0.25, 0.25, 0.25, 0.25})},
      {.key = "selectionbox"},
      {.key = "stepheight", .value = 1.1},
      {.key = "visual"},
      {.key = "mesh"},
      {.key = "visual_size", .value = Json{{"x", 1}, {"y", 1}}},
      {.key = "textures"},
      {.key = "rotate", .value = 0},
      {.key = "drawtype"},
      {.key = "glow"},
      {.key = "makes_footstep_sound", .value = false},
      {.key = "gotten_texture"},
      {.key = "gotten_mesh"},
      {.key = "child_texture"},
      {.key = "animation"},
      {.key = "blood_amount", .value = 5},
      {.key = "blood_texture", .value = "mobs_blood.png"},
      {.key = "sounds", .value = Json::object()},
      // Health and combat
      {.key = "hp_min", .value = 5},
      {.key = "hp_max", .value = 10},
      {.key = "armor", .value = 100},
      {.key = "damage", .value = 0},
      {.key = "reach", .value = 3},
      {.key = "immune_to", .value = Json::array()},
      {.key = "knock_back", .kind = Default::unless_false},
      {.key = "attack_type"},
      {.key = "arrow"},
      {.key = "shoot_interval"},
      {.key = "shoot_offset", .value = 0},
      {.key = "dogshoot_switch"},
      {.key = "dogshoot_count_max", .value = 5},
      {.key = "dogshoot_count2_max"}, // dogshoot_count_max when missing, below
      {.key = "double_melee_attack"},
      {.key = "attacks_monsters", .value = false},
      {.key = "attack_animals", .value = false},
      {.key = "specific_attack"},
      {.key = "runaway_from"},
      {.key = "group_attack", .value = false},
      {.key = "owner_loyal"},
      {.key = "explosion_radius"},
      {.key = "explosion_damage_radius"},
      {.key = "explosion_timer", .value = 3},
      {.key = "allow_fuse_reset", .kind = Default::unless_false},
      {.key = "stop_to_explode", .kind = Default::unless_false},
      // Movement and senses
      {.key = "fly"},
      {.key = "fly_in", .value = "air"},
      {.key = "walk_velocity", .value = 1},
      {.key = "run_velocity", .value = 2},
      {.key = "jump", .kind = Default::unless_false},
      {.key = "jump_height", .value = 4},
      {.key = "walk_chance", .value = 50},
      {.key = "fall_speed", .value = -10},
      {.key = "floats", .value = 1},
      {.key = "fear_height", .value = 0},
      {.key = "view_range", .value = 16},
      {.key = "docile_by_day", .value = false},
      {.key = "runaway"},
      {.key = "pathfinding"},
      {.key = "follow"},
      // Environment
      {.key = "light_damage", .value = 0},
      {.key = "sunlight_damage", .value = 0},
      {.key = "water_damage", .value = 0},
      {.key = "lava_damage", .value = 0},
      {.key = "rain_damage", .value = 0},
      {.key = "fall_damage", .value = 1},
      {.key = "suffocation", .value = true},
      // Node eating and drops
      {.key = "replace_rate"},
      {.key = "replace_what"},
      {.key = "replace_with"},
      {.key = "replace_offset", .value = 0},
      {.key = "drops", .value = Json::array()},
  };
  return rows;
}

// Whole values: floor(value + 0.5).
double scaled(const Json& value, double difficulty) {
  // A value that is not a number counts as 0, and so does a product that is not finite. For
  // example, 5 at difficulty 1.5 is 7.5 and becomes 8.
  double v = value.is_number() ? value.get<double>() * difficulty : 0;
  return std::isfinite(v) ? std::floor(v + 0.5) : 0;
}

} // namespace

Json mob_type_fields(const std::string& name, const Json& def, double difficulty) {
  Json t = Json::object();
  for (const FieldRow& row : field_rows()) {
    auto given = def.find(row.key);
    // An explicit null is treated like a missing key, so it takes the default instead of storing
    // null.
    bool present = given != def.end() && !given->is_null();
    if (row.kind == Default::unless_false) t[row.key] = !(present && *given == false);
    else if (present) t[row.key] = *given;
    else if (!row.value.is_null()) t[row.key] = row.value;
  }
  // The selection box follows the collision box only when the definition names one. Otherwise the
  // field stays missing, although the collision box itself has a default.
  if (!t.contains("selectionbox") && def.contains("collisionbox")) t["selectionbox"] = t["collisionbox"];
  // Relies on dogshoot_count_max being present, which its default of 5 ensures.
  if (!t.contains("dogshoot_count2_max")) t["dogshoot_count2_max"] = t["dogshoot_count_max"];
  // Definitions give degrees and the record holds radians: 90 becomes about 1.571. A value that is
  // not a number is left alone.
  if (t["rotate"].is_number()) t["rotate"] = t["rotate"].get<double>() * std::numbers::pi / 180;
  // The distance below is stored by key, so anything but an object is replaced by an empty one
  // first.
  if (!t["sounds"].is_object()) t["sounds"] = Json::object();
  // Every mob hears and is heard as far; filled once for the whole type.
  if (!t["sounds"].contains("distance")) t["sounds"]["distance"] = 10;

  // Keeps 1 <= hp_min <= hp_max whatever the definition says. At difficulty 0.5 the defaults 5 and
  // 10 become 3 and 5; at difficulty 0 both are 1. A definition with hp_min 20 and no hp_max gets
  // 20 for both at difficulty 1, since the default 10 would be below the minimum.
  double hp_min = std::max(1.0, scaled(t["hp_min"], difficulty));
  double hp_max = std::max({1.0, hp_min, scaled(t["hp_max"], difficulty)});
  t["hp_min"] = int64_t(hp_min);
  t["hp_max"] = int64_t(hp_max);
  // Unlike hit points, damage may be 0, and a negative value is raised to 0.
  t["damage"] = int64_t(std::max(0.0, scaled(t["damage"], difficulty)));

  // Fixed starting values of every mob.
  t["name"] = name;
  // Set after the loop, so a definition cannot change these values.
  t["physical"] = true;
  t["_pfe_is_mob"] = true;
  // A hornytimer of 0 is what feed_tame requires before it marks a mob as horny, so a new mob can
  // be readied at once.
  for (const char* zero : {"health", "timer", "env_damage_timer", "pause_timer", "htimer", "hornytimer",
                           "runaway_timer", "dogshoot_count"})
    t[zero] = 0;
  // Midday by the measure of day_docile, so a mob with docile_by_day counts as docile until this
  // field is updated.
  t["time_of_day"] = 0.5;
  for (const char* no : {"tamed", "horny", "gotten", "facing_fence"}) t[no] = false;
  return t;
}

} // namespace vk
