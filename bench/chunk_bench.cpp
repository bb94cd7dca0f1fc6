// The world around players with the default generator and full tables: one
// chunk end to end through the map (generator, merge, light, liquids queued)
// against the generator's own time in the same run; generation throughput by
// number of workers; merging a chunk between older ones; the step time while
// players explore new ground; joining a new player on a new world.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/mapgen/generator_base.h"
#include "engine/players/player.h"
#include "engine/server/engine.h"
#include "tests/engine/mapgen/mapgen_content.h"

namespace vk {
namespace {

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::unique_ptr<Engine> terrain_engine(int workers = 1) {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.overrides = {{"mg_name", "v7"}, {"seed", "1234"}};
  auto e = std::make_unique<Engine>(o);
  mapgen_test::add_content(e->items);
  mapgen_test::add_full_tables(e->mapgen.registry);
  std::vector<std::unique_ptr<ChunkGenerator>> generators;
  for (int i = 0; i < workers; ++i) generators.push_back(e->mapgen.make_generator());
  e->world.set_chunk_generators(std::move(generators));
  return e;
}

// A chunk at the surface (y -32..47), a new column of chunks each round,
// rows of them side by side inside the world. In real time: the chunk is
// computed on a worker.
void BM_ChunkEndToEnd(benchmark::State& state) {
  auto e = terrain_engine();
  auto own = e->mapgen.make_generator();
  double total_ms = 0, generator_ms = 0;
  constexpr int32_t kRow = 700; // chunks of a row, x from -28032 to 27887
  int32_t cx = 0;
  for (auto _ : state) {
    Pos corner{(cx % kRow - kRow / 2) * 80 - 32, -32, cx / kRow * 80 - 32};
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
BENCHMARK(BM_ChunkEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Blocks generated per second: a row of 8 chunks at the surface per round.
// As the emerge queue does, the chunks of the next two rows are asked for
// before this row is merged, so that the workers compute while the step merges.
void BM_GenerationThroughput(benchmark::State& state) {
  auto e = terrain_engine(int(state.range(0)));
  auto request_row = [&](int32_t cz) {
    for (int32_t cx = 0; cx < 8; ++cx) e->world.request_chunk_of(node_to_block({cx * 80, 0, cz * 80}));
  };
  int32_t cz = 0;
  double blocks = 0;
  request_row(cz);
  request_row(cz + 1);
  for (auto _ : state) {
    request_row(cz + 2);
    Pos a{-32, -32, cz * 80 - 32}, b{8 * 80 - 33, 47, cz * 80 + 47};
    blocks += e->world.emerge_area(a, b);
    // Timed as well: the workers go on with the rows asked for meanwhile.
    e->world.unload_unused_blocks(-1);
    ++cz;
  }
  state.counters["blocks_per_s"] = benchmark::Counter(blocks, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerationThroughput)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Merging a chunk onto the map between older ones: a surface chunk first,
// then the chunk above it (whose ground shades the older one's columns) and
// the chunk below it (under the older one's floor). Only the merges are
// timed; the worker computes each chunk meanwhile.
void BM_MergeChunkBetweenOlderOnes(benchmark::State& state) {
  auto e = terrain_engine();
  auto merge = [&](const Pos& node) {
    e->world.request_chunk_of(node_to_block(node));
    for (;;) {
      auto t0 = std::chrono::steady_clock::now();
      bool joined = !e->world.merge_ready_chunks(1).empty();
      double ms = ms_since(t0);
      if (joined) return ms;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  };
  double above_ms = 0, below_ms = 0;
  int32_t column = 0;
  for (auto _ : state) {
    const int32_t x = (column % 600 - 300) * 80;
    const int32_t z = column / 600 * 80 + 400;
    merge({x, 0, z});
    const double above = merge({x, 80, z});
    const double below = merge({x, -80, z});
    above_ms += above;
    below_ms += below;
    state.SetIterationTime((above + below) / 1000);
    e->world.unload_unused_blocks(-1);
    ++column;
  }
  const double n = double(state.iterations());
  state.counters["above_ms"] = above_ms / n;
  state.counters["below_ms"] = below_ms / n;
}
BENCHMARK(BM_MergeChunkBetweenOlderOnes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

// Four players walking out from the spawn in four directions at 4 nodes a
// second, 0.1 s steps in real time: the step times of the run, with the
// default number of workers and with a given number.
void explore(benchmark::State& state, int workers) {
  for (auto _ : state) {
    auto e = terrain_engine(workers);
    e->settings.set("static_spawnpoint", "0,10,0");
    const Vec3d dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<PlayerPtr> walkers;
    for (int i = 0; i < 4; ++i) {
      walkers.push_back(e->players.join("p" + std::to_string(i)));
      walkers.back()->set_look(std::atan2(dirs[i].x, dirs[i].z), 0);
    }
    std::vector<double> steps;
    for (int n = 0; n < 300; ++n) {
      for (int i = 0; i < 4; ++i) walkers[size_t(i)]->set_pos(walkers[size_t(i)]->pos() + dirs[i] * 0.4);
      auto t0 = std::chrono::steady_clock::now();
      e->step(0.1);
      double ms = ms_since(t0);
      steps.push_back(ms);
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(0.0, 100 - ms)));
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["p99_ms"] = steps[size_t(double(steps.size()) * 0.99) - 1];
    state.counters["max_ms"] = steps.back();
    state.counters["chunks_left"] = double(e->world.pending_chunks());
  }
}

void BM_StepWhilePlayersExplore(benchmark::State& state) {
  explore(state, std::max(1, int(std::thread::hardware_concurrency()) - 1));
}
BENCHMARK(BM_StepWhilePlayersExplore)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_StepWhilePlayersExploreWithWorkers(benchmark::State& state) {
  explore(state, int(state.range(0)));
  state.SetLabel("target: median below 3 ms, p99 below 10 ms, max below 20 ms");
}
BENCHMARK(BM_StepWhilePlayersExploreWithWorkers)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A new player on a new world until the ground under them is generated.
void BM_JoinNewPlayerOnNewWorld(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = terrain_engine(std::max(1, int(std::thread::hardware_concurrency()) - 1));
    state.ResumeTiming();
    auto p = e->players.join("newcomer");
    benchmark::DoNotOptimize(e->world.get_content(round_to_node(p->pos()) - Pos{0, 1, 0}));
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_JoinNewPlayerOnNewWorld)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace vk
