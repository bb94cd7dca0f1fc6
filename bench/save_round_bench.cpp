// Speed of the map's save round with many entities in loaded blocks: the
// round copies their records into the blocks, and writes only the blocks
// whose copy changed. And the game thread's share of a periodic round of
// many changed blocks, which it copies and hands to the writer thread.
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"

namespace {

using namespace vk;

constexpr const char* kStatue = "bench:statue";

// 100 loaded blocks (10 x 10 on one layer) holding 1000 entities whose saved
// state never changes, all written once.
struct SavedWorld {
  SavedWorld() : engine(options()) {
    EntityDef statue;
    statue.name = kStatue;
    statue.get_staticdata = [](Entity&) { return std::string("{\"pose\":\"still\"}"); };
    engine.entities.register_entity(statue);
    engine.world.emerge_area({0, 0, 0}, {159, 15, 159});
    PcgRandom rng(3);
    for (int i = 0; i < 1000; ++i)
      entities.push_back(engine.entities.add_entity(
          {double(rng.range(0, 159)), double(rng.range(0, 15)), double(rng.range(0, 159))}, kStatue));
    engine.world.save_changed_blocks();
  }
  static EngineOptions options() {
    EngineOptions o;
    o.log_to_stderr = false;
    o.random_seed = 1;
    return o;
  }
  Engine engine;
  std::vector<ObjectPtr> entities;
};

void BM_SaveRoundWith1000IdleEntities(benchmark::State& state) {
  SavedWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.engine.world.save_changed_blocks());
}
BENCHMARK(BM_SaveRoundWith1000IdleEntities)->Unit(benchmark::kMicrosecond);

// Every entity moves a little between rounds: each of their blocks is written.
void BM_SaveRoundWith1000MovingEntities(benchmark::State& state) {
  SavedWorld w;
  double step = 0.01;
  for (auto _ : state) {
    for (const ObjectPtr& o : w.entities) o->set_pos(o->pos() + Vec3d{0, 0, step});
    step = -step; // back and forth, staying in their blocks
    benchmark::DoNotOptimize(w.engine.world.save_changed_blocks());
  }
}
BENCHMARK(BM_SaveRoundWith1000MovingEntities)->Unit(benchmark::kMillisecond);

// 200 blocks (20 x 10 on one layer), each changed by one node between
// rounds: the periodic round's time on the game thread. The writer thread
// encodes and commits the round meanwhile; its end is awaited untimed.
void BM_PeriodicRoundHandsOver200ChangedBlocks(benchmark::State& state) {
  Engine engine(SavedWorld::options());
  ItemDef stone;
  stone.name = "bench:stone";
  stone.type = ItemType::node;
  engine.items.register_item(stone);
  engine.world.emerge_area({0, 0, 0}, {319, 15, 159});
  engine.world.save_changed_blocks();
  bool placed = false;
  for (auto _ : state) {
    state.PauseTiming();
    placed = !placed;
    for (int bz = 0; bz < 10; ++bz)
      for (int bx = 0; bx < 20; ++bx) engine.world.set_node({bx * 16 + 3, 3, bz * 16 + 3}, Node{placed ? "bench:stone" : "air"});
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine.world.save_changed_blocks(true));
    state.PauseTiming();
    engine.world.finish_writes();
    state.ResumeTiming();
  }
  state.counters["blocks"] = double(engine.world.loaded_block_count());
}
BENCHMARK(BM_PeriodicRoundHandsOver200ChangedBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
