// The chunk-generated callback of dungeon_loot with 8 dungeon notices, each
// in a cobble room, and 2 chests placed and filled.
#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/server/api.h"

namespace {

using namespace vk;

void build_room(World& world, const Pos& c) {
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z)
      for (int y = -1; y <= 3; ++y) {
        const bool inside = std::abs(x) <= 3 && std::abs(z) <= 3 && y >= 0 && y <= 2;
        world.set_node(c + Pos{x, y, z}, Node{inside ? "air" : "default:cobble"});
      }
}

std::vector<Pos> placed_chests(World& world) {
  return world.find_nodes_in_area({-10, -2, -10}, {80, 4, 10}, {"default:chest"}).positions;
}

void BM_DungeonChestsOfAChunk(benchmark::State& state) {
  auto engine = bench::air_world("1234");
  World& world = engine->api().world();
  world.emerge_area({-10, -2, -10}, {80, 4, 10});
  GenNotices notices;
  for (int i = 0; i < 8; ++i) {
    build_room(world, {i * 10, 0, 0});
    notices.dungeon.push_back({i * 10, 0, 0});
  }
  // The first notice seeds the chunk's draws: move it within its room until two chests are drawn.
  bool two = false;
  for (int z = -3; z <= 3 && !two; ++z)
    for (int x = -3; x <= 3 && !two; ++x) {
      notices.dungeon[0] = {x, 0, z};
      engine->api().mapgen().run_generated({0, 0, 0}, {79, 79, 79}, 0, notices);
      const auto chests = placed_chests(world);
      two = chests.size() == 2;
      for (const Pos& p : chests) world.set_node(p, Node{"air"});
    }
  if (!two) state.SkipWithError("no first notice gives two chests");
  for (auto _ : state) {
    engine->api().mapgen().run_generated({0, 0, 0}, {79, 79, 79}, 0, notices);
    state.PauseTiming();
    for (const Pos& p : placed_chests(world)) world.set_node(p, Node{"air"});
    state.ResumeTiming();
  }
  state.SetLabel("target: below 0.3 ms");
}
BENCHMARK(BM_DungeonChestsOfAChunk)->Unit(benchmark::kMicrosecond);

} // namespace
