// One chunk end to end through the map (generator, merge, light, liquids
// queued) with the default generator and full tables, against the
// generator's own time for the same chunk in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/mapgen/generator_base.h"
#include "engine/server/engine.h"
#include "tests/engine/mapgen/mapgen_content.h"

namespace vk {
namespace {

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::unique_ptr<Engine> terrain_engine() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "v7"}, {"seed", "1234"}};
  auto e = std::make_unique<Engine>(o);
  mapgen_test::add_content(e->items);
  mapgen_test::add_full_tables(e->mapgen.registry);
  e->world.set_chunk_generator(e->mapgen.make_generator());
  return e;
}

// A chunk at the surface (y -32..47), a new column of chunks each round.
void BM_ChunkEndToEnd(benchmark::State& state) {
  auto e = terrain_engine();
  auto own = e->mapgen.make_generator();
  double total_ms = 0, generator_ms = 0;
  int32_t cx = 0;
  for (auto _ : state) {
    Pos corner{cx * 80 - 32, -32, -32};
    auto t0 = std::chrono::steady_clock::now();
    e->world.emerge_area(corner, corner);
    total_ms += ms_since(t0);
    state.PauseTiming();
    auto t1 = std::chrono::steady_clock::now();
    GeneratedChunk alone = generate_chunk(*own, chunk_of_block(node_to_block(corner)), 1234);
    generator_ms += ms_since(t1);
    benchmark::DoNotOptimize(alone.buffer.content.data());
    // Keep the map small: the chunks are not needed again.
    e->world.unload_unused_blocks(-1);
    state.ResumeTiming();
    ++cx;
  }
  double n = double(state.iterations());
  state.counters["generator_ms"] = generator_ms / n;
  state.counters["end_to_end_ms"] = total_ms / n;
  state.counters["ratio"] = generator_ms > 0 ? total_ms / generator_ms : 0;
}
BENCHMARK(BM_ChunkEndToEnd)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vk
