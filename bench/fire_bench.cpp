// The fire rules and timers at their heaviest: one pass of the base flames'
// two rules over a burning forest, 1000 extended fire timers in one step with
// every spread step trying all its candidates, and one ambience cycle of both
// flame families for ten players.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/string_warnings.h"
#include "engine/map/voxel_buffer.h"
#include "engine/server/engine.h"
#include "mods/fire/fire_table.h"
#include "mods/module_list.h"
#include "mods/vkt_fire/vkt_fire_table.h"

namespace {

using namespace vk;

std::unique_ptr<Engine> fire_engine(const std::vector<std::string>& modules) {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "singlenode"}, {"enable_fire", "true"}};
  auto e = std::make_unique<Engine>(o);
  e->start(select_modules(modules), load_order_rules());
  return e;
}

// A 64 x 64 x 8 forest of trunks and leaves with gaps of air, holding 1000
// basic flames; the world is put back before each pass.
void BM_BaseFireRulesPassOverForest(benchmark::State& state) {
  auto e = fire_engine({"default", "fire"});
  World& w = e->world;
  w.emerge_area({-16, -16, -16}, {79, 23, 79});
  w.set_active_positions_source([] { return std::vector<Vec3d>{{32, 4, 32}}; });
  w.update_active_blocks();
  const content_t tree = e->items.content_id("default:tree"), leaves = e->items.content_id("default:leaves"),
                  flame = e->items.content_id(kBasicFlame);
  VoxelBuffer forest = w.read_area({0, 0, 0}, {63, 7, 63});
  int flames = 0, flammable = 0;
  for (int z = 0; z < 64; ++z)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 64; ++x) {
        const size_t i = forest.area.index({x, y, z});
        const int mix = (x * 7 + y * 13 + z * 31) % 31;
        if (mix == 0 && flames < 1000) {
          forest.content[i] = flame;
          ++flames;
        } else if (mix % 9 == 4) {
          forest.content[i] = CONTENT_AIR;
        } else {
          forest.content[i] = y < 5 ? tree : leaves;
          ++flammable;
        }
      }
  for (auto _ : state) {
    state.PauseTiming();
    w.write_area(forest);
    state.ResumeTiming();
    w.node_rules().run_all_periodic_now();
  }
  state.counters["flames"] = flames;
  state.counters["flammable"] = flammable;
}
BENCHMARK(BM_BaseFireRulesPassOverForest)->Unit(benchmark::kMillisecond);

// 1000 eternal fires in open air with nothing flammable anywhere: each timer
// runs a spread step that tries and drops all 53 air candidates.
void BM_ExtendedFireTimersAtWorst(benchmark::State& state) {
  auto e = fire_engine({"vkt_init", "vkt_worlds", "vkt_sounds", "vkt_util", "vkt_core", "vkt_fire"});
  World& w = e->world;
  w.emerge_area({-8, -8, -8}, {47, 79, 47});
  std::vector<Pos> fires;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) fires.push_back({i * 4, j * 7, k * 4});
  for (const Pos& p : fires) w.swap_node(p, Node{kEternalFire});
  for (auto _ : state) {
    state.PauseTiming();
    for (const Pos& p : fires) w.start_timer(p, 0.05);
    state.ResumeTiming();
    w.run_timers(0.1);
  }
  state.counters["fires"] = double(fires.size());
}
BENCHMARK(BM_ExtendedFireTimersAtWorst)->Unit(benchmark::kMillisecond);

// Ten players each within 8 nodes of flames of both families.
VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
void BM_FlameAmbienceCycleTenPlayers(benchmark::State& state) {
  auto e = fire_engine({"default", "fire", "vkt_init", "vkt_worlds", "vkt_sounds", "vkt_util", "vkt_core", "vkt_fire"});
  World& w = e->world;
  w.emerge_area({-16, -16, -16}, {95, 15, 15});
  for (int x = 0; x < 80; x += 2) {
    w.swap_node({x, 2, 0}, Node{kPermanentFlame});
    w.swap_node({x, 2, 3}, Node{kEternalFire});
  }
  std::vector<PlayerPtr> players;
  for (int i = 0; i < 10; ++i) {
    players.push_back(e->players.join("p" + std::to_string(i)));
    players.back()->set_pos({i * 8.0, 1, 1});
  }
  FireTable& base = *e->modules.table<FireTable>("fire");
  VktFire& extended = *e->modules.table<VktFire>("vkt_fire");
  for (auto _ : state)
    for (const auto& p : players) {
      base.update_player_sound(*p);
      extended.update_player_sound(*p);
    }
}
VK_GCC_STRING_FALSE_POSITIVES_ON
BENCHMARK(BM_FlameAmbienceCycleTenPlayers)->Unit(benchmark::kMillisecond);

} // namespace
