// Map speed goals: a node rule pass over 1000 loaded blocks (holding the
// rules' nodes, and holding none of them), placing and removing a light
// source in open air, and set node with a construct.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/server/engine.h"

using namespace vk;

namespace {

std::unique_ptr<Engine> make_engine() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  auto e = std::make_unique<Engine>(o);
  for (const char* name : {"b:stone", "b:dirt", "b:grass"}) {
    ItemDef d;
    d.name = name;
    d.type = ItemType::node;
    d.groups["soil"] = std::string(name) == "b:dirt";
    e->items.register_item(d);
  }
  ItemDef lamp;
  lamp.name = "b:lamp";
  lamp.type = ItemType::node;
  lamp.paramtype = ParamType::light;
  lamp.sunlight_propagates = true;
  lamp.walkable = false;
  lamp.light_source = 14;
  e->items.register_item(lamp);
  return e;
}

// 1000 loaded and active blocks, each mostly stone with layers of `dirt` and
// `grass` and air above, under three rules.
void periodic_rule_pass(benchmark::State& state, const char* dirt_name, const char* grass_name) {
  auto e = make_engine();
  World& w = e->world;
  content_t stone = e->items.content_id("b:stone"), dirt = e->items.content_id(dirt_name),
            grass = e->items.content_id(grass_name);
  for (int z = 0; z < 10; ++z)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        MapBlock* b = w.emerge_block({x, y, z});
        for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
          int ly = local_pos(uint16_t(i)).y;
          b->set_content(uint16_t(i), ly < 10 ? stone : ly < 12 ? dirt : ly == 12 ? grass : CONTENT_AIR);
        }
      }
  e->settings.set("active_block_range", "5");
  w.set_active_positions_source([] { return std::vector<Vec3d>{{80, 80, 80}}; });
  w.update_active_blocks();
  int hits = 0;
  w.register_abm({"grow", {"b:grass"}, {"air"}, 10, 50, true, [&](const Pos&, const Node&) { ++hits; }});
  w.register_abm({"soil", {"group:soil"}, {}, 10, 100, true, [&](const Pos&, const Node&) { ++hits; }});
  w.register_abm({"lamp", {"b:lamp"}, {}, 10, 1, true, [&](const Pos&, const Node&) { ++hits; }});
  for (auto _ : state) w.node_rules().run_all_periodic_now();
  state.counters["blocks"] = double(w.loaded_block_count());
  benchmark::DoNotOptimize(hits);
}

void BM_PeriodicRulePassOver1000Blocks(benchmark::State& state) { periodic_rule_pass(state, "b:dirt", "b:grass"); }
BENCHMARK(BM_PeriodicRulePassOver1000Blocks)->Unit(benchmark::kMillisecond);

// The common case far from the surface: no block holds a node any rule acts on.
void BM_PeriodicRulePassOver1000BlocksWithoutRuleNodes(benchmark::State& state) {
  periodic_rule_pass(state, "b:stone", "b:stone");
}
BENCHMARK(BM_PeriodicRulePassOver1000BlocksWithoutRuleNodes)->Unit(benchmark::kMillisecond);

struct OpenAir {
  OpenAir() : e(make_engine()) { e->world.emerge_area({-32, -32, -32}, {47, 47, 47}); }
  std::unique_ptr<Engine> e;
};

void BM_PlaceLightSourceInOpenAir(benchmark::State& state) {
  OpenAir air;
  World& w = air.e->world;
  for (auto _ : state) {
    w.set_node({8, 8, 8}, Node{"b:lamp"});
    state.PauseTiming();
    w.set_node({8, 8, 8}, Node{"air"});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlaceLightSourceInOpenAir)->Unit(benchmark::kMicrosecond);

void BM_RemoveLightSourceInOpenAir(benchmark::State& state) {
  OpenAir air;
  World& w = air.e->world;
  for (auto _ : state) {
    state.PauseTiming();
    w.set_node({8, 8, 8}, Node{"b:lamp"});
    state.ResumeTiming();
    w.set_node({8, 8, 8}, Node{"air"});
  }
}
BENCHMARK(BM_RemoveLightSourceInOpenAir)->Unit(benchmark::kMicrosecond);

void BM_SetNodeWithConstruct(benchmark::State& state) {
  auto e = make_engine();
  int constructed = 0;
  e->items.find_mutable("b:dirt")->on_construct = [&](Pos) { ++constructed; };
  e->items.find_mutable("b:stone")->on_construct = [&](Pos) { ++constructed; };
  World& w = e->world;
  w.emerge_area({0, 0, 0}, {15, 15, 15});
  for (int z = 0; z < 16; ++z)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) w.set_node({x, y, z}, Node{"b:stone"});
  bool flip = false;
  for (auto _ : state) {
    w.set_node({5, 5, 5}, Node{flip ? "b:stone" : "b:dirt"});
    flip = !flip;
  }
  benchmark::DoNotOptimize(constructed);
}
BENCHMARK(BM_SetNodeWithConstruct)->Unit(benchmark::kMicrosecond);

} // namespace
