/*
 * Sets up the weather module at load time: it creates one VktWeather, registers the weathers and
 * ties their work to server steps, joins, respawns, leaves and dimension changes. The callbacks
 * hold references to that object, so it must live as long as they can be called. The order of
 * loading matters: load_core reads allow_abm from the settings before load_rain uses it, and
 * drop_unknown_state follows the last registration. Thunder is added only when the lightning table
 * already exists.
 */
#include "mods/vkt_weather/vkt_weather.h"

#include <memory>

#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/lightning/lightning_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_weather/weather_commands.h"
#include "mods/vkt_weather/weather_console.h"
#include "mods/vkt_weather/weather_rain_rules.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {

// The player by name, for callbacks that are handed names only.
Player* connected(Api& api, const std::string& name) { return api.players().get(name).get(); }

void load_sky_color(Api& api, VktWeather& w, VktWorlds& worlds) {
  api.server().register_step([&w](double dtime) { w.skycolor.step(dtime); });
  api.players().register_on_joinplayer([&w](Player& p) { w.skycolor.on_join_or_respawn(p); });
  api.players().register_on_respawnplayer([&w](Player& p) {
    w.skycolor.on_join_or_respawn(p);
    return false;
  });
  // The callback gets a name, which may no longer belong to a connected player, hence the null
  // check. The sky is repainted at once for this player alone, without waiting for the next
  // refresh.
  worlds.register_on_dimension_change([&api, &w](const std::string& name, const std::string&) {
    if (Player* p = connected(api, name)) w.skycolor.update_sky_color({p});
  });
}

void load_core(Api& api, VktWeather& w) {
  w.register_weather("none", {.min_duration = 600, .max_duration = 9000,
                              .transitions = {{50, "rain"}, {100, "snow"}}, .clear = [] {}});
  w.allow_abm = api.settings().get_bool("weather_allow_abm", true);
  api.server().register_step([&w](double) { w.step(); });
  api.server().register_on_shutdown([&w] { w.save_at_shutdown(); });
  register_weather_commands(api, w);
  // Snow, rain and thunder are not registered yet at this point, so a state with one of their
  // names can be judged only later, by drop_unknown_state.
  w.restore();
}

void load_snow(Api& api, VktWeather& w) {
  w.register_weather("snow", {.min_duration = 600, .max_duration = 1200, .light_factor = 0.6,
                              .transitions = {{65, "none"}, {80, "rain"}, {100, "thunder"}},
                              .clear = [&w] { w.snow.clear(); }});
  api.server().register_step([&w](double dtime) { w.snow.step(dtime); });
}

void load_rain(Api& api, VktWeather& w, VktWorlds& worlds) {
  w.register_weather("rain", {.min_duration = 600, .max_duration = 1200, .light_factor = 0.6,
                              .transitions = {{65, "none"}, {70, "snow"}, {100, "thunder"}},
                              .clear = [&w] { w.rain.clear(); }});
  api.server().register_step([&w](double) {
    // The step is called in every weather, so the state has to be tested here.
    if (w.state == "rain") w.rain.make_weather();
  });
  // Decided once at load; a later change of allow_abm neither adds nor removes the rules.
  if (w.allow_abm) register_rain_rules(api, w);
  worlds.register_on_dimension_change([&api, &w](const std::string& name, const std::string& dimension) {
    if (Player* p = connected(api, name)) w.rain.on_dimension_change(*p, dimension);
  });
  // A leaver's rain sound ends with the leave, so a rejoining player hears the rain again.
  api.players().register_on_leaveplayer([&w](Player& p, bool) { w.rain.remove_sound(p.player_name()); });
}

void load_thunder(Api& api, VktWeather& w, Lightning& lightning) {
  // Switched off before the thunder step is registered, which is handed the lightning table to
  // work with.
  lightning.auto_ = false;
  w.register_weather("thunder", {.min_duration = 600, .max_duration = 1200, .light_factor = 0.33333,
                                 .transitions = {{100, "rain"}}, .clear = [&w] { w.thunder.clear(); }});
  api.server().register_step([&w, &lightning](double) { w.thunder.step(lightning); });
}

} // namespace

void load_vkt_weather(Api& api) {
  auto* worlds = api.modules().table<VktWorlds>("vkt_worlds");
  // The next line dereferences worlds, so this call must not return.
  if (!worlds) api.modules().fatal("vkt_worlds is missing: it must load before vkt_weather");
  VktWeather& w = api.modules().set_table("vkt_weather", std::make_shared<VktWeather>(api, *worlds));
  load_sky_color(api, w, *worlds);
  load_core(api, w);
  load_snow(api, w);
  load_rain(api, w, *worlds);
  if (auto* lightning = api.modules().table<Lightning>("lightning")) load_thunder(api, w, *lightning);
  // Has to stay below the load calls above, since a weather registered after it would still be
  // unknown here.
  w.drop_unknown_state();
  register_weather_console(api, w);
}

} // namespace vk
