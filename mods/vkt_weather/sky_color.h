#pragma once
// The sky-colour stack of vkt_weather: named layers of five colours spread
// over the day; the top layer tints the sky of every overworld player, with
// 15-second transitions between layers, and the Nether, the End and the
// void get fixed skies.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class Api;
class Player;
class VktWeather;
class VktWorlds;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// "#rrggbb".
std::string rgb_text(const Rgb& c);
// "#RRGGBB" or "#RRGGBBAA" (alpha ignored), either case; nothing otherwise.
std::optional<Rgb> parse_rgb_text(const std::string& text);

class SkyColor {
public:
  SkyColor(Api& api, const VktWorlds& worlds, const VktWeather& weather)
      : api_(api), worlds_(worlds), weather_(weather) {}

  bool active = true;
  bool force_update = true;
  double update_interval = 15;
  std::map<std::string, std::vector<Rgb>> colors;
  std::vector<std::string> layer_names; // the last one is shown
  int min_val = 0, max_val = 1000;
  bool smooth_transitions = true;
  bool transition_in_progress = false;
  std::vector<Rgb> transition_colors; // start and target
  double transition_time = 15;
  double transition_timer = 0;
  double update_timer = 0; // seconds since the last regular refresh

  // The light override where the weather leaves an overworld sky unlit
  // (no layer, or no light factor): the night light of another module when
  // it has one for the player, else nothing and the override is removed.
  std::function<std::optional<double>(const Player&)> night_light;

  void add_layer(const std::string& name, std::vector<Rgb> layer_colors, bool instant = false);
  std::optional<std::string> current_layer_name() const;
  const std::vector<Rgb>* retrieve_layer() const;
  void remove_layer(const std::string& name);
  // The given players, or every connected player when the list is empty.
  void update_sky_color(const std::vector<Player*>& players = {});
  std::optional<Rgb> current_sky_layer_color() const;
  void update_transition_sky_color();
  void init_transition();
  void stop_transition();
  // Sets the cloud colour of every connected player.
  void set_cloud_color(const std::string& color);
  // The sky step, every server step.
  void step(double dtime);
  // Join and respawn: refresh soon, and the cloud layer of this game.
  void on_join_or_respawn(Player& player);

  static Rgb convert_to_rgb(double min, double max, double value, const std::vector<Rgb>& layer_colors);
  std::vector<Player*> get_players(const std::vector<Player*>& players) const;
  std::optional<std::string> get_current_bg_color() const;
  // The override of the overworld with a layer shown, at time of day `w`.
  static double weather_light(double light_factor, double w);

private:
  void set_overworld_sky(Player& player, const std::optional<Rgb>& color);

  Api& api_;
  const VktWorlds& worlds_;
  const VktWeather& weather_;
};

} // namespace vk
