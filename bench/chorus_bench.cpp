// Digging the stem at the base of a connected chorus plant: the detach
// search covers the whole group and digs every node of it.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "engine/actions/actions.h"
#include "engine/map/world.h"
#include "engine/server/api.h"

namespace {

using namespace vk;

// A column of stems on end stone with branches of 9 stems on alternating
// sides every level, `nodes` chorus nodes in all.
std::vector<Pos> chorus_group(int nodes) {
  std::vector<Pos> cells;
  for (int y = 1; int(cells.size()) < nodes; ++y) {
    cells.push_back({0, y, 0});
    const int side = y % 2 ? 1 : -1;
    for (int i = 1; i <= 9 && int(cells.size()) < nodes; ++i) cells.push_back({side * i, y, 0});
  }
  return cells;
}

void BM_DetachChorusGroup(benchmark::State& state) {
  auto engine = bench::air_world("1234");
  World& world = engine->api().world();
  const std::vector<Pos> cells = chorus_group(int(state.range(0)));
  world.emerge_area({-16, -1, -16}, {16, int(cells.back().y) + 1, 16});
  world.set_item_dropper([](const Vec3d&, const ItemStack&) {});
  world.set_node({0, 0, 0}, Node{"vkt_end:end_stone"});
  for (auto _ : state) {
    state.PauseTiming();
    for (const Pos& p : cells) world.set_node(p, Node{"vkt_end:chorus_plant"});
    state.ResumeTiming();
    engine->api().actions().node_dig({0, 1, 0}, world.get_node({0, 1, 0}), nullptr);
  }
  if (world.get_node(cells.back()).name != "air") state.SkipWithError("the group was not dug");
  state.SetLabel("target: below 30 ms at 5000");
}
BENCHMARK(BM_DetachChorusGroup)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
