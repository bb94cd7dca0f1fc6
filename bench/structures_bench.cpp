// The two largest placing operations of vkt_structures: the desert temple
// with its searches over 45 x 25 x 45 nodes, and the igloo with the deepest
// shaft a world of normal layers allows (52 nodes below y 10) and its basement.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_structures/vkt_structures.h"

namespace {

using namespace vk;

VktStructures& structures(Engine& e) { return *e.api().modules().table<VktStructures>("vkt_structures"); }

void BM_GenerateDesertTemple(benchmark::State& state) {
  auto engine = bench::air_world("1234");
  const Pos pos{0, 20, 0};
  engine->api().world().emerge_area(pos - Pos{22, 12, 22}, pos + Pos{22, 12, 22});
  for (auto _ : state) benchmark::DoNotOptimize(structures(*engine).generate_desert_temple(pos));
  state.SetLabel("target: below 5 ms");
}
BENCHMARK(BM_GenerateDesertTemple)->Unit(benchmark::kMillisecond);

// The depth of the basement below an igloo at `pos`, read from its ladder.
int shaft_depth(World& world, const Pos& pos) {
  for (const Pos& hatch : {Pos{7, -1, 3}, Pos{3, -1, 1}, Pos{1, -1, 3}, Pos{3, -1, 7}}) {
    Pos cell = pos + hatch - Pos{0, 1, 0};
    if (world.get_node(cell).name != "vkt_core:ladder") continue;
    while (world.get_node(cell).name == "vkt_core:ladder") cell.y -= 1;
    return pos.y - cell.y;
  }
  return 0;
}

void BM_GenerateIglooDeepestShaft(benchmark::State& state) {
  auto engine = bench::air_world("1234");
  World& world = engine->api().world();
  const Pos pos{0, 10, 0};
  world.emerge_area(pos - Pos{2, 60, 2}, pos + Pos{10, 6, 10});
  // A shared seed whose draws give the deepest basement.
  uint64_t seed = 0;
  for (uint64_t s = 1; s < 2000 && !seed; ++s) {
    engine->api().random().seed(s);
    structures(*engine).generate_igloo(pos);
    if (shaft_depth(world, pos) == 52) seed = s;
    world.emerge_area(pos - Pos{2, 60, 2}, pos + Pos{10, 6, 10});
    for (int y = pos.y - 60; y <= pos.y + 6; ++y)
      for (int x = pos.x - 2; x <= pos.x + 10; ++x)
        for (int z = pos.z - 2; z <= pos.z + 10; ++z) world.swap_node({x, y, z}, Node{"air"});
  }
  if (!seed) state.SkipWithError("no shared seed gives the deepest shaft");
  for (auto _ : state) {
    engine->api().random().seed(seed);
    benchmark::DoNotOptimize(structures(*engine).generate_igloo(pos));
  }
  state.SetLabel("target: below 5 ms");
}
BENCHMARK(BM_GenerateIglooDeepestShaft)->Unit(benchmark::kMillisecond);

} // namespace
