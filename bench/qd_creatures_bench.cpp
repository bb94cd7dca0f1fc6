// The creatures of mobs_qd at work: a mixed roster of 200 mobs among 10
// players (a server step), 200 blaze fireballs in flight (a server step),
// and the ender dragon's behaviour tick among 300 objects within its view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/string_warnings.h"
#include "engine/objects/entity.h"
#include "engine/players/player_manager.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace {

using namespace vk;
using Clock = std::chrono::steady_clock;

// Builds one fixed world with a running engine and measures chosen engine calls in it with a
// steady clock. Each benchmark makes its own RosterWorld, places mobs through add, and sums the
// milliseconds spent between its two clock readings. The sum divided by the iterations becomes a
// counter. Work done in the loop before the first reading stays out of that counter, though the
// framework's own time includes it.
struct RosterWorld {
  RosterWorld() : engine(options()) {
    engine.start(select_modules({"vkt_init", "vkt_worlds", "vkt_sounds", "player_api", "default", "vkt_player",
                                 "vkt_weather", "vkt_mobs", "mobs_qd"}),
                 load_order_rules());
    engine.world.emerge_area({-64, -16, -64}, {63, 47, 63});
    // The order of the fills matters: the grass replaces the floor's top layer at y 0, and the air
    // is cut out of stone laid just before. That leaves a cave 3 nodes high under a roof at y 4 to
    // 6, with walls 4 thick.
    fill({-64, -1, -64}, {63, 0, 63}, "default:stone");
    // An ocean in the west, savanna in the east, a cave in the south.
    fill({-64, 1, -32}, {-17, 10, 31}, "default:water_source");
    fill({16, 0, -32}, {63, 0, 31}, "default:dirt_with_dry_grass");
    fill({-16, 1, 32}, {15, 6, 63}, "default:stone");
    fill({-12, 1, 36}, {11, 3, 59}, "air");
  }
  static EngineOptions options() {
    EngineOptions o;
    o.random_seed = 1;
    o.mods_dir = VOXELKIT_MODS_DIR;
    o.log_to_stderr = false;
    o.emerge_around_players = false;
    o.overrides = {{"mg_name", "singlenode"}, {"server_unload_unused_data_timeout", "1000000"},
                   {"enable_damage", "true"}};
    return o;
  }
  void fill(const Pos& a, const Pos& b, const std::string& node) {
    for (int x = a.x; x <= b.x; ++x)
      for (int y = a.y; y <= b.y; ++y)
        for (int z = a.z; z <= b.z; ++z) engine.world.set_node({x, y, z}, Node{node});
  }
  Mobs& mobs() { return *engine.modules.table<Mobs>("mobs"); }
  // `count` mobs on a grid from `origin`, `spacing` apart; kept from despawning.
  std::vector<ObjectPtr> add(const std::string& type, int count, Vec3d origin, int columns, double spacing = 2) {
    std::vector<ObjectPtr> out;
    for (int i = 0; i < count; ++i) {
      // Columns run along x and rows along z, by integer division. With 8 columns and spacing 4,
      // mob 9 is in column 1, row 1, so it stands 4 east and 4 along z from the origin.
      ObjectPtr o = engine.entities.add_entity(
          origin + Vec3d{spacing * (i % columns), 0, spacing * (i / columns)}, "mobs_qd:" + type);
      if (std::optional<Mob> m = mob_of(o.get(), mobs())) m->set("can_despawn", false);
      out.push_back(o);
    }
    return out;
  }
  Engine engine;
};

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
void BM_MixedRoster200With10Players(benchmark::State& state) {
  RosterWorld w;
  // The five groups add up to 200. Each grid has to fit its terrain: 40 squid in 8 columns make 5
  // rows, x -60.5 to -32.5 and z -28.5 to -12.5, inside the water.
  w.add("squid", 40, {-60.5, 5, -28.5}, 8, 4);
  w.add("guardian", 20, {-56.5, 3, 0.5}, 5, 5);
  w.add("llama", 60, {20.5, 1, -28.5}, 10, 4);
  w.add("blaze", 30, {-10.5, 20, -20.5}, 6, 4);
  w.add("silverfish", 50, {-10.5, 1, 38.5}, 10, 2);
  // Three players are above the ocean, three on the savanna, two on bare stone and two in the
  // cave, so every group except the blazes has players in its own terrain.
  const Vec3d at[] = {{-40.5, 11, -10.5}, {-40.5, 11, 10.5}, {30.5, 1, -10.5}, {30.5, 1, 10.5}, {0.5, 1, -10.5},
                      {0.5, 1, 0.5},      {-5.5, 1, 45.5},   {5.5, 1, 50.5},   {40.5, 1, 0.5},   {-30.5, 11, 0.5}};
  for (int i = 0; i < 10; ++i) w.engine.players.join("p" + std::to_string(i))->set_pos(at[i]);
  // Two simulated seconds pass untimed, which keeps the first steps after placing and joining out
  // of the average.
  for (int i = 0; i < 20; ++i) w.engine.step(0.1);
  double ms = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    w.engine.step(0.1);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  state.counters["step_ms"] = ms / double(state.iterations());
  state.SetLabel("target: below 3 ms per step");
}
VK_GCC_STRING_FALSE_POSITIVES_ON
BENCHMARK(BM_MixedRoster200With10Players)->Unit(benchmark::kMillisecond);

void BM_BlazeFireballs200InFlight(benchmark::State& state) {
  RosterWorld w;
  // Fireballs that reached the end of their life are shot again, so 200 fly at every step.
  std::vector<ObjectPtr> balls(200);
  auto shoot = [&](size_t i) {
    // Slot i has a fixed start in a grid of 20 by 10, 3 apart: slot 45 starts at x -15, z -24. Odd
    // slots fly east and even ones west.
    balls[i] = w.engine.entities.add_entity({double(i % 20) * 3 - 30, 30, double(i / 20) * 3 - 30},
                                             "mobs_qd:blaze_fireball");
    Entity* e = entity_of(balls[i]);
    e->set_field("switch", 1);
    e->set_velocity({i % 2 ? 1.0 : -1.0, 0, 0.5});
  };
  for (size_t i = 0; i < balls.size(); ++i) shoot(i);
  double ms = 0;
  for (auto _ : state) {
    // Replacing comes before the clock is read, so step_ms holds the step alone. The slot still
    // holds the removed object, which is how it can be asked.
    for (size_t i = 0; i < balls.size(); ++i)
      if (balls[i]->removed()) shoot(i);
    const auto t0 = Clock::now();
    w.engine.step(0.1);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  state.counters["step_ms"] = ms / double(state.iterations());
  state.SetLabel("target: below 1 ms per step");
}
BENCHMARK(BM_BlazeFireballs200InFlight)->Unit(benchmark::kMillisecond);

// The routines of one behaviour tick, started afresh each time so that
// every tick searches the 300 objects for a target.
void BM_DragonBehaviourTickAmong300(benchmark::State& state) {
  RosterWorld w;
  w.add("llama", 150, {-14.5, 1, -14.5}, 15, 2);
  w.add("squid", 150, {-60.5, 5, -14.5}, 15, 2);
  w.engine.players.join("ann")->set_pos({0.5, 1, 30.5});
  ObjectPtr dragon = w.add("enderdragon", 1, {-10.5, 12, 0.5}, 1).front();
  const MobBehaviour& b = w.mobs().behaviour;
  double ms = 0;
  for (auto _ : state) {
    // No engine step runs in this loop. The reset of state and target is done before the clock
    // starts, as a target left from the last iteration would carry over into this one.
    Mob m = *mob_of(dragon.get(), w.mobs());
    m.set("state", "stand");
    m.clear_ref("attack");
    const auto t0 = Clock::now();
    b.monster_attack(m);
    b.npc_attack(m);
    b.follow_flop(m);
    b.do_states(m, 0.1);
    b.do_jump(m);
    b.runaway_from(m);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(m.ref("attack"));
  }
  state.counters["tick_ms"] = ms / double(state.iterations());
  state.counters["objects"] = double(w.engine.entities.table().all().size());
  state.SetLabel("target: below 0.1 ms per behaviour tick");
}
// The framework reports microseconds while tick_ms is in milliseconds, so the target of 0.1 ms
// reads as 100 here.
BENCHMARK(BM_DragonBehaviourTickAmong300)->Unit(benchmark::kMicrosecond);

} // namespace
