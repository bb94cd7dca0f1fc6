// Mob behaviour at scale, one thread, fixed seed, dtime 0.1: wandering
// mobs around players (mean and 99th-percentile step), melee attackers with
// path finding chasing players around walls (searches per second and the
// mean cells a search expands), one path search around a wall, and mob
// arrows in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/objects/pathfinder.h"
#include "mob_bench_world.h"
#include "mods/vkt_mobs/mob_helpers.h"

namespace {

using namespace vk;
using vk::bench::kSheep;
using vk::bench::MobWorld;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void report(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  state.counters["mean_ms"] = ms.empty() ? 0 : sum / double(ms.size());
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[ms.size() * 99 / 100];
}

// The map around the players is generated before the measuring starts.
const std::vector<std::pair<std::string, std::string>> kSettled = {{"max_block_generate_distance", "3"}};

void join_players(MobWorld& w, int count) {
  for (int i = 0; i < count; ++i)
    if (PlayerPtr p = w.engine.players.join("player" + std::to_string(i)))
      p->set_pos({double(-40 + 8 * i), 1.5, 20});
}

void BM_Wandering(benchmark::State& state) {
  MobWorld w(kSettled);
  join_players(w, 10);
  w.add(kSheep, int(state.range(0)), 40, -40);
  for (int i = 0; i < 100; ++i) w.engine.step(0.1);
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = Clock::now();
    w.engine.step(0.1);
    ms.push_back(ms_since(t0));
  }
  report(state, ms);
  state.SetLabel(state.range(0) == 200 ? "target: mean below 2 ms, p99 below 5 ms" : "target: mean below 8 ms");
}
BENCHMARK(BM_Wandering)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(600);

// 50 chasers in 5 pens, each pen with a player behind a wall, half of the
// chasers where the wall hides their player.
void BM_ChasersAroundWalls(benchmark::State& state) {
  MobWorld w(kSettled);
  constexpr const char* kZombie = "bench:zombie";
  w.mobs().register_mob(kZombie, MobDefinition{Json{{"type", "monster"},
                                                    {"attack_type", "dogfight"},
                                                    {"pathfinding", 1},
                                                    {"reach", 2},
                                                    {"damage", 0},
                                                    {"view_range", 30},
                                                    {"can_despawn", false},
                                                    {"collisionbox", {-0.4, -1, -0.4, 0.4, 0.6, 0.4}}},
                                               {}});
  std::vector<PlayerPtr> players;
  for (int pen = 0; pen < 5; ++pen) {
    const int x0 = -60 + pen * 24;
    for (int z = -6; z <= 6; ++z)
      for (int y = 1; y <= 2; ++y) w.engine.world.set_node({x0 + 8, y, z}, Node{"bench:stone"});
    PlayerPtr p = w.engine.players.join("player" + std::to_string(pen));
    p->set_pos({double(x0 + 12), 0.5, 0});
    players.push_back(p);
    for (int i = 0; i < 10; ++i) {
      // Half straight behind the wall, half beside it in sight.
      const double z = i < 5 ? double(i - 2) : double(8 + i - 5);
      ObjectPtr o = w.engine.entities.add_entity({double(x0) + 0.5, 1.5, z + 0.5}, kZombie);
      if (auto m = mob_of(o.get(), w.mobs())) {
        m->set("state", "stand");
        do_attack(*m, p);
      }
    }
  }
  for (int i = 0; i < 100; ++i) w.engine.step(0.1);
  const PathStats before = w.mobs().path_stats;
  const uint64_t lines_before = w.mobs().line_tests;
  std::vector<double> ms;
  for (auto _ : state) {
    // The players keep moving, so that the chase never ends.
    for (size_t i = 0; i < players.size(); ++i)
      players[i]->set_pos({double(-60 + int(i) * 24 + 12), 0.5, double(int(ms.size() / 20) % 9 - 4)});
    auto t0 = Clock::now();
    w.engine.step(0.1);
    ms.push_back(ms_since(t0));
  }
  report(state, ms);
  const PathStats& after = w.mobs().path_stats;
  const double seconds = double(ms.size()) * 0.1;
  const double searches = double(after.searches - before.searches);
  state.counters["searches_per_s"] = seconds > 0 ? searches / seconds : 0;
  state.counters["cells_per_search"] = searches > 0 ? double(after.cells_expanded - before.cells_expanded) / searches : 0;
  state.counters["line_tests_per_step"] = ms.empty() ? 0 : double(w.mobs().line_tests - lines_before) / double(ms.size());
  state.SetLabel("target: mean below 6 ms");
}
BENCHMARK(BM_ChasersAroundWalls)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_PathAroundAWall(benchmark::State& state) {
  MobWorld w;
  for (int z = -6; z <= 6; ++z)
    for (int y = 1; y <= 2; ++y) w.engine.world.set_node({8, y, z}, Node{"bench:stone"});
  size_t length = 0;
  for (auto _ : state) {
    auto path = find_path(w.engine.entities.nodes(), {0, 1, 0}, {16, 1, 0}, 16, 1.1, 6);
    length = path ? path->size() : 0;
    benchmark::DoNotOptimize(path);
  }
  state.counters["waypoints"] = double(length);
  state.SetLabel("target: below 0.5 ms");
}
BENCHMARK(BM_PathAroundAWall)->Unit(benchmark::kMicrosecond);

void BM_ArrowsInFlight1000(benchmark::State& state) {
  MobWorld w;
  ArrowDefinition dart;
  dart.hit_player = [](Entity&, ObjectRef&) {};
  dart.hit_mob = [](Entity&, ObjectRef&) {};
  dart.hit_node = [](Entity&, const Pos&, const std::string&) {};
  w.mobs().register_arrow("bench:dart", dart);
  auto shoot = [&w](int i) {
    ObjectPtr o = w.engine.entities.add_entity({double(-50 + i % 100), 8, double(-50 + (i / 100) * 10)}, "bench:dart");
    if (Entity* e = entity_of(o)) {
      e->set_field("switch", 1);
      e->set_velocity({0.5, 0, 0.5});
    }
  };
  for (int i = 0; i < 1000; ++i) shoot(i);
  std::vector<double> ms;
  int steps = 0;
  for (auto _ : state) {
    // Arrows live 150 steps: a fresh volley keeps 1000 in the air.
    if (++steps % 140 == 0) {
      state.PauseTiming();
      for (const ObjectPtr& o : w.engine.entities.table().all())
        if (o->type_name() == "bench:dart") w.engine.entities.remove(o);
      for (int i = 0; i < 1000; ++i) shoot(i);
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    w.engine.step(0.1);
    ms.push_back(ms_since(t0));
  }
  report(state, ms);
  state.counters["arrows"] = double(w.engine.entities.table().size());
  state.SetLabel("target: below 3 ms per step");
}
BENCHMARK(BM_ArrowsInFlight1000)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
