/*
 * Writes a mob's record out as text and reads such text back, field by field. A restore parses the
 * text under byte and depth limits, then puts each field through one gate: bounds on size and
 * nesting first, then the kind of value expected. A refused field is skipped and named while the
 * others are still written, so a restore can be partial, and fields already written are not rolled
 * back.
 */
#include "mods/vkt_mobs/mob_saved_state.h"

#include <cmath>
#include <map>

#include "engine/core/record_fields.h"
#include "mods/vkt_mobs/mob.h"

namespace vk {

namespace {

constexpr size_t kMaxStateBytes = 64 * 1024;
constexpr int kMaxDepth = 8;
constexpr size_t kMaxTextBytes = 4096;
constexpr size_t kMaxEntries = 256;
constexpr double kMaxMagnitude = 1e7;

// A box is an expectation only: kind_of answers list for an array, so boxes are told apart by
// is_box.
enum class Kind { text, number, boolean, record, list, box };

// Fields the mob record holds itself (not from its type).
const std::map<std::string, Kind>& record_kinds() {
  static const std::map<std::string, Kind> kinds = {
      {"base_texture", Kind::list}, {"base_mesh", Kind::text},     {"base_size", Kind::record},
      {"base_colbox", Kind::box},   {"base_selbox", Kind::box},    {"textures", Kind::list},
      {"mesh", Kind::text},         {"visual_size", Kind::record}, {"collisionbox", Kind::box},
      {"selectionbox", Kind::box},  {"state", Kind::text},         {"path", Kind::record},
      {"old_health", Kind::number}, {"old_y", Kind::number},       {"standing_in", Kind::text},
      {"target_yaw", Kind::number}, {"delay", Kind::number},       {"jump_sound_cooloff", Kind::number},
      {"opinion_sound_cooloff", Kind::number}, {"remove_ok", Kind::boolean}, {"nametag", Kind::text},
      {"nametag2", Kind::text},     {"on_spawn_run", Kind::boolean}, {"jump_count", Kind::number},
      {"v_start", Kind::boolean},   {"blinktimer", Kind::number}, {"blinkstatus", Kind::boolean},
      {"food", Kind::number},       {"lava_counter", Kind::number},
  };
  return kinds;
}

std::optional<Kind> kind_of(const Json& v) {
  if (v.is_string()) return Kind::text;
  if (v.is_number()) return Kind::number;
  if (v.is_boolean()) return Kind::boolean;
  if (v.is_object()) return Kind::record;
  if (v.is_array()) return Kind::list;
  return std::nullopt;
}

bool sane(const Json& v, int depth) {
  // A field's value starts at depth 1, so a number inside seven nested arrays sits at depth 8 and
  // passes, and inside eight it is refused.
  if (depth > kMaxDepth) return false;
  if (v.is_number()) {
    double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) <= kMaxMagnitude;
  }
  if (v.is_string()) return v.get_ref<const std::string&>().size() <= kMaxTextBytes;
  if (v.is_boolean()) return true;
  if (v.is_array() || v.is_object()) {
    if (v.size() > kMaxEntries) return false;
    for (const Json& item : v)
      if (!sane(item, depth + 1)) return false;
    return true;
  }
  return false; // null and binary values are not data of a record
}

bool is_box(const Json& v) {
  if (!v.is_array() || v.size() != 6) return false;
  for (const Json& n : v)
    if (!n.is_number()) return false;
  return true;
}

} // namespace

std::string mob_state_text(const ObjectRecord& record) { return record.text(); }

namespace {

bool acceptable(const Mob& mob, const std::string& key, const Json& value) {
  if (key.empty() || key.size() > kMaxTextBytes || !sane(value, 1)) return false;
  std::optional<Kind> expected;
  // The table is asked before the type: a collisionbox must be six numbers, where the type's own
  // array would only ask for a list. A field that neither knows, or that is null in the type, has
  // no expected kind.
  if (auto it = record_kinds().find(key); it != record_kinds().end()) expected = it->second;
  else if (const Json* typed = mob.object.def().find_field(key); typed && !typed->is_null()) expected = kind_of(*typed);
  if (expected == Kind::box) return is_box(value);
  return !expected || kind_of(value) == expected;
}

} // namespace

bool restore_mob_field(Mob& mob, const std::string& key, const Json& value) {
  if (!acceptable(mob, key, value)) return false;
  mob.set(key, value);
  return true;
}

std::optional<std::vector<std::string>> restore_mob_state(Mob& mob, const std::string& text, std::string* error) {
  // The record itself is one level of nesting around its values, hence the one extra level over
  // the depth each value may have.
  auto fields =
      deserialize_record_fields(text, error, ParseLimits{.max_bytes = kMaxStateBytes, .max_depth = kMaxDepth + 1});
  if (!fields) return std::nullopt;
  std::vector<std::string> refused;
  mob.object.own().reserve(mob.object.own().size() + fields->size());
  // The parsed values move into the record.
  for (auto& [key, value] : *fields) {
    // The check reads the value before the move empties it; a refused value is never moved, and
    // just its key is kept.
    if (acceptable(mob, key, value)) mob.set(key, std::move(value));
    else refused.push_back(key);
  }
  return refused;
}

} // namespace vk
