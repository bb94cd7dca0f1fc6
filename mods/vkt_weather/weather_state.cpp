// The weather state machine: definitions, the draw of the next weather,
// the change operation, its storage and the queries other modules use.
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "engine/storage/mod_storage.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

// The effect objects keep a reference back to this table, which is why it can't be copied and must
// stay at one address.
VktWeather::VktWeather(Api& api, const VktWorlds& worlds)
    : rain(api, *this), snow(api, *this), thunder(api, *this), skycolor(api, worlds, *this), api_(api),
      worlds_(worlds) {}

std::optional<std::string> next_weather(const WeatherDef& def, int draw) {
  // upper_bound looks for a threshold strictly above the draw. With thresholds 50 and 100, a draw
  // of 49 takes the first, 50 to 99 the second, and 100 gives nothing.
  auto it = def.transitions.upper_bound(draw);
  if (it == def.transitions.end()) return std::nullopt;
  return it->second;
}

bool VktWeather::register_weather(const std::string& name, WeatherDef def) {
  return reg_weathers.emplace(name, std::move(def)).second;
}

// The pointer stays valid while more weathers register, because a std::map does not move its
// entries.
const WeatherDef* VktWeather::definition(const std::string& name) const {
  auto it = reg_weathers.find(name);
  return it == reg_weathers.end() ? nullptr : &it->second;
}

int64_t VktWeather::game_seconds() const { return int64_t(std::floor(api_.clock().game_time())); }

int64_t VktWeather::get_rand_end_time(std::optional<int64_t> min, std::optional<int64_t> max) {
  // One bound alone is not used: if either is missing, both come from the module's range. Bounds
  // must fit in 32 bits, as they are narrowed for the draw.
  if (!min || !max) {
    min = min_duration;
    max = max_duration;
  }
  return game_seconds() + api_.random().range(int32_t(*min), int32_t(*max));
}

std::optional<double> VktWeather::get_current_light_factor() const {
  if (state == "none") return std::nullopt;
  const WeatherDef* def = definition(state);
  return def ? def->light_factor : std::nullopt;
}

bool VktWeather::is_outdoor(const Vec3d& pos) const {
  Vec3d above = pos + Vec3d{0, 1, 0};
  // Asking for the light at noon makes the answer independent of the hour, so a place under open
  // sky also counts as outdoor at night.
  std::optional<int> light = api_.world().get_light(round_to_node(above), 0.5);
  return light == 15 && worlds_.pos_to_dimension(above) == "overworld";
}

bool VktWeather::is_underwater(const Player& player) const {
  Vec3d eye = player.pos() + player.eye_offset_first() + Vec3d{0, 1.5, 0};
  int level = api_.world().liquid_level(round_to_node(eye));
  return level == 7 || level == 8;
}

Vec3d VktWeather::get_random_pos_by_player_look_dir(const Player& player) {
  Vec3d p = player.pos(), look = player.look_dir();
  SharedRandom& random = api_.random();
  // A whole-number step from the window's lower end, plus a fraction.
  auto draw = [&random](double low, double high) {
    return low + random.range(0, int32_t(std::floor(high - low))) + random.uniform();
  };
  // The window reaches 5 nodes to the side the player looks at and 2.5 behind, so most drops are
  // in view. Looking towards positive x from x 10, the lower end is 7.5, and a step of 0 to 7 plus
  // a fraction gives 7.5 to 15.5.
  double x = look.x > 0 ? draw(p.x - 2.5, p.x + 5) : draw(p.x - 5, p.x + 2.5);
  double y = draw(p.y + 1, p.y + 3);
  double z = look.z > 0 ? draw(p.z - 2.5, p.z + 5) : draw(p.z - 5, p.z + 2.5);
  return {x, y, z};
}

void VktWeather::set_random_weather(const WeatherDef* def) {
  if (!def) return;
  // If the draw finds no next weather, the end time stays in the past and step() draws again at
  // its next call.
  if (auto next = next_weather(*def, api_.random().range(0, 100))) change_weather(*next);
}

bool VktWeather::change_weather(std::string name, std::optional<int64_t> new_end_time) {
  const WeatherDef* def = definition(name);
  // Tested before anything is touched, so an unknown name leaves the weather in force as it was.
  if (!def) return false;
  // The old effects must go while `state` still names them; the sky update and the save below need
  // the new state.
  if (const WeatherDef* current = definition(state); current && current->clear) current->clear();
  state = name;
  end_time = new_end_time ? *new_end_time : get_rand_end_time(def->min_duration, def->max_duration);
  skycolor.update_sky_color();
  save();
  return true;
}

void VktWeather::step() {
  // Happens when nothing was stored: the starting weather then lasts a random time from the
  // module's range.
  if (!end_time) end_time = get_rand_end_time();
  if (*end_time > game_seconds()) return;
  // The setting is read only when the weather is due. With the cycle off, the same weather simply
  // gets another end time.
  if (api_.settings().get_bool("vkt_doWeatherCycle", true)) set_random_weather(definition(state));
  else end_time = get_rand_end_time();
}

void VktWeather::save() {
  ModStorage& storage = api_.mod_storage("vkt_weather");
  storage.set_string(kStateKey, state);
  if (end_time) storage.set_int(kEndTimeKey, *end_time);
  api_.log().verbose("[vkt_weather] Weather data saved: state=" + state +
                     " end_time=" + (end_time ? std::to_string(*end_time) : std::string()));
}

void VktWeather::save_at_shutdown() {
  if (!end_time) end_time = get_rand_end_time();
  save();
}

void VktWeather::restore() {
  ModStorage& storage = api_.mod_storage("vkt_weather");
  std::string stored = storage.get_string(kStateKey);
  if (stored.empty()) {
    api_.log().action("[vkt_weather] No weather data found. Starting with clear weather.");
    return;
  }
  // Set directly because change_weather refuses names not registered yet. A stored "rain" is
  // refused at this point, but state and end time keep their values until the weathers have
  // registered.
  state = stored;
  end_time = storage.get_int(kEndTimeKey);
  change_weather(stored, end_time);
  api_.log().action("[vkt_weather] Weather restored.");
}

void VktWeather::drop_unknown_state() {
  if (definition(state)) return;
  api_.log().warning("[vkt_weather] Stored weather \"" + state + "\" is unknown. Starting with clear weather.");
  // The unknown state has no definition, so no effects are cleared here, and the new clear weather
  // gets a fresh end time.
  change_weather("none");
}

} // namespace vk
