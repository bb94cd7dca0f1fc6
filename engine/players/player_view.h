#pragma once
// What a player's screen shows besides the world: HUD elements, HUD flags,
// the hotbar, sky, clouds and the light override. Headless, these are
// records that the engine keeps per player and reports as events.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/serialize.h"

namespace vk {

struct Vec2d {
  double x = 0, y = 0;
  bool operator==(const Vec2d&) const = default;
};

// One HUD element. `type` is one of image, statbar (a row of icons), text,
// inventory, waypoint, image_waypoint, compass, minimap.
struct HudDef {
  std::string type = "text";
  std::string name;
  Vec2d position, offset, alignment, scale{1, 1}, size;
  std::string text, text2, item_list;
  int number = 0;   // statbar: count in half icons; text: colour
  int item = 0;     // statbar: maximum half icons; inventory: selected slot
  int direction = 0; // 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top
  std::vector<double> world_pos{0, 0, 0};
  int z_index = 0;
  int style = 0;
  bool operator==(const HudDef&) const = default;
};

Json hud_to_json(const HudDef& def);
// Reads a definition; unknown keys and values of the wrong kind are refused.
std::optional<HudDef> hud_from_json(const Json& j, std::string* error = nullptr);
bool valid_hud_type(const std::string& type);

// HUD flags by name; setting some leaves the others as they were.
std::map<std::string, bool> default_hud_flags();

struct SkyParams {
  std::string type = "regular"; // regular, plain, skybox
  std::string base_color = "#ffffff";
  std::vector<std::string> textures; // six for skybox
  bool clouds = true;
  bool operator==(const SkyParams&) const = default;
};

struct CloudParams {
  double density = 0.4;
  std::string color = "#fff0f0e5";
  std::string ambient = "#000000";
  double height = 120;
  double thickness = 16;
  Vec2d speed{0, -2};
  bool operator==(const CloudParams&) const = default;
};

Json sky_to_json(const SkyParams& s);
Json clouds_to_json(const CloudParams& c);

} // namespace vk
