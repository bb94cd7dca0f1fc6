#include "mods/bright_night/bright_night.h"

#include <algorithm>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/bright_night/night_light.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

namespace {

// One night mode for the whole server; the override is written only when it
// changes, so other writers of the light override (the weather's sky) are not
// undone at every step.
struct NightMode {
  NightLight light;
  bool on = false;

  void step(Api& api) {
    const bool night = light.is_night(api.clock().time_of_day());
    if (night == on) return;
    on = night;
    for (const PlayerPtr& p : api.players().connected()) apply(*p);
  }
  void apply(Player& p) const {
    p.override_day_night_ratio(on ? std::optional<double>(light.override_ratio()) : std::nullopt);
  }
};

} // namespace

void load_bright_night(Api& api) {
  // A value that is not a number counts as 4.
  const double level = std::clamp(api.settings().get_double("bright_night_light", 4), 1.0, 15.0);
  auto mode = std::make_shared<NightMode>(NightMode{.light = night_light_for(level)});
  api.server().register_step([&api, mode](double) { mode->step(api); });
  api.players().register_on_joinplayer([mode](Player& p) {
    if (mode->on) mode->apply(p);
  });
  // The weather's sky writes the override too: where it would leave the
  // overworld unlit, it asks for the night light instead of removing it.
  if (auto* weather = api.modules().table<VktWeather>("vkt_weather"))
    weather->skycolor.night_light = [mode](const Player&) {
      return mode->on ? std::optional<double>(mode->light.override_ratio()) : std::nullopt;
    };
}

} // namespace vk
