// Noise maps and one chunk of the biome generator with a full-size table.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/mapgen/generator_base.h"
#include "engine/mapgen/mapgen.h"
#include "tests/engine/mapgen/mapgen_content.h"

namespace vk {
namespace {

NoiseParams three_octaves() {
  NoiseParams n;
  n.offset = 0, n.scale = 1, n.spread = {100, 100, 100}, n.seed = 5, n.octaves = 3, n.persistence = 0.6;
  return n;
}

void BM_NoiseMap2d_80x80(benchmark::State& state) {
  NoiseMap map(three_octaves(), 1, 80, 1, 80);
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.map_2d(x, 0).data());
    x += 80;
  }
}
BENCHMARK(BM_NoiseMap2d_80x80)->Unit(benchmark::kMillisecond);

void BM_NoiseMap3d_80cubed(benchmark::State& state) {
  NoiseMap map(three_octaves(), 1, 80, 80, 80);
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.map_3d(x, 0, 0).data());
    x += 80;
  }
}
BENCHMARK(BM_NoiseMap3d_80cubed)->Unit(benchmark::kMillisecond);

// A chunk at the surface (y -32..47), a new column of chunks each round.
void BM_BiomeGeneratorChunk(benchmark::State& state) {
  Log log;
  log.set_stderr(false);
  Settings settings;
  settings.set("mg_name", "v7");
  settings.set("seed", "1234");
  ItemRegistry items;
  mapgen_test::add_content(items);
  Mapgen mapgen(settings, items, log);
  mapgen_test::add_full_tables(mapgen.registry);
  auto gen = mapgen.make_generator();
  gen->set_profiling(true);
  GenTimings sum;
  int32_t cx = 0;
  for (auto _ : state) {
    Pos nmin{cx * 80 - 32, -32, -32}, nmax = nmin + Pos{79, 79, 79};
    VoxelBuffer vm(VoxelArea(nmin - Pos{16, 16, 16}, nmax + Pos{16, 16, 16}), CONTENT_IGNORE);
    gen->generate(vm, nmin, nmax, uint64_t(cx) * 7919);
    benchmark::DoNotOptimize(vm.content.data());
    const GenTimings& t = gen->timings();
    sum.noise += t.noise, sum.terrain += t.terrain, sum.caves += t.caves, sum.ores += t.ores;
    sum.decorations += t.decorations;
    ++cx;
  }
  double n = double(state.iterations());
  state.counters["noise_ms"] = sum.noise / n;
  state.counters["terrain_ms"] = sum.terrain / n;
  state.counters["caves_dungeons_ms"] = sum.caves / n;
  state.counters["ores_ms"] = sum.ores / n;
  state.counters["decorations_ms"] = sum.decorations / n;
}
BENCHMARK(BM_BiomeGeneratorChunk)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vk
