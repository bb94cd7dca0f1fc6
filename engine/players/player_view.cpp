/*
 * Converts HUD definitions to and from JSON and writes sky and cloud settings as JSON. Tables pair
 * each HUD key with a member of HudDef, grouped by value type, and both directions walk them, so a
 * new field of a listed type needs just a table entry. Reading starts from a default definition
 * and stops at the first key it cannot accept; world_pos stands outside the tables and is handled
 * by hand in both directions.
 */
#include "engine/players/player_view.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iterator>

namespace vk {

namespace {
const std::array<const char*, 8> hud_types = {"image", "statbar", "text", "inventory",
                                              "waypoint", "image_waypoint", "compass", "minimap"};

// The fields of a HUD definition by kind, so reading and writing share one list.
template <class T>
struct HudField {
  const char* name;
  // A pointer to member names the field without an object; it is applied to a definition with
  // `d.*`.
  T HudDef::*member;
};
const HudField<std::string> text_fields[] = {
    {"type", &HudDef::type}, {"name", &HudDef::name}, {"text", &HudDef::text},
    {"text2", &HudDef::text2}, {"item_list", &HudDef::item_list}};
const HudField<Vec2d> vec2_fields[] = {
    {"position", &HudDef::position}, {"offset", &HudDef::offset}, {"alignment", &HudDef::alignment},
    {"scale", &HudDef::scale},       {"size", &HudDef::size}};
const HudField<int> int_fields[] = {
    {"number", &HudDef::number}, {"item", &HudDef::item}, {"direction", &HudDef::direction},
    {"z_index", &HudDef::z_index}, {"style", &HudDef::style}};

Json vec2(const Vec2d& v) { return Json{{"x", v.x}, {"y", v.y}}; }

bool read_vec2(const Json& j, Vec2d& out) {
  if (!j.is_object()) return false;
  // All keys are checked before `out` is written, so a refused value leaves it as it was.
  for (auto& [k, v] : j.items())
    if ((k != "x" && k != "y") || !v.is_number()) return false;
  // A missing coordinate becomes 0, not the field's default: {"x":2} for scale gives (2, 0),
  // although scale starts as (1, 1).
  out.x = j.value("x", 0.0);
  out.y = j.value("y", 0.0);
  return true;
}

template <class T>
const HudField<T>* find_field(const HudField<T>* begin, const HudField<T>* end, const std::string& key) {
  for (auto* f = begin; f != end; ++f)
    if (key == f->name) return f;
  return nullptr;
}

// Reads one field into `d`; false when the value is of the wrong kind.
bool read_field(HudDef& d, const std::string& k, const Json& v, bool* known) {
  *known = true;
  if (auto* f = find_field(std::begin(text_fields), std::end(text_fields), k)) {
    // The type has to be one of the known kinds as well as a string; the other text fields take
    // any string.
    if (!v.is_string() || (k == "type" && !valid_hud_type(v.get<std::string>()))) return false;
    d.*(f->member) = v.get<std::string>();
    return true;
  }
  if (auto* f = find_field(std::begin(vec2_fields), std::end(vec2_fields), k)) return read_vec2(v, d.*(f->member));
  if (auto* f = find_field(std::begin(int_fields), std::end(int_fields), k)) {
    // Looked at in 64 bits before narrowing, so 3000000000 is refused instead of turning into
    // another int. A number with a fraction is refused too.
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) return false;
    int n = v.get<int>();
    if (k == "direction" && (n < 0 || n > 3)) return false;
    d.*(f->member) = n;
    return true;
  }
  // Needs exactly three numbers, so whoever reads a parsed position can index x, y and z.
  if (k == "world_pos") {
    if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
      return false;
    d.world_pos = v.get<std::vector<double>>();
    return true;
  }
  *known = false;
  // No table or special case took the key; the cleared flag lets the caller tell this from a bad
  // value.
  return false;
}
} // namespace

bool valid_hud_type(const std::string& type) {
  return std::find(hud_types.begin(), hud_types.end(), type) != hud_types.end();
}

Json hud_to_json(const HudDef& d) {
  Json j = Json::object();
  for (const auto& f : text_fields) j[f.name] = d.*(f.member);
  for (const auto& f : vec2_fields) j[f.name] = vec2(d.*(f.member));
  for (const auto& f : int_fields) j[f.name] = d.*(f.member);
  j["world_pos"] = d.world_pos;
  return j;
}

std::optional<HudDef> hud_from_json(const Json& j, std::string* error) {
  auto fail = [error](const std::string& m) -> std::optional<HudDef> {
    if (error) *error = m;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("a HUD definition must be a record");
  // Keys that are absent keep the defaults, so an empty record is a valid text element.
  HudDef d;
  for (auto& [k, v] : j.items()) {
    bool known = false;
    if (read_field(d, k, v, &known)) continue;
    // Returning here discards the fields read so far; the caller gets a whole definition or none.
    return fail(known ? "bad value for HUD field \"" + k + "\"" : "unknown HUD field \"" + k + "\"");
  }
  return d;
}

std::map<std::string, bool> default_hud_flags() {
  return {{"hotbar", true},  {"healthbar", true}, {"crosshair", true},     {"wielditem", true},
          {"breathbar", true}, {"minimap", false}, {"minimap_radar", false}, {"basic_debug", false}};
}

Json sky_to_json(const SkyParams& s) {
  return Json{{"type", s.type}, {"base_color", s.base_color}, {"textures", s.textures}, {"clouds", s.clouds}};
}

Json clouds_to_json(const CloudParams& c) {
  return Json{{"density", c.density}, {"color", c.color},         {"ambient", c.ambient},
              {"height", c.height},   {"thickness", c.thickness}, {"speed", vec2(c.speed)}};
}

} // namespace vk
