// The whole load of a server in memory: every module registers its content,
// the all-loaded passes run and the map generator resolves its tables.
#include <benchmark/benchmark.h>

#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

void BM_LoadAllModules(benchmark::State& state) {
  for (auto _ : state) {
    vk::EngineOptions options;
    options.random_seed = 1;
    options.mods_dir = VOXELKIT_MODS_DIR;
    options.log_to_stderr = false;
    vk::Engine engine(options);
    engine.start(vk::all_modules(), vk::load_order_rules());
    benchmark::DoNotOptimize(engine.items.all().size());
  }
  state.SetLabel("target: below 20 ms");
}
BENCHMARK(BM_LoadAllModules)->Unit(benchmark::kMillisecond);

} // namespace
