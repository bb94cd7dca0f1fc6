// The creature modules' share of the whole load, and the owner-teleport
// hook run on 1000 owned mobs for one step each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "engine/players/player_manager.h"
#include "engine/server/engine.h"
#include "mob_bench_world.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/module_list.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace {

using namespace vk;

EngineOptions quiet_options() {
  EngineOptions o;
  o.random_seed = 1;
  o.mods_dir = VOXELKIT_MODS_DIR;
  o.log_to_stderr = false;
  o.emerge_around_players = false; // the owner's join generates nothing around them
  o.overrides = {{"mg_name", "singlenode"}, {"server_unload_unused_data_timeout", "1000000"}};
  return o;
}

// The whole load, with the load code of the mob engine, the creature
// module and the creature items timed apart: what those three add to
// BM_LoadAllModules.
void BM_LoadAllModulesCreatureShare(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::set<std::string> creatures{"vkt_mobs", "mobs_qd", "vkt_mobitems"};
  double creature_ms = 0;
  std::vector<ModuleDef> list;
  for (const ModuleDef& m : all_modules()) {
    if (!creatures.count(m.name)) {
      list.push_back(m);
      continue;
    }
    list.push_back({m.name, [load = m.load, &creature_ms](Api& api) {
                      const auto start = Clock::now();
                      load(api);
                      creature_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    }});
  }
  for (auto _ : state) {
    Engine engine(quiet_options());
    engine.start(list, load_order_rules());
    benchmark::DoNotOptimize(engine.items.all().size());
  }
  state.counters["creature_modules_ms"] = creature_ms / double(state.iterations());
  state.SetLabel("target: creature modules below 5 ms");
}
BENCHMARK(BM_LoadAllModulesCreatureShare)->Unit(benchmark::kMillisecond);

// 1000 dogs of one owner on flat ground, their timers spread over the
// interval as for mobs added at different times.
struct DogWorld {
  DogWorld() : engine(quiet_options()) {
    engine.start(select_modules({"vkt_init", "vkt_worlds", "vkt_weather", "vkt_mobs", "mobs_qd"}),
                 load_order_rules());
    vk::bench::stone_floor(engine, 48);
    hook = qd().make_owner_teleport_function();
    owner = engine.players.join("ann");
    owner->set_pos({0.5, 0.5, 0.5});
  }
  Mobs& mobs() { return *engine.modules.table<Mobs>("mobs"); }
  MobsQd& qd() { return *engine.modules.table<MobsQd>("mobs_qd"); }
  void add_dogs(const std::string& type) {
    for (int i = 0; i < 1000; ++i) {
      ObjectPtr o = engine.entities.add_entity({double(i % 32) - 15.5, 0.5, double(i / 32) - 15.5}, type);
      Mob dog = *mob_of(o.get(), mobs());
      dog.set("owner", "ann");
      dog.set("tamed", true);
      dog.set("_teleport_timer", 4.0 * (i % 40) / 40 + 0.05);
      dogs.push_back(dog);
    }
  }
  // The owner walks away and back, so the checks find both near and far dogs.
  void owner_moves() { owner->set_pos({owner->pos().x > 10 ? 0.5 : 30.5, 0.5, 0.5}); }

  Engine engine;
  MobCustomStep hook;
  PlayerPtr owner;
  std::vector<Mob> dogs;
};

// The hook called on each dog once a step, as the step driver does.
void BM_OwnerTeleportHook1000(benchmark::State& state) {
  DogWorld w;
  w.mobs().register_mob("bench:dog", MobDefinition{Json{{"type", "animal"}, {"can_despawn", false}}, {}});
  w.add_dogs("bench:dog");
  for (auto _ : state) {
    w.owner_moves();
    for (Mob& dog : w.dogs) w.hook(dog, 0.1);
  }
  state.SetLabel("target: below 0.2 ms per step");
}
BENCHMARK(BM_OwnerTeleportHook1000)->Unit(benchmark::kMicrosecond);

} // namespace
