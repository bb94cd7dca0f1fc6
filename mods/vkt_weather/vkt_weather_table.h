#pragma once
// The global table "vkt_weather": one weather for the whole world ("none",
// "rain", "snow" or "thunder") until an end time in whole game seconds,
// then the next drawn from the current one's transitions; its effects and
// the sky-colour stack. Mobs and farmland read `state`, `rain.raining` and
// `is_outdoor`.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/vec.h"
#include "engine/players/player_view.h"
#include "mods/vkt_weather/sky_color.h"
#include "mods/vkt_weather/weather_rain.h"
#include "mods/vkt_weather/weather_snow.h"
#include "mods/vkt_weather/weather_thunder.h"

namespace vk {

class Api;
class Player;
class VktWorlds;

struct WeatherDef {
  int64_t min_duration = 600, max_duration = 9000;
  std::optional<double> light_factor; // nothing for clear weather
  std::map<int, std::string> transitions; // threshold 1..100 -> next weather
  std::function<void()> clear;            // removes this weather's effects
};

// The weather after `def` for a draw of 0 to 100: the first threshold above
// the draw, in ascending order; nothing when none is above it.
std::optional<std::string> next_weather(const WeatherDef& def, int draw);

// Per-player rain data, kept by name.
struct WeatherPlayer {
  std::optional<SkyParams> origin_sky; // the sky before rain changed it
  std::optional<int64_t> sound_handler;
  std::optional<int64_t> sound_updated; // game seconds of the last sound decision
  int last_rp_count = 0;                // this player's drops at its last rain step
};

class VktWeather {
public:
  VktWeather(Api& api, const VktWorlds& worlds);
  VktWeather(const VktWeather&) = delete;
  VktWeather& operator=(const VktWeather&) = delete;

  static constexpr const char* kStateKey = "vkt_weather_state";
  static constexpr const char* kEndTimeKey = "vkt_weather_end_time";
  // Durations above this are clamped, so end times never overflow.
  static constexpr int64_t kMaxDuration = 2147483647;

  std::string state = "none";
  std::optional<int64_t> end_time;
  int64_t min_duration = 600, max_duration = 9000;
  std::map<std::string, WeatherDef> reg_weathers;
  std::map<std::string, WeatherPlayer> players;
  bool allow_abm = true;
  Rain rain;
  Snow snow;
  Thunder thunder;
  SkyColor skycolor;

  // The first registration of a name wins; false when it was taken.
  bool register_weather(const std::string& name, WeatherDef def);
  const WeatherDef* definition(const std::string& name) const;
  // Game seconds now plus a whole number of seconds in [min, max]; the
  // module's range when either bound is missing.
  int64_t get_rand_end_time(std::optional<int64_t> min = std::nullopt, std::optional<int64_t> max = std::nullopt);
  std::optional<double> get_current_light_factor() const;
  // Full daylight (15 at noon) one node above, in the overworld; false where unloaded.
  bool is_outdoor(const Vec3d& pos) const;
  // A liquid source or level 7 at the position plus the first-person eye offset plus 1.5 up.
  bool is_underwater(const Player& player) const;
  Vec3d get_random_pos_by_player_look_dir(const Player& player);
  // Draws 0..100 against the thresholds in ascending order; none above the
  // draw changes nothing.
  void set_random_weather(const WeatherDef* def);
  // Also for the weather in force: its effects are cleared and start again.
  bool change_weather(std::string name, std::optional<int64_t> end_time = std::nullopt);
  const std::string& get_weather() const { return state; }
  const VktWorlds& worlds() const { return worlds_; }

  // floor(game time): the weather counts whole seconds.
  int64_t game_seconds() const;
  // The weather step: draws the end time, and the next weather when it is due.
  void step();
  void save();
  // Once at load, while only "none" is defined.
  void restore();
  // After every weather has registered: a stored state without a
  // definition becomes clear weather.
  void drop_unknown_state();
  // At shutdown: a world that never stepped gets its end time first.
  void save_at_shutdown();

private:
  Api& api_;
  const VktWorlds& worlds_;
};

} // namespace vk
