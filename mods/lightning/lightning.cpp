/*
 * Flashes the sky white through the weather module's table; without that table a strike does
 * nothing.
 */
#include "mods/lightning/lightning.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/lightning/lightning_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

void Lightning::strike() {
  auto* weather = api_.modules().table<VktWeather>("vkt_weather");
  if (!weather) return;
  const Rgb white{255, 255, 255};
  weather->skycolor.add_layer(kLayer, std::vector<Rgb>(5, white), true);
  // Captures only the weather pointer, since kLayer is static; the weather table must outlive the
  // delay.
  api_.server().after(kFlashSeconds, [weather] { weather->skycolor.remove_layer(kLayer); });
}

void load_lightning(Api& api) { api.modules().set_table("lightning", std::make_shared<Lightning>(api)); }

} // namespace vk
