// A steady server step under load: a liquid pass over a settled ocean, a
// flow settling down a slope, the step of many resting dropped items (on a
// floor of its own and on the map), and the node timer step over many loaded
// blocks that hold no timers.
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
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

// The timed object step alone, apart from the steps that set the scene (for
// instruction counts of the timed part).
[[gnu::noinline]] void step_objects(ObjectManager& om, double dtime) { om.step(dtime); }

// The same on the map itself: a stone floor in blocks of air, the items
// resting on it looked at through the map as in a running game.
void BM_RestingDroppedItemsOnTheMap(benchmark::State& state) {
  Engine e(quiet_options());
  ItemDef stone;
  stone.name = "b:stone";
  stone.type = ItemType::node;
  e.items.register_item(stone);
  e.world.set_block_store(std::make_unique<AirStore>());
  e.world.emerge_area({-32, -16, -32}, {31, 15, 31});
  for (int z = -24; z <= 24; ++z)
    for (int x = -24; x <= 24; ++x) e.world.set_node({x, -1, z}, {"b:stone", 0, 0});
  ObjectManager& om = e.entities;
  const int count = int(state.range(0));
  PcgRandom rng(5);
  for (int i = 0; i < count; ++i)
    add_item(om, {rng.range(-2000, 2000) / 100.0, 1.0, rng.range(-2000, 2000) / 100.0}, ItemStack("b:stone", 99));
  for (int i = 0; i < 100; ++i) om.step(0.05); // they land and rest
  for (auto _ : state) step_objects(om, 0.05);
  state.counters["items"] = double(e.objects.size());
  state.SetLabel(count >= 5000 ? "target: below 3 ms" : "target: below 0.5 ms");
}
BENCHMARK(BM_RestingDroppedItemsOnTheMap)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// 25 x 25 x 25 = 15,625 loaded blocks, none holding a timer.
// Stored blocks within 5 blocks of the given block centres, none beyond
// (never generated, and no generator to make them).
class BallStore : public BlockStore {
public:
  explicit BallStore(std::vector<Pos> centres) : centres_(std::move(centres)) {}
  std::optional<MapBlock> load(const Pos& blockpos) override {
    for (const Pos& c : centres_)
      if ((blockpos - c).dot(blockpos - c) <= 25) return MapBlock(blockpos);
    return std::nullopt;
  }
  bool save(const std::vector<const MapBlock*>&) override { return true; }
  std::optional<std::string> get_world_value(const std::string&) override { return std::nullopt; }
  void set_world_value(const std::string&, const std::string&) override {}

private:
  std::vector<Pos> centres_;
};

[[gnu::noinline]] void step_server(Engine& e, double dtime) { e.step(dtime); }

// Four players far apart, each in a ball of loaded blocks (radius 5 blocks)
// inside the default generate distance (10), waiting for the blocks beyond,
// which never come: the step's share of looking for the blocks they miss.
void BM_EmergeWhilePlayersWait(benchmark::State& state) {
  EngineOptions o = quiet_options();
  o.overrides = {{"static_spawnpoint", "8,8,8"}, {"server_unload_unused_data_timeout", "100000"}};
  Engine e(o);
  std::vector<Pos> centres;
  for (int i = 0; i < 4; ++i) centres.push_back({i * 100, 0, 0});
  e.world.set_block_store(std::make_unique<BallStore>(centres));
  for (int i = 0; i < 4; ++i) {
    PlayerPtr p = e.players.join("p" + std::to_string(i));
    p->set_pos(to_real(block_origin(centres[size_t(i)])) + Vec3d{8, 8, 8});
    p->set_look(0.5 * i, 0);
  }
  for (int i = 0; i < 80; ++i) e.step(0.1); // the balls load
  for (auto _ : state) step_server(e, 0.1);
  state.counters["loaded_blocks"] = double(e.world.loaded_block_count());
  state.counters["waiting"] = double(e.emerge.waiting_blocks());
}
BENCHMARK(BM_EmergeWhilePlayersWait)->Unit(benchmark::kMicrosecond);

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
