/*
 * Runs a storm on top of the rain step, which supplies drops and sound, and adds a darker sky and
 * timed lightning strikes. clear() must therefore also clear the rain.
 */
#include "mods/vkt_weather/weather_thunder.h"

#include "engine/core/random.h"
#include "engine/server/api.h"
#include "mods/lightning/lightning_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

namespace {
const char* const kThunderLayer = "weather-pack-thunder-sky";
} // namespace

void Thunder::step(Lightning& lightning) {
  if (weather_.get_weather() != "thunder") return;
  weather_.rain.set_particles_mode("thunder");
  weather_.rain.make_weather();
  if (!init_done) {
    weather_.skycolor.add_layer(kThunderLayer, {{0, 0, 0}, {40, 40, 40}, {85, 86, 86}, {40, 40, 40}, {0, 0, 0}});
    weather_.skycolor.active = true;
    weather_.skycolor.set_cloud_color("#3D3D3FE8");
    init_done = true;
  }
  int64_t now = weather_.game_seconds();
  if (next_strike > now) return;
  lightning.strike();
  // A strike at second 100 puts the next one between 103 and 112.
  next_strike = now + api_.random().range(min_delay, max_delay);
}

void Thunder::clear() {
  weather_.rain.clear();
  weather_.skycolor.remove_layer(kThunderLayer);
  // Lightning has a sky layer of its own, which must not outlast the storm.
  weather_.skycolor.remove_layer(Lightning::kLayer);
  init_done = false;
}

} // namespace vk
