/*
 * Registers a read-only console verb that reports the live weather as JSON.
 */
#include "mods/vkt_weather/weather_console.h"

#include "engine/console/console.h"
#include "engine/core/clock.h"
#include "engine/server/api.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

void register_weather_console(Api& api, VktWeather& weather) {
  // The end time is null until one is drawn or restored. The game time is not floored here, while
  // the weather step compares whole seconds: an end time of 700 is due once the game time reaches
  // 700.0.
  api.console().add("weather", "", "the weather state, its end time, the game time, whether it rains and the sky-colour layers", [&api, &weather](const CommandArgs&) {
    const SkyColor& sky = weather.skycolor;
    return Json{{"state", weather.state},
                {"end_time", weather.end_time ? Json(*weather.end_time) : Json(nullptr)},
                {"gametime", api.clock().game_time()},
                {"raining", weather.rain.raining},
                {"layers", sky.layer_names},
                {"transition", sky.transition_in_progress}};
  });
}

} // namespace vk
