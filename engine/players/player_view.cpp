#include "engine/players/player_view.h"

#include <algorithm>
#include <array>

namespace vk {

namespace {
const std::array<const char*, 8> hud_types = {"image", "statbar", "text", "inventory",
                                              "waypoint", "image_waypoint", "compass", "minimap"};

Json vec2(const Vec2d& v) { return Json{{"x", v.x}, {"y", v.y}}; }

bool read_vec2(const Json& j, Vec2d& out) {
  if (!j.is_object()) return false;
  for (auto& [k, v] : j.items())
    if ((k != "x" && k != "y") || !v.is_number()) return false;
  out.x = j.value("x", 0.0);
  out.y = j.value("y", 0.0);
  return true;
}
} // namespace

bool valid_hud_type(const std::string& type) {
  return std::find(hud_types.begin(), hud_types.end(), type) != hud_types.end();
}

Json hud_to_json(const HudDef& d) {
  return Json{{"type", d.type},         {"name", d.name},          {"position", vec2(d.position)},
              {"offset", vec2(d.offset)}, {"alignment", vec2(d.alignment)}, {"scale", vec2(d.scale)},
              {"size", vec2(d.size)},   {"text", d.text},          {"text2", d.text2},
              {"item_list", d.item_list}, {"number", d.number},    {"item", d.item},
              {"direction", d.direction}, {"world_pos", d.world_pos}, {"z_index", d.z_index},
              {"style", d.style}};
}

std::optional<HudDef> hud_from_json(const Json& j, std::string* error) {
  auto fail = [error](const std::string& m) -> std::optional<HudDef> {
    if (error) *error = m;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("a HUD definition must be a record");
  HudDef d;
  for (auto& [k, v] : j.items()) {
    bool ok = true;
    if (k == "type") {
      ok = v.is_string() && valid_hud_type(v.get<std::string>());
      if (ok) d.type = v.get<std::string>();
    } else if (k == "name" || k == "text" || k == "text2" || k == "item_list") {
      ok = v.is_string();
      if (ok) (k == "name" ? d.name : k == "text" ? d.text : k == "text2" ? d.text2 : d.item_list) = v.get<std::string>();
    } else if (k == "position" || k == "offset" || k == "alignment" || k == "scale" || k == "size") {
      Vec2d& target = k == "position" ? d.position : k == "offset" ? d.offset : k == "alignment" ? d.alignment
                      : k == "scale" ? d.scale : d.size;
      ok = read_vec2(v, target);
    } else if (k == "number" || k == "item" || k == "direction" || k == "z_index" || k == "style") {
      ok = v.is_number_integer();
      if (ok) {
        int n = v.get<int>();
        if (k == "direction") ok = n >= 0 && n <= 3;
        (k == "number" ? d.number : k == "item" ? d.item : k == "direction" ? d.direction
         : k == "z_index" ? d.z_index : d.style) = n;
      }
    } else if (k == "world_pos") {
      ok = v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); });
      if (ok) d.world_pos = v.get<std::vector<double>>();
    } else {
      return fail("unknown HUD field \"" + k + "\"");
    }
    if (!ok) return fail("bad value for HUD field \"" + k + "\"");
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
