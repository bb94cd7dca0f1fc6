// The extended farm's periodic rules and bone meal's growth step: one pass
// of the six growth rules and "Farmland hydration" over a 64 by 64 farm
// (4096 farmland cells, half hydrated, a crop or stem stage on each) in 16
// map blocks; the same rules over 1000 loaded blocks holding none of their
// nodes; and 10,000 `grow_plant` calls as bone meal makes them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/map/node_rules.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_farming/vkt_farming_table.h"

namespace {

using namespace vk;

const char* const kStages[] = {"vkt_farming:wheat_3", "vkt_farming:carrot_2", "vkt_farming:potato_5",
                               "vkt_farming:beetroot_1", "vkt_farming:melontige_4", "vkt_farming:pumpkin_6"};

std::unique_ptr<Engine> farm_engine(int active_block_range, bool with_farming = true) {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "singlenode"}, {"active_block_range", std::to_string(active_block_range)}};
  auto engine = std::make_unique<Engine>(o);
  std::vector<std::string> modules{"vkt_init", "vkt_worlds", "vkt_sounds", "default", "doc", "vkt_util", "vkt_core",
                                   "vkt_autogroup"};
  if (with_farming) modules.push_back("vkt_farming");
  engine->start(select_modules(modules), load_order_rules());
  engine->clock.set_time_speed(0);
  engine->clock.set_time_of_day(0.5);
  return engine;
}

// Farmland on y 0 (every other cell hydrated), a stage on y 1.
void lay_farm(World& world, int side) {
  for (int x = 0; x < side; ++x)
    for (int z = 0; z < side; ++z) {
      world.set_node({x, 0, z}, Node{(x + z) % 2 ? "vkt_farming:soil_wet" : "vkt_farming:soil"});
      world.set_node({x, 1, z}, Node{kStages[size_t(x + z * side) % 6], 0, 3});
    }
}

void BM_FarmRulesPass(benchmark::State& state) {
  auto engine = farm_engine(3);
  engine->world.emerge_area({0, 0, 0}, {63, 15, 63});
  engine->players.join("farmer")->set_pos({32, 2, 32});
  engine->step(0.1);
  for (auto _ : state) {
    state.PauseTiming();
    lay_farm(engine->world, 64);
    state.ResumeTiming();
    engine->world.node_rules().run_all_periodic_now();
  }
}
BENCHMARK(BM_FarmRulesPass)->Unit(benchmark::kMillisecond);

void BM_FarmRulesIdleBlocks(benchmark::State& state) {
  auto engine = farm_engine(5, state.range(0) != 0);
  engine->world.emerge_area({-32, -32, -32}, {127, 127, 127}); // eight chunks: 10 x 10 x 10 blocks
  engine->players.join("farmer")->set_pos({48, 48, 48});
  engine->step(0.1);
  state.counters["loaded_blocks"] = double(engine->world.loaded_block_count());
  for (auto _ : state) engine->world.node_rules().run_all_periodic_now();
}
// Arg 0: the same world without the farming module, for comparison.
BENCHMARK(BM_FarmRulesIdleBlocks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BoneMealGrowPlant(benchmark::State& state) {
  auto engine = farm_engine(3);
  engine->world.emerge_area({0, 0, 0}, {99, 15, 99});
  auto* farming = engine->modules.table<VktFarming>("vkt_farming");
  PcgRandom draws(7);
  for (auto _ : state) {
    state.PauseTiming();
    for (int x = 0; x < 100; ++x)
      for (int z = 0; z < 100; ++z) engine->world.swap_node({x, 1, z}, Node{"vkt_farming:wheat_1", 0, 3});
    state.ResumeTiming();
    for (int x = 0; x < 100; ++x)
      for (int z = 0; z < 100; ++z)
        farming->grow_plant("plant_wheat", {x, 1, z}, Node{"vkt_farming:wheat_1", 0, 3}, draws.range(2, 5), true);
  }
}
BENCHMARK(BM_BoneMealGrowPlant)->Unit(benchmark::kMillisecond);

} // namespace
