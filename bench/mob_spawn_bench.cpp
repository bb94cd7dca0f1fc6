// Mob spawning: one spawn round of five rules like the creature roster's
// over the 343 active blocks around a player above ocean and savanna, with
// room to spawn, and with every area at its cap.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/players/player.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace {

using namespace vk;

struct RuleRow {
  const char* name;
  std::vector<std::string> nodes, neighbours;
  double chance;
  int count, min_height, max_height;
};

// The roster's rules at water level 0: three water rules, the savanna rule
// and a rule on a list of blocks.
const RuleRow kRules[] = {
    {.name = "bench:squid", .nodes = {"bench:water"}, .neighbours = {"bench:water"}, .chance = 5500, .count = 3,
     .min_height = -16, .max_height = 0},
    {.name = "bench:guardian", .nodes = {"bench:water"}, .neighbours = {"bench:water"}, .chance = 25000, .count = 2,
     .min_height = -2999, .max_height = -10},
    {.name = "bench:guardian_elder", .nodes = {"bench:water"}, .neighbours = {"bench:water"}, .chance = 40000,
     .count = 2, .min_height = -2999, .max_height = -18},
    {.name = "bench:llama", .nodes = {"bench:dry_grass"}, .neighbours = {"air"}, .chance = 15000, .count = 5,
     .min_height = 15, .max_height = 31000},
    {.name = "bench:blaze", .nodes = {"bench:brick", "bench:brick_fence"}, .neighbours = {"air"}, .chance = 5000,
     .count = 3, .min_height = -31000, .max_height = 31000},
};

Json small_mob(bool flies = false) {
  return Json{{"type", "animal"}, {"can_despawn", false}, {"fly", flies},
              {"collisionbox", {-0.4, -0.4, -0.4, 0.4, 0.4, 0.4}}};
}

EngineOptions options() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "singlenode"}, {"server_unload_unused_data_timeout", "1000000"}};
  return o;
}

struct SpawnWorld {
  SpawnWorld() : engine(options()) {
    engine.start(select_modules({"vkt_init", "vkt_worlds", "vkt_weather", "vkt_mobs"}), load_order_rules());
    node("bench:stone", true);
    node("bench:dry_grass", true);
    node("bench:brick", true);
    node("bench:brick_fence", true);
    ItemDef water;
    water.name = "bench:water";
    water.walkable = false;
    water.drawtype = DrawType::liquid;
    water.liquidtype = LiquidType::source;
    water.groups = {{"water", 3}, {"liquid", 3}};
    engine.items.register_node(water);
    Mobs& m = mobs();
    for (const RuleRow& r : kRules) {
      m.register_mob(r.name, MobDefinition{small_mob(), {}});
      m.spawn_specific(r.name, r.nodes, r.neighbours, 0, 15, 30, r.chance, r.count, r.min_height, r.max_height);
    }
    // The 343 blocks around a player in block (0,0,0): ocean to the west
    // (40 deep), savanna to the east (ground at 14), a fortress of brick.
    engine.world.emerge_area({-48, -48, -48}, {63, 63, 63});
    for (int x = -48; x < 64; ++x)
      for (int z = -48; z < 64; ++z) {
        if (x < 0) {
          engine.world.set_node({x, -41, z}, Node{"bench:stone"});
          for (int y = -40; y <= 0; ++y) engine.world.set_node({x, y, z}, Node{"bench:water"});
        } else {
          for (int y = -48; y < 14; ++y) engine.world.set_node({x, y, z}, Node{"bench:stone"});
          engine.world.set_node({x, 14, z}, Node{"bench:dry_grass"});
        }
      }
    for (int x = 20; x < 40; ++x)
      for (int z = 20; z < 40; ++z) engine.world.set_node({x, 15, z}, Node{x % 2 ? "bench:brick" : "bench:brick_fence"});
    player = engine.players.join("watcher");
    player->set_pos({0.5, 8, 0.5});
    engine.step(0.1); // the active blocks
    m.spawn_abm_check = [this](const Pos&, const Node&, const std::string&) {
      ++actions;
      return false;
    };
  }
  void node(const char* name, bool walkable) {
    ItemDef d;
    d.name = name;
    d.walkable = walkable;
    d.groups = {{"opaque", 1}};
    engine.items.register_node(d);
  }
  Mobs& mobs() { return *engine.modules.table<Mobs>("mobs"); }
  // Every mob of the rules, `count` of each at the eight octant centres.
  void fill_areas() {
    for (int ox : {-28, 36})
      for (int oy : {-28, 36})
        for (int oz : {-28, 36})
          for (const RuleRow& r : kRules)
            for (int i = 0; i < r.count; ++i)
              engine.entities.add_entity({double(ox + i), double(oy), double(oz)}, r.name);
  }
  void remove_spawned(size_t keep) {
    auto all = engine.objects.all();
    for (size_t i = 0; i < all.size(); ++i)
      if (!all[i]->is_player() && all[i]->id() > keep) engine.entities.remove(all[i]);
  }
  Engine engine;
  PlayerPtr player;
  int64_t actions = 0;
};

void spawn_round(benchmark::State& state, bool capped) {
  SpawnWorld w;
  if (capped) w.fill_areas();
  uint64_t keep = 0;
  for (const ObjectPtr& o : w.engine.objects.all()) keep = std::max(keep, o->id());
  int64_t rounds = 0, spawned = 0;
  for (auto _ : state) {
    w.engine.world.node_rules().run_all_periodic_now();
    state.PauseTiming();
    spawned += int64_t(w.engine.objects.size()) - 1 - (capped ? 8 * 15 : 0);
    w.remove_spawned(keep); // every round starts from the same world
    state.ResumeTiming();
    ++rounds;
  }
  // No block reaches the object limit here, so every action that passes the
  // veto counts mobs once.
  state.counters["actions_per_round"] = double(w.actions) / double(rounds);
  state.counters["count_mobs_per_round"] = double(w.actions) / double(rounds);
  state.counters["spawned_per_round"] = double(spawned) / double(rounds);
}

void BM_SpawnRoundOceanAndSavanna(benchmark::State& state) { spawn_round(state, false); }
BENCHMARK(BM_SpawnRoundOceanAndSavanna)->Unit(benchmark::kMillisecond);

void BM_SpawnRoundEveryAreaAtItsCap(benchmark::State& state) { spawn_round(state, true); }
BENCHMARK(BM_SpawnRoundEveryAreaAtItsCap)->Unit(benchmark::kMillisecond);

} // namespace
