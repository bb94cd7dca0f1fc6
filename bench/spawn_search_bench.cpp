// The spawn search at its worst: all 16,384 points of the spiral, none in a
// suitable biome, against the base module's biome tables. It must answer
// from noise alone: no map block is generated or loaded.
#include <benchmark/benchmark.h>

#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/spawn/spawn_search.h"

namespace {

void BM_SpawnSearchNoSuitableBiome(benchmark::State& state) {
  vk::EngineOptions options;
  options.random_seed = 1;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  options.overrides = {{"mg_name", "v7"}, {"seed", "1234"}};
  vk::Engine engine(options);
  engine.start(vk::select_modules({"vkt_init", "default"}), vk::load_order_rules());
  engine.mapgen.biome_at({0, 8, 0}); // the query generator is made once per run, outside the search
  for (auto _ : state) benchmark::DoNotOptimize(vk::search_spawn(engine.mapgen, {}));
  if (engine.world.loaded_block_count() != 0) state.SkipWithError("the search loaded map blocks");
  state.SetLabel("target: below 20 ms");
}
BENCHMARK(BM_SpawnSearchNoSuitableBiome)->Unit(benchmark::kMillisecond);

} // namespace
