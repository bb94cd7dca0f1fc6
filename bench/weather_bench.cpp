// One server step of the weather (sky colour, weather, snow, rain and
// thunder step callbacks) for players outdoors in a thunderstorm. The
// particle events are made but not printed, as with `events -particle`.
// The world around the players is generated before the timing, so that the
// steps timed do the weather's work and not the map's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/string_warnings.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace {

using namespace vk;

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
void BM_WeatherStepInThunder(benchmark::State& state) {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "singlenode"}};
  Engine engine(o);
  engine.start(select_modules({"vkt_init", "vkt_worlds", "lightning", "vkt_weather"}), load_order_rules());
  size_t printed = 0;
  engine.events.set_listener([&printed](const Json&) { ++printed; });
  engine.events.set_hidden("particle", true);

  const int players = int(state.range(0));
  const int side = int(std::ceil(std::sqrt(players)));
  for (int i = 0; i < players; ++i) {
    auto p = engine.players.join("p" + std::to_string(i));
    p->set_pos({-40.0 + 80.0 * (i % side) / side, 10, -40.0 + 80.0 * (i / side) / side});
    p->set_look(0.3 * i, 0);
  }
  // Steps until every block within reach of the players is in the map.
  for (int i = 0; i < 10000 && (i < 2 || engine.emerge.waiting_blocks() > 0); ++i) engine.step(0.1);
  if (engine.emerge.waiting_blocks() > 0) state.SkipWithError("the world around the players was not generated");
  engine.save(); // stores the new blocks now, not a batch in each timed step
  auto* weather = engine.modules.table<VktWeather>("vkt_weather");
  weather->change_weather("thunder", 1000000);
  engine.step(0.1); // the storm's first step sets it up
  for (auto _ : state) engine.step(0.1);
  if (weather->rain.last_rp_count == 0) state.SkipWithError("no raindrops were made");
  state.counters["printed_events"] = double(printed);
}
VK_GCC_STRING_FALSE_POSITIVES_ON
BENCHMARK(BM_WeatherStepInThunder)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
