// One pass of "Flower spread" and of "Mushroom spread" over a generated area
// of 3 by 3 chunks: each flora node or mushroom drawn with the rule's chance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

struct Area {
  std::unique_ptr<Engine> engine;
  std::vector<Pos> flora, mushrooms;
};

// The first chunk column, scanning outwards, whose surface is grassland or
// deciduous forest: the biomes of the flowers and mushrooms.
Pos meadow(Engine& engine) {
  Mapgen& mapgen = engine.api().mapgen();
  for (int r = 0; r <= 30; ++r)
    for (int x = -r; x <= r; ++x)
      for (int z = -r; z <= r; ++z) {
        if (std::max(std::abs(x), std::abs(z)) != r) continue;
        Pos p{x * 80 + 8, 5, z * 80 + 8};
        auto id = mapgen.biome_at(p);
        if (!id) continue;
        const std::string name = mapgen.biome_name(*id);
        if (name == "grassland" || name == "deciduous_forest") return {x * 80, 0, z * 80};
      }
  return {0, 0, 0};
}

// A generated area; with `mushrooms` every flora plant of it is made a
// brown mushroom, since the decorations scatter few of them.
Area make_area(bool mushrooms) {
  Area a;
  EngineOptions options;
  options.random_seed = 1;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  options.overrides = {{"mg_name", "v7"}};
  a.engine = std::make_unique<Engine>(options);
  a.engine->start(select_modules({"vkt_init", "vkt_sounds", "default", "flowers"}), load_order_rules());
  a.engine->clock.set_time_speed(0);
  // Mushrooms are drawn at night, when none stands in full light and vanishes.
  a.engine->clock.set_time_of_day(mushrooms ? 0.0 : 0.5);
  World& world = a.engine->api().world();
  const Pos centre = meadow(*a.engine);
  // Three chunks across, from below the sea to above most hills (within the finder's volume limit).
  const Pos lo = centre + Pos{-120, -10, -120}, hi = centre + Pos{119, 47, 119};
  world.emerge_area(lo, hi);
  a.flora = world.find_nodes_in_area(lo, hi, {"group:flora"}).positions;
  if (mushrooms)
    for (const Pos& p : a.flora) world.set_node(p, Node{"flowers:mushroom_brown", 0, 0});
  a.mushrooms = world.find_nodes_in_area(lo, hi, {"flowers:mushroom_brown", "flowers:mushroom_red"}).positions;
  return a;
}

const PeriodicRule* rule(World& world, const std::string& label) {
  for (const PeriodicRule* r : world.node_rules().periodic_rules())
    if (r->label == label) return r;
  return nullptr;
}

// With argument 0 every node is drawn: the cost of the actions alone, at their worst.
void run_pass(benchmark::State& state, const std::string& label, bool mushrooms) {
  static Area flowers = make_area(false), mushroom_area = make_area(true);
  Area& area = mushrooms ? mushroom_area : flowers;
  World& world = area.engine->api().world();
  SharedRandom& random = area.engine->api().random();
  const PeriodicRule* r = rule(world, label);
  if (!r) {
    state.SkipWithError("rule missing");
    return;
  }
  const auto& nodes = mushrooms ? area.mushrooms : area.flora;
  const int chance = state.range(0) == 0 ? 1 : r->chance;
  for (auto _ : state)
    for (const Pos& p : nodes)
      if (random.range(1, chance) == 1) r->action(p, world.get_node(p));
  state.counters["nodes"] = double(nodes.size());
  state.SetLabel("target: below 5 ms per pass");
}

void BM_FlowerSpreadPass(benchmark::State& state) { run_pass(state, "Flower spread", false); }
void BM_MushroomSpreadPass(benchmark::State& state) { run_pass(state, "Mushroom spread", true); }
BENCHMARK(BM_FlowerSpreadPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MushroomSpreadPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
