// A 64 by 64 base farm: its seed and stage timers through a game hour at
// 0.1 s steps, and one draw of "Farming soil" on each of its 4096 farmland.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

// Measures two separate costs of a wheat field: its node timers and one periodic rule. Both
// benchmarks start a server with only the modules farming needs and let plant_farm lay out the
// field. The first then advances the node timers alone, without stepping the whole engine; the
// second calls the rule's action directly on the soil cells, so its planted timers do not run.
constexpr int kSide = 64;
constexpr double kStep = 0.1;
constexpr double kGameHour = 3600;

std::unique_ptr<Engine> farm_server() {
  EngineOptions options;
  options.random_seed = 1;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  auto engine = std::make_unique<Engine>(options);
  engine->start(select_modules({"vkt_init", "vkt_sounds", "default", "creative", "stairs", "farming"}),
                load_order_rules());
  // Stops the clock at midday, so the time of day is the same in every round.
  engine->clock.set_time_speed(0);
  engine->clock.set_time_of_day(0.5);
  return engine;
}

// Wet farmland over a layer of water (which keeps it wet), and a seed or
// stage on every farmland cell with its timer running.
void plant_farm(Engine& engine) {
  World& world = engine.api().world();
  const Pos a{0, -2, 0}, b{kSide - 1, 2, kSide - 1};
  world.emerge_area(a, b + Pos{0, 16, 0});
  VoxelBuffer v = world.read_area(a, b + Pos{0, 16, 0});
  // Clears the terrain and whatever an earlier round left, up to y = 18, so that each round starts
  // from the same bare layers.
  std::fill(v.content.begin(), v.content.end(), CONTENT_AIR);
  ItemRegistry& items = engine.api().items();
  const content_t stone = items.content_id("default:stone"), soil = items.content_id("farming:soil_wet"),
                  water = items.content_id("default:water_source");
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      v.content[v.area.index(x, -2, z)] = stone;
      v.content[v.area.index(x, -1, z)] = water;
      v.content[v.area.index(x, 0, z)] = soil;
    }
  // Has to come before planting: the buffer holds air at y = 1 and would overwrite the crops.
  world.write_area(v);
  SharedRandom& random = engine.api().random();
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      // Stage 0 is a seed and 1 to 7 are the wheat nodes of that number. The draws continue from
      // the engine's random source, so a later round gets a different mix.
      const int stage = random.range(0, 7);
      const std::string name = stage == 0 ? "farming:seed_wheat" : "farming:wheat_" + std::to_string(stage);
      world.set_node({x, 1, z}, Node{name, 0, uint8_t(stage == 0 ? 1 : 3)});
      // Timeouts between 166 and 286 s spread the first firings over many 0.1 s steps instead of
      // putting all 4096 into one.
      world.start_timer({x, 1, z}, random.range(166, 286));
    }
}

void BM_FarmTimersThroughAGameHour(benchmark::State& state) {
  auto engine = farm_server();
  // 3600 s at 0.1 s a step makes 36000 steps per iteration.
  const int steps = int(kGameHour / kStep);
  double total_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plant_farm(*engine);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) engine->api().world().run_timers(kStep);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // The total covers every step of every iteration: with 3 iterations, 10800 ms over 108000 steps
  // would be 0.1 ms per step.
  state.counters["ms_per_step"] = total_ms / (double(state.iterations()) * steps);
  state.SetLabel("target: below 0.2 ms per step");
}
BENCHMARK(BM_FarmTimersThroughAGameHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FarmingSoilPass(benchmark::State& state) {
  auto engine = farm_server();
  plant_farm(*engine);
  World& world = engine->api().world();
  const PeriodicRule* rule = nullptr;
  // The rule is found by its label, so renaming it ends this benchmark with the error below.
  for (const PeriodicRule* r : world.node_rules().periodic_rules())
    if (r->label == "Farming soil") rule = r;
  if (!rule) {
    state.SkipWithError("no rule \"Farming soil\"");
    return;
  }
  // Searched once before timing and only at y = 0, the soil layer, so the loop measures the action
  // and the node read, not the search.
  const auto farmland = world.find_nodes_in_area({0, 0, 0}, {kSide - 1, 0, kSide - 1}, {"group:field"}).positions;
  for (auto _ : state)
    for (const Pos& p : farmland) rule->action(p, world.get_node(p));
  state.counters["farmland"] = double(farmland.size());
  state.SetLabel("target: below 5 ms per pass");
}
BENCHMARK(BM_FarmingSoilPass)->Unit(benchmark::kMillisecond);

} // namespace
