// A steady server step under load: a liquid pass over a settled ocean, a
// flow settling down a slope, the step of many resting dropped items, and the
// node timer step over many loaded blocks that hold no timers.
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"

using namespace vk;

namespace {

EngineOptions quiet_options() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  return o;
}

void register_water(Engine& e) {
  ItemDef stone;
  stone.name = "b:stone";
  stone.type = ItemType::node;
  e.items.register_item(stone);
  for (auto kind : {LiquidType::source, LiquidType::flowing}) {
    ItemDef d;
    d.name = kind == LiquidType::source ? "b:water_source" : "b:water_flowing";
    d.type = ItemType::node;
    d.paramtype = ParamType::light;
    d.walkable = false;
    d.buildable_to = true;
    d.liquidtype = kind;
    d.liquid_alternative_source = "b:water_source";
    d.liquid_alternative_flowing = "b:water_flowing";
    d.liquid_range = 8;
    d.liquid_renewable = true;
    d.liquid_viscosity = 1;
    e.items.register_item(std::move(d));
  }
}

// Answers every block as a stored block of air, so that many blocks load
// without generation or lighting.
class AirStore : public BlockStore {
public:
  std::optional<MapBlock> load(const Pos& blockpos) override { return MapBlock(blockpos); }
  bool save(const std::vector<const MapBlock*>&) override { return true; }
  std::optional<std::string> get_world_value(const std::string&) override { return std::nullopt; }
  void set_world_value(const std::string&, const std::string&) override {}
};

// 128 x 32 x 128 = 524,288 water sources over a stone floor, queued the way
// generation queues them, run until settled; then one pass is timed.
void BM_LiquidPassOverSettledOcean(benchmark::State& state) {
  AirStore store; // outlives the engine, which saves into it at the end
  Engine e(quiet_options());
  register_water(e);
  World& w = e.world;
  w.use_block_store(store);
  content_t water = e.items.content_id("b:water_source");
  for (int bz = 0; bz < 8; ++bz)
    for (int by = -1; by < 3; ++by)
      for (int bx = 0; bx < 8; ++bx) {
        MapBlock* b = w.load_block({bx, by, bz});
        if (by < 0 || by == 2) continue; // stone below is set by the floor, air above
        for (int i = 0; i < MAP_BLOCKVOLUME; ++i) b->set_content(uint16_t(i), water);
      }
  for (int z = 0; z < 128; ++z)
    for (int x = 0; x < 128; ++x) w.swap_node({x, -1, z}, Node{"b:stone"});
  for (int z = 0; z < 128; ++z)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 128; ++x) w.queue_liquid_update({x, y, z});
  int settle_passes = 0;
  while (w.pending_liquid_updates() > 0 && settle_passes < 100) {
    w.run_liquid_pass();
    ++settle_passes;
  }
  for (auto _ : state) w.run_liquid_pass();
  state.counters["water_cells"] = 128 * 32 * 128;
  state.counters["passes_to_settle"] = settle_passes;
  state.counters["queued"] = double(w.pending_liquid_updates());
  state.SetLabel("target: below 0.1 ms");
}
BENCHMARK(BM_LiquidPassOverSettledOcean)->Unit(benchmark::kMicrosecond);

// A source at the top of a slope 100 nodes long (one step down every 4
// nodes): the passes until the flow settles.
void BM_FlowDownASlopeSettles(benchmark::State& state) {
  int passes = 0;
  for (auto _ : state) {
    AirStore store;
    Engine e(quiet_options());
    register_water(e);
    World& w = e.world;
    w.use_block_store(store);
    for (int x = -2; x <= 100; ++x)
      for (int z = -2; z <= 2; ++z) w.set_node({x, -(x / 4), z}, Node{"b:stone"});
    w.set_node({0, 1, 0}, Node{"b:water_source"});
    passes = 0;
    while (w.pending_liquid_updates() > 0 && passes < 2000) {
      w.run_liquid_pass();
      ++passes;
    }
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_FlowDownASlopeSettles)->Unit(benchmark::kMillisecond);

// A flat stone floor at y = -1, kept as the map keeps blocks.
class Floor : public NodeQuery {
public:
  Floor() {
    defs_[0].name = "air";
    defs_[0].walkable = false;
    defs_[1].name = "b:stone";
  }
  const ItemDef* node_def_at(const Pos& p) const override { return &defs_[p.y < 0 ? 1 : 0]; }

private:
  ItemDef defs_[2];
};

// Full stacks (they cannot merge) dropped over a 40 x 40 area, left to come
// to rest, then one object step is timed.
void BM_RestingDroppedItems(benchmark::State& state) {
  Engine e(quiet_options());
  ItemDef dirt;
  dirt.name = "b:dirt";
  dirt.type = ItemType::node;
  e.items.register_item(dirt);
  Floor floor;
  ObjectManager& om = e.entities;
  om.set_node_query(&floor);
  const int count = int(state.range(0));
  PcgRandom rng(5);
  for (int i = 0; i < count; ++i)
    add_item(om, {rng.range(-2000, 2000) / 100.0, 1.0, rng.range(-2000, 2000) / 100.0}, ItemStack("b:dirt", 99));
  for (int i = 0; i < 100; ++i) om.step(0.05); // they land and rest
  for (auto _ : state) om.step(0.05);
  state.counters["items"] = double(e.objects.size());
  state.SetLabel(count >= 5000 ? "target: below 3 ms" : "target: below 0.5 ms");
}
BENCHMARK(BM_RestingDroppedItems)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// 25 x 25 x 25 = 15,625 loaded blocks, none holding a timer.
void BM_NodeTimersOverManyBlocksWithoutTimers(benchmark::State& state) {
  AirStore store;
  Engine e(quiet_options());
  World& w = e.world;
  w.use_block_store(store);
  for (int z = 0; z < 25; ++z)
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x) w.load_block({x, y, z});
  for (auto _ : state) w.run_timers(0.05);
  state.counters["blocks"] = double(w.loaded_block_count());
  state.SetLabel("target: below 0.05 ms");
}
BENCHMARK(BM_NodeTimersOverManyBlocksWithoutTimers)->Unit(benchmark::kMicrosecond);

} // namespace
