// What the insects cost: generating a 3 by 3 chunk biome area with and
// without the insect decorations and their chunk callbacks, and the 30 s
// light timers of 10,000 insects per server step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

std::unique_ptr<Engine> make_engine(bool insects) {
  EngineOptions options;
  options.random_seed = 1;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  options.overrides = {{"mg_name", "v7"}};
  auto engine = std::make_unique<Engine>(options);
  std::vector<std::string> names = {"vkt_init", "vkt_sounds", "default", "flowers"};
  if (insects) names.insert(names.end(), {"butterflies", "fireflies"});
  engine->start(select_modules(names), load_order_rules());
  engine->clock.set_time_speed(0);
  engine->clock.set_time_of_day(0.5);
  return engine;
}

// Argument 1: with the insect modules. Compare the two figures: the target
// is below 5 % more with them.
void BM_BiomeAreaWithInsects(benchmark::State& state) {
  auto engine = make_engine(state.range(0) == 1);
  World& world = engine->api().world();
  int32_t cx = 0;
  for (auto _ : state) {
    const Pos lo{cx * 240 - 32, -32, -32};
    world.emerge_area(lo, lo + Pos{239, 79, 239});
    cx += 1;
    state.PauseTiming();
    world.unload_unused_blocks(0);
    state.ResumeTiming();
  }
  state.SetLabel("target: with insects below 5 % more than without");
}
BENCHMARK(BM_BiomeAreaWithInsects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

// 10,000 insects whose timers are spread over their 30 s cycle; one step of
// one second runs the due ones.
void BM_InsectTimersPerStep(benchmark::State& state) {
  auto engine = make_engine(true);
  World& world = engine->api().world();
  const Pos lo{0, 0, 0}, hi{99, 15, 99};
  world.emerge_area(lo, hi);
  VoxelBuffer empty = world.read_area(lo, hi);
  std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
  world.write_area(empty);
  const char* kinds[] = {"butterflies:butterfly_white", "fireflies:firefly", "butterflies:hidden_butterfly_red",
                         "fireflies:hidden_firefly"};
  SharedRandom& random = engine->api().random();
  for (int x = 0; x < 100; ++x)
    for (int z = 0; z < 100; ++z) {
      const Pos p{x, 8, z};
      world.set_node(p, Node{kinds[(x + z) % 4], 0, 0});
      world.start_timer(p, 30, random.range(0, 29));
    }
  for (auto _ : state) world.run_timers(1.0);
  state.counters["insects"] = 10000;
  state.SetLabel("target: below 0.1 ms per step on average");
}
BENCHMARK(BM_InsectTimersPerStep)->Unit(benchmark::kMicrosecond);

} // namespace
