// One pass of "Pop out flowers" over a generated grassland of about a
// thousand loaded blocks: every flower drawn with the rule's chance. The
// generated flowers are the base family's, on base grass, so each drawn one
// is dug and drops an item; the pass's cost counts those digs and drops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/objects/entity.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

struct Grassland {
  std::unique_ptr<Engine> engine;
  Pos lo, hi;
  std::vector<std::pair<Pos, Node>> flowers;
};

// The first chunk column, scanning outwards, whose surface is grassland or
// deciduous forest, where the base flowers grow.
Pos grassland_chunk(Engine& engine) {
  Mapgen& mapgen = engine.api().mapgen();
  for (int r = 0; r <= 30; ++r)
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) {
        if (std::max(std::abs(x), std::abs(z)) != r) continue;
        auto id = mapgen.biome_at({x * 80 + 8, 5, z * 80 + 8});
        if (!id) continue;
        const std::string name = mapgen.biome_name(*id);
        if (name == "grassland" || name == "deciduous_forest") return {x * 80, 0, z * 80};
      }
  return {0, 0, 0};
}

Grassland make_grassland() {
  Grassland g;
  EngineOptions options;
  options.random_seed = 1;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  options.overrides = {{"mg_name", "v7"}};
  g.engine = std::make_unique<Engine>(options);
  g.engine->start(select_modules({"vkt_init", "vkt_sounds", "default", "flowers", "vkt_util", "vkt_flowers"}),
                  load_order_rules());
  g.engine->clock.set_time_speed(0);
  g.engine->clock.set_time_of_day(0.5);
  World& world = g.engine->api().world();
  const Pos centre = grassland_chunk(*g.engine);
  g.lo = centre + Pos{-120, -10, -120};
  g.hi = centre + Pos{119, 47, 119};
  world.emerge_area(g.lo, g.hi);
  for (const Pos& p : world.find_nodes_in_area(g.lo, g.hi, {"group:flower"}).positions)
    g.flowers.emplace_back(p, world.get_node(p));
  return g;
}

void BM_PopOutFlowersPass(benchmark::State& state) {
  static Grassland g = make_grassland();
  World& world = g.engine->api().world();
  SharedRandom& random = g.engine->api().random();
  const PeriodicRule* rule = nullptr;
  for (const PeriodicRule* r : world.node_rules().periodic_rules())
    if (r->label == "Pop out flowers") rule = r;
  if (!rule) {
    state.SkipWithError("rule missing");
    return;
  }
  const Vec3d centre = to_real(g.lo + (g.hi - g.lo) / 2);
  int64_t dug = 0;
  for (auto _ : state) {
    for (const auto& [p, node] : g.flowers)
      if (random.range(1, rule->chance) == 1) rule->action(p, node);
    state.PauseTiming();
    // Put the flowers back and clear the dropped items for the next pass.
    for (const auto& [p, node] : g.flowers)
      if (world.get_node(p).name != node.name) {
        ++dug;
        world.set_node(p, node);
      }
    for (const auto& obj : g.engine->entities.objects_in_radius(centre, 400))
      if (entity_of(obj)) g.engine->entities.remove(obj);
    state.ResumeTiming();
  }
  state.counters["blocks"] = double(world.loaded_block_count());
  state.counters["flowers"] = double(g.flowers.size());
  state.counters["dug_per_pass"] = double(dug) / double(state.iterations());
  state.SetLabel("target: below 5 ms per pass");
}
BENCHMARK(BM_PopOutFlowersPass)->Unit(benchmark::kMillisecond);

} // namespace
