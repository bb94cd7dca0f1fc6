// Bone meal on a 5 by 5 grass area where every cell qualifies: the 25 cells
// are cleared between uses, so each use draws for and fills the whole area.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "mods/vkt_dye/vkt_dye_table.h"

namespace {

using namespace vk;

void BM_BoneMealOnGrassArea(benchmark::State& state) {
  auto engine = bench::air_world("1");
  World& world = engine->api().world();
  world.emerge_area({-16, -16, -16}, {15, 15, 15});
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 2; ++z) world.set_node({x, 0, z}, Node{"vkt_core:dirt_with_grass"});
  VktDye* dye = engine->api().modules().table<VktDye>("vkt_dye");
  if (!dye) {
    state.SkipWithError("vkt_dye missing");
    return;
  }
  const PointedThing pointed = PointedThing::node({0, 0, 0}, {0, 1, 0});
  for (auto _ : state) {
    benchmark::DoNotOptimize(dye->apply_bone_meal(pointed));
    state.PauseTiming();
    for (int x = -2; x <= 2; ++x)
      for (int z = -2; z <= 2; ++z) world.set_node({x, 1, z}, Node{"air"});
    state.ResumeTiming();
  }
  state.SetLabel("target: below 50 us per use");
}
BENCHMARK(BM_BoneMealOnGrassArea)->Unit(benchmark::kMicrosecond);

} // namespace
