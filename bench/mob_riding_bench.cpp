// Riding and breeding: 100 ridden mobs steering, against the same mobs
// idle; 200 ready adults in a pen looking for mates.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/players/player.h"
#include "engine/server/engine.h"
#include "mob_bench_world.h"
#include "mods/module_list.h"
#include "mods/vkt_mobs/mob_riding.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace {

using namespace vk;

EngineOptions options() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  // The riders' world stays the pen: nothing new is generated around them.
  o.overrides = {{"mg_name", "singlenode"},
                 {"server_unload_unused_data_timeout", "1000000"},
                 {"max_block_generate_distance", "1"}};
  return o;
}

struct PenWorld {
  PenWorld() : engine(options()) {
    engine.start(select_modules({"vkt_init", "vkt_worlds", "player_api", "vkt_player", "vkt_weather", "vkt_mobs"}),
                 load_order_rules());
    vk::bench::stone_floor(engine, 48);
  }
  Mobs& mobs() { return *engine.modules.table<Mobs>("mobs"); }
  double step_ms(int steps) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) engine.step(0.1);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / steps;
  }
  Engine engine;
};

Json llama() {
  Json j{{"type", "animal"}, {"can_despawn", false}, {"collisionbox", {-0.4, -0.4, -0.4, 0.4, 0.4, 0.4}}};
  j.update(Json{{"max_speed_forward", 4}, {"max_speed_reverse", 2}, {"accel", 4}, {"terrain_type", 3},
                {"jump_height", 6}, {"follow", "bench:hay"}});
  return j;
}

void BM_RiddenMobsSteering100(benchmark::State& state) {
  PenWorld w;
  MobHooks hooks;
  hooks.do_custom = [](Mob& mob, double dtime) {
    if (!mob.ref("driver")) return true;
    drive(mob, "walk", "stand", false, dtime);
    return false;
  };
  w.mobs().register_mob("bench:llama", MobDefinition{llama(), hooks});
  std::vector<ObjectPtr> llamas;
  std::vector<PlayerPtr> riders;
  for (int i = 0; i < 100; ++i) {
    llamas.push_back(w.engine.entities.add_entity({double(i % 10) * 8 - 40, 1.5, double(i / 10) * 8 - 40}, "bench:llama"));
    riders.push_back(w.engine.players.join("rider" + std::to_string(i)));
    riders.back()->set_pos(llamas.back()->pos());
  }
  auto home = [&] {
    for (size_t i = 0; i < llamas.size(); ++i) {
      llamas[i]->set_pos({double(i % 10) * 8 - 40, 1.5, double(i / 10) * 8 - 40});
      llamas[i]->set_velocity({0, 0, 0});
    }
  };
  for (int i = 0; i < 50; ++i) w.engine.step(0.1);
  const double idle = w.step_ms(50);
  for (size_t i = 0; i < llamas.size(); ++i) {
    Mob m = *mob_of(llamas[i].get(), w.mobs());
    attach(m, *riders[i]);
    PlayerControls keys;
    keys.up = true;
    riders[i]->set_controls(keys);
    riders[i]->set_look(double(i) * 0.7, 0);
  }
  double ridden = 0;
  int64_t n = 0;
  for (auto _ : state) {
    ridden += w.step_ms(10);
    ++n;
    state.PauseTiming();
    home(); // back to their places before they reach the edge of the pen
    state.ResumeTiming();
  }
  state.counters["idle_step_ms"] = idle;
  state.counters["ridden_step_ms"] = ridden / double(n);
  state.counters["steering_ms_above_idle"] = ridden / double(n) - idle;
}
BENCHMARK(BM_RiddenMobsSteering100)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ReadyAdultsInAPen200(benchmark::State& state) {
  PenWorld w;
  w.mobs().register_mob("bench:cow", MobDefinition{llama(), {}});
  std::vector<ObjectPtr> cows;
  for (int i = 0; i < 200; ++i)
    cows.push_back(w.engine.entities.add_entity({double(i % 20) * 0.9 - 9, 1.5, double(i / 20) * 0.9 - 4.5}, "bench:cow"));
  const uint64_t last_adult = cows.back()->id(); // the young born meanwhile are taken away between rounds
  for (int i = 0; i < 20; ++i) w.engine.step(0.1);
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const ObjectPtr& o : w.engine.objects.all())
      if (o->id() > last_adult) w.engine.entities.remove(o);
    // Ready again: the window and the mate search run.
    for (const ObjectPtr& c : cows)
      if (Entity* e = entity_of(c)) {
        e->set_field("horny", true);
        e->set_field("hornytimer", 0);
      }
    state.ResumeTiming();
    total += w.step_ms(10);
    ++n;
  }
  state.counters["step_ms"] = total / double(n);
}
BENCHMARK(BM_ReadyAdultsInAPen200)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
