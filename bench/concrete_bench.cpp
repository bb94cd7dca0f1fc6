// The periodic-rule pass over 1000 active blocks holding 10,000 concrete
// powders, each beside a water source: the pass that hardens them all, the
// pass after it (concrete and water only), and the same pass over the empty
// blocks for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_world.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"

namespace {

using namespace vk;

struct PowderField {
  std::unique_ptr<Engine> engine;
  content_t powder = CONTENT_AIR, water = CONTENT_AIR;
};

// Ten powders to a block, in a row at local height 8 with water beside each.
void lay_powder(PowderField& f, bool with_nodes) {
  World& world = f.engine->api().world();
  for (int bz = 0; bz < 10; ++bz)
    for (int by = 0; by < 10; ++by)
      for (int bx = 0; bx < 10; ++bx) {
        MapBlock* b = world.emerge_block({bx, by, bz});
        for (int x = 1; x <= 10; ++x) {
          b->set_content(uint16_t(8 * 256 + 8 * 16 + x), with_nodes ? f.powder : CONTENT_AIR);
          b->set_content(uint16_t(9 * 256 + 8 * 16 + x), with_nodes ? f.water : CONTENT_AIR);
        }
      }
}

PowderField make_field() {
  PowderField f;
  f.engine = bench::air_world("1");
  f.powder = f.engine->items.content_id("vkt_colorblocks:concrete_powder_red");
  f.water = f.engine->items.content_id("vkt_core:water_source");
  f.engine->settings.set("active_block_range", "5");
  World& world = f.engine->api().world();
  lay_powder(f, false);
  world.set_active_positions_source([] { return std::vector<Vec3d>{{80, 80, 80}}; });
  world.update_active_blocks();
  return f;
}

void BM_ConcreteHardeningPass(benchmark::State& state) {
  PowderField f = make_field();
  World& world = f.engine->api().world();
  for (auto _ : state) {
    state.PauseTiming();
    lay_powder(f, true);
    state.ResumeTiming();
    world.node_rules().run_all_periodic_now();
  }
  state.counters["blocks"] = double(world.active_block_count());
  state.counters["left_powder"] =
      double(world.find_nodes_in_area({0, 0, 0}, {159, 159, 159}, {"group:concrete_powder"}).positions.size());
  state.SetLabel("target: below 10 ms");
}
BENCHMARK(BM_ConcreteHardeningPass)->Unit(benchmark::kMillisecond);

void BM_ConcreteAfterHardeningPass(benchmark::State& state) {
  PowderField f = make_field();
  World& world = f.engine->api().world();
  lay_powder(f, true);
  world.node_rules().run_all_periodic_now();
  for (auto _ : state) world.node_rules().run_all_periodic_now();
  state.SetLabel("target: within twice the empty pass");
}
BENCHMARK(BM_ConcreteAfterHardeningPass)->Unit(benchmark::kMillisecond);

void BM_ConcreteEmptyPass(benchmark::State& state) {
  PowderField f = make_field();
  World& world = f.engine->api().world();
  for (auto _ : state) world.node_rules().run_all_periodic_now();
  state.counters["blocks"] = double(world.active_block_count());
}
BENCHMARK(BM_ConcreteEmptyPass)->Unit(benchmark::kMillisecond);

} // namespace
