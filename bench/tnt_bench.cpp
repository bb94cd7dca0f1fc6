// Explosions at their heaviest: one radius-3 blast in solid stone, one of 64
// merged TNT (radius 11) in mixed terrain with a chest and 20 entities, each
// with the time of every phase; a 10 x 10 field of TNT lit at a corner; and
// what the rule "TNT ignition" adds to a rule pass over 1000 blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "engine/map/voxel_buffer.h"
#include "engine/objects/item_entity.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/tnt/explosion.h"
#include "mods/tnt/tnt_table.h"

namespace {

using namespace vk;
using Clock = std::chrono::steady_clock;

std::unique_ptr<Engine> tnt_engine(bool enable_tnt = true) {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "singlenode"}, {"enable_fire", "true"}, {"enable_tnt", enable_tnt ? "true" : "false"}};
  auto e = std::make_unique<Engine>(o);
  e->start(select_modules({"default", "fire", "tnt"}), load_order_rules());
  e->run_for(0.1, 0.1); // the node table
  return e;
}

TntTable& tnt_of(Engine& e) { return *e.modules.table<TntTable>("tnt"); }

// Milliseconds per phase, summed over the iterations.
struct PhaseTimes {
  std::map<std::string, double> ms;
  template <class Fn>
  void time(const char* phase, Fn&& fn) {
    const auto start = Clock::now();
    fn();
    ms[phase] += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  void report(benchmark::State& state) {
    for (const auto& [phase, total] : ms) state.counters[phase + "_ms"] = total / double(state.iterations());
  }
};

// The steps of `boom`, each timed; answers the final radius.
int timed_boom(TntTable& tnt, const Vec3d& pos, PhaseTimes& t) {
  TntDefinition def = tnt.kinds["tnt:tnt"];
  def.fill_defaults();
  Explosion ex(tnt, pos, {.base_radius = *def.radius});
  tnt.api.world().set_node(round_to_node(pos), Node{kBoomNode});
  int R = 0;
  t.time("chain_scan", [&] { R = ex.chain_scan(); });
  VoxelBuffer v;
  t.time("read", [&] { v = ex.read_volume(); });
  t.time("decisions", [&] { ex.decide(v); });
  t.time("write_light_liquids", [&] { ex.write_volume(v); });
  t.time("falling_checks", [&] { ex.falling_checks(); });
  t.time("blast_queue", [&] { ex.run_queues(); });
  t.time("entities", [&] { entity_physics(tnt, pos, R / *def.radius * *def.damage_radius, ex.drops()); });
  t.time("ejection", [&] { eject_drops(tnt, ex.drops(), pos, R); });
  t.time("effects", [&] { add_effects(tnt, pos, R, ex.drops()); });
  return R;
}

void clear_objects(Engine& e) {
  for (const auto& obj : e.api().objects().objects_in_radius({0, 0, 0}, 100)) e.api().objects().remove(obj);
}

void BM_BoomRadius3InStone(benchmark::State& state) {
  auto e = tnt_engine();
  World& w = e->world;
  w.emerge_area({-32, -32, -32}, {47, 47, 47});
  VoxelBuffer stone = w.read_area({-12, -12, -12}, {12, 12, 12});
  std::fill(stone.content.begin(), stone.content.end(), e->items.content_id("default:stone"));
  PhaseTimes t;
  for (auto _ : state) {
    state.PauseTiming();
    w.write_area(stone);
    clear_objects(*e);
    state.ResumeTiming();
    state.counters["radius"] = timed_boom(tnt_of(*e), {0, 0, 0}, t);
  }
  t.report(state);
}
BENCHMARK(BM_BoomRadius3InStone)->Unit(benchmark::kMillisecond);

// Stone below, dirt, a layer of water, trees of wood and leaves, a chest
// full of stacks, 64 TNT around the centre and 20 entities in range.
void BM_Boom64MergedInMixedTerrain(benchmark::State& state) {
  auto e = tnt_engine();
  World& w = e->world;
  w.emerge_area({-32, -32, -32}, {47, 47, 47});
  const content_t stone = e->items.content_id("default:stone"), dirt = e->items.content_id("default:dirt"),
                  water = e->items.content_id("default:water_source"), wood = e->items.content_id("default:wood"),
                  leaves = e->items.content_id("default:leaves"), tnt = e->items.content_id("tnt:tnt");
  VoxelBuffer terrain = w.read_area({-20, -20, -20}, {20, 20, 20});
  for (int z = -20; z <= 20; ++z)
    for (int y = -20; y <= 20; ++y)
      for (int x = -20; x <= 20; ++x) {
        content_t& c = terrain.content[terrain.area.index({x, y, z})];
        if (x >= -1 && x <= 2 && y >= -1 && y <= 2 && z >= -1 && z <= 2) c = tnt;
        else if (y < -4) c = stone;
        else if (y < 0) c = dirt;
        else if (y == 0 && x > 6) c = water;
        else if ((x * 7 + z * 13) % 11 == 0 && y < 6) c = wood;
        else if ((x * 7 + z * 13) % 11 == 1 && y < 8) c = leaves;
        else c = CONTENT_AIR;
      }
  PhaseTimes t;
  for (auto _ : state) {
    state.PauseTiming();
    w.write_area(terrain);
    clear_objects(*e);
    w.set_node({-4, 1, 0}, Node{"default:chest"});
    if (NodeMeta* meta = w.meta_for_write({-4, 1, 0}))
      if (InventoryList* main = meta->inventory().list("main"))
        for (int i = 0; i < main->size(); ++i) main->set(i, ItemStack(i % 2 ? "default:cobble" : "default:dirt", 99));
    for (int i = 0; i < 20; ++i) add_item(e->api().objects(), {double(i % 5) * 2 - 4, 3, double(i / 5) * 2 - 4}, ItemStack("default:stick"));
    state.ResumeTiming();
    state.counters["radius"] = timed_boom(tnt_of(*e), {0, 0, 0}, t);
  }
  t.report(state);
}
BENCHMARK(BM_Boom64MergedInMixedTerrain)->Unit(benchmark::kMillisecond);

// The longest server step while a 10 x 10 layer of TNT lit at a corner
// burns down; every TNT explodes at most once and no delayed call is left.
void BM_TntFieldLitAtACorner(benchmark::State& state) {
  auto e = tnt_engine();
  World& w = e->world;
  w.emerge_area({-32, -32, -32}, {47, 47, 47});
  const content_t stone = e->items.content_id("default:stone"), tnt = e->items.content_id("tnt:tnt");
  VoxelBuffer field = w.read_area({-16, -8, -16}, {26, 8, 26});
  for (int z = -16; z <= 26; ++z)
    for (int y = -8; y <= 8; ++y)
      for (int x = -16; x <= 26; ++x) {
        content_t& c = field.content[field.area.index({x, y, z})];
        c = y < 0 ? stone : (y == 0 && x >= 0 && x < 10 && z >= 0 && z < 10) ? tnt : CONTENT_AIR;
      }
  double longest = 0, explosions = 0, left = 0;
  size_t lines = 0;
  e->log.set_sink([&lines](LogLevel, const std::string& text) {
    if (text.find("A TNT explosion occurred") != std::string::npos) ++lines;
  });
  for (auto _ : state) {
    state.PauseTiming();
    w.write_area(field);
    clear_objects(*e);
    lines = 0;
    state.ResumeTiming();
    tnt_of(*e).burn({0, 0, 0});
    for (int i = 0; i < 200; ++i) {
      const auto start = Clock::now();
      e->run_for(0.1, 0.1);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (i > 45 && e->server.pending_delayed_calls() == 0) break;
    }
    explosions = double(lines);
    left = double(e->server.pending_delayed_calls());
  }
  e->log.set_sink(nullptr);
  state.counters["longest_step_ms"] = longest;
  state.counters["explosions"] = explosions;
  state.counters["delayed_calls_left"] = left;
}
BENCHMARK(BM_TntFieldLitAtACorner)->Unit(benchmark::kMillisecond)->Iterations(3);

// One pass of every periodic rule over 1000 active blocks of stone and dirt
// without TNT, with and without the rule "TNT ignition".
void BM_RulePassOver1000Blocks(benchmark::State& state) {
  auto e = tnt_engine(state.range(0) != 0);
  World& w = e->world;
  w.emerge_area({0, 0, 0}, {159, 159, 159});
  w.set_active_positions_source([] { return std::vector<Vec3d>{{80, 80, 80}}; });
  e->settings.set("active_block_range", "5");
  w.update_active_blocks();
  for (auto _ : state) w.node_rules().run_all_periodic_now();
  state.counters["active_blocks"] = double(w.active_block_count());
}
BENCHMARK(BM_RulePassOver1000Blocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
