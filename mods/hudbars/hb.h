#pragma once
// The table "hb": named HUD bars on every player's screen. A module
// registers a bar once at load, adds it to each player at join and then
// changes, hides or shows it for one player at a time.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mods/hudbars/hb_settings.h"

namespace vk {

class Api;
class ObjectRef;
class Player;

struct HudBarTextures {
  std::string icon, bgicon, bar; // "" where the bar has none
};

struct HudBarState {
  bool hidden = false;
  double value = 0, max = 0;
  std::string text;
  int barlength = 0;
};

// One player's element ids of a bar, each only where the bar type makes it.
struct HudBarIds {
  std::optional<int> bg, icon, bar, text;
};

struct HudBar {
  std::string identifier;
  std::string label;
  std::string format_string = "%s: %d/%d";
  double default_start_value = 0, default_start_max = 0;
  bool default_start_hidden = false;
  std::map<std::string, HudBarIds> hudids;
  std::map<std::string, HudBarState> hudstate;
  // Fixed at registration, used when the bar is added to a player.
  HudBarTextures textures;
  uint32_t text_color = 0xFFFFFF;
  HbVec2 position, offset;
};

// What `change_hudbar` may change; every field is optional.
struct HudBarChange {
  std::optional<double> value, max;
  std::optional<std::string> icon, bgicon, bar, label;
  std::optional<uint32_t> text_color;
  bool empty() const { return !value && !max && !icon && !bgicon && !bar && !label && !text_color; }
};

class Hb {
public:
  Hb(Api& api, HbSettings settings);
  Hb(const Hb&) = delete;
  Hb& operator=(const Hb&) = delete;

  std::map<std::string, HudBar> hudtables;
  int hudbars_count = 0;
  std::map<int64_t, bool> registered_slots;
  std::set<std::string> players; // players whose built-in bars this module updates (join to leave)
  HbSettings settings;

  int value_to_barlength(double value, double max) const { return hb_value_to_barlength(settings, value, max); }
  const HudBar* get_hudtable(const std::string& identifier) const;
  int64_t get_hudbar_position_index(const std::string& identifier) const;
  void register_hudbar(const std::string& identifier, uint32_t text_color, const std::string& label,
                       const HudBarTextures& textures, double default_start_value, double default_start_max,
                       bool default_start_hidden, const std::optional<std::string>& format_string = std::nullopt);
  bool init_hudbar(ObjectRef* player, const std::string& identifier, std::optional<double> start_value = {},
                   std::optional<double> start_max = {}, std::optional<bool> start_hidden = {});
  bool change_hudbar(ObjectRef* player, const std::string& identifier, const HudBarChange& change);
  bool change_hudbar(ObjectRef* player, const std::string& identifier, std::optional<double> value,
                     std::optional<double> max = {}) {
    return change_hudbar(player, identifier, HudBarChange{value, max, {}, {}, {}, {}, {}});
  }
  bool hide_hudbar(ObjectRef* player, const std::string& identifier);
  bool unhide_hudbar(ObjectRef* player, const std::string& identifier);
  std::optional<HudBarState> get_hudbar_state(ObjectRef* player, const std::string& identifier) const;
  std::vector<std::string> get_hudbar_identifiers() const;

  // The built-in health and breath bars of one player.
  void update_builtin_bars(ObjectRef* player);
  void step(double dtime);

private:
  struct Target {
    Player* player;
    HudBar* bar;
    HudBarIds* ids;
    HudBarState* state;
  };
  std::optional<Target> available(ObjectRef* player, const std::string& identifier);
  void check_start_values(const HudBar& bar, const std::string& player, double value, double max) const;
  void check_change_values(const HudBar& bar, const std::string& player, double value, double max) const;

  Api& api_;
  double tick_timer_ = 0, four_second_timer_ = 0;
};

// The table, or nullptr when the module is absent.
Hb* find_hb(Api& api);

// The player behind a player argument; nullptr for a missing player (none,
// removed, or an object that is not a player).
Player* as_player(ObjectRef* obj);

} // namespace vk
