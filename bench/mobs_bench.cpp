// The mob engine with 1000 mobs of a plain definition idling on flat
// ground: a server step (split into the steps between behaviour ticks and
// the tick steps), the bare physics of as many plain entities, a save round,
// unloading and reloading a block of 100 mobs, and a new mob's saved state
// and memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include "mob_bench_world.h"

namespace {

using namespace vk;
using vk::bench::kCrate;
using vk::bench::kSheep;
using vk::bench::MobWorld;

void BM_MobStep1000Idle(benchmark::State& state) {
  MobWorld w;
  w.add(kSheep, 1000, 32);
  for (int i = 0; i < 30; ++i) w.engine.step(0.1); // landed and settled
  using Clock = std::chrono::steady_clock;
  double tick_ms = 0, plain_ms = 0;
  int64_t ticks = 0, plain = 0, n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    w.engine.step(0.1);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Mobs added together tick together, once in ten steps.
    if (++n % 10 == 0) tick_ms += ms, ++ticks;
    else plain_ms += ms, ++plain;
  }
  state.counters["step_ms"] = plain ? plain_ms / double(plain) : 0;
  state.counters["tick_step_ms"] = ticks ? tick_ms / double(ticks) : 0;
  state.counters["mobs"] = double(w.engine.entities.table().size());
}
BENCHMARK(BM_MobStep1000Idle)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_BarePhysics1000(benchmark::State& state) {
  MobWorld w;
  w.add(kCrate, 1000, 32);
  for (int i = 0; i < 30; ++i) w.engine.step(0.1);
  for (auto _ : state) w.engine.step(0.1);
}
BENCHMARK(BM_BarePhysics1000)->Unit(benchmark::kMillisecond);

void BM_SaveRound1000Mobs(benchmark::State& state) {
  MobWorld w;
  w.add(kSheep, 1000, 32);
  for (int i = 0; i < 30; ++i) w.engine.step(0.1);
  for (auto _ : state) {
    state.PauseTiming();
    w.engine.step(0.1); // records change between rounds
    state.ResumeTiming();
    benchmark::DoNotOptimize(w.engine.world.save_changed_blocks());
  }
}
BENCHMARK(BM_SaveRound1000Mobs)->Unit(benchmark::kMillisecond);

void BM_UnloadReloadBlockOf100Mobs(benchmark::State& state) {
  MobWorld w;
  w.add(kSheep, 100, 10, 3); // x and z from 3.5 to 12.5: all in block (0,0,0)
  for (int i = 0; i < 30; ++i) w.engine.step(0.1);
  const Pos block{0, 0, 0};
  size_t count = 0;
  for (auto _ : state) {
    w.engine.world.unload_block(block);
    w.engine.world.load_block(block);
    count = w.engine.entities.table().size();
  }
  state.counters["mobs_back"] = double(count);
}
BENCHMARK(BM_UnloadReloadBlockOf100Mobs)->Unit(benchmark::kMillisecond);

void BM_NewMobStateAndMemory(benchmark::State& state) {
  MobWorld w;
  size_t bytes = 0;
  double memory = 0, plain_entity = 0;
  for (auto _ : state) {
    size_t start = mallinfo2().uordblks;
    w.add(kCrate, 1000, 32);
    plain_entity = double(mallinfo2().uordblks - start) / 1000;
    size_t before = mallinfo2().uordblks;
    w.add(kSheep, 1000, 32);
    memory = double(mallinfo2().uordblks - before) / 1000;
    state.PauseTiming();
    ObjectPtr one = w.engine.entities.add_entity({0.5, 2, 0.5}, kSheep);
    bytes = w.engine.entities.find_type(kSheep)->get_staticdata(*entity_of(one)).size();
    for (const ObjectPtr& o : w.engine.entities.table().all()) w.engine.entities.remove(o);
    state.ResumeTiming();
  }
  state.counters["saved_state_bytes"] = double(bytes);
  state.counters["memory_bytes_per_mob"] = memory;
  state.counters["memory_bytes_per_plain_entity"] = plain_entity;
}
BENCHMARK(BM_NewMobStateAndMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
