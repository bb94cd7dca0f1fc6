// Craft lookups against every recipe the whole game registers: a full grid
// that matches nothing, and a stair pattern that only a group recipe fits.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

Engine& game() {
  static std::unique_ptr<Engine> engine = [] {
    EngineOptions options;
    options.random_seed = 1;
    options.mods_dir = VOXELKIT_MODS_DIR;
    options.log_to_stderr = false;
    auto e = std::make_unique<Engine>(options);
    e->start(all_modules(), load_order_rules());
    return e;
  }();
  return *engine;
}

void run(benchmark::State& state, const std::vector<std::string>& cells) {
  CraftGrid grid;
  for (const auto& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c, 1));
  const CraftRegistry& crafts = game().crafts;
  crafts.craft(grid); // the matcher is built at the first query
  for (auto _ : state) benchmark::DoNotOptimize(crafts.craft(grid));
  state.counters["recipes"] = double(crafts.all().size());
  state.SetLabel("target: below 5 us");
}

void BM_CraftWholeGameFullGrid(benchmark::State& state) {
  run(state, std::vector<std::string>(9, "vkt_core:stone"));
}
void BM_CraftWholeGameGroupStairs(benchmark::State& state) {
  const std::string s = "vkt_core:sandstone", c = "vkt_core:sandstonecarved";
  run(state, {s, "", "", c, s, "", s, c, s});
}

BENCHMARK(BM_CraftWholeGameFullGrid);
BENCHMARK(BM_CraftWholeGameGroupStairs);

} // namespace
