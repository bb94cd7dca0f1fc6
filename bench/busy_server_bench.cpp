// The whole game under a steady load: every module, the default map
// generator, 10 players standing near the spawn with 200 dropped items
// around them and the blocks within 64 nodes of them loaded, stepped for
// 600 s of game time. Reports the median, 99th-percentile and longest step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/random.h"
#include "engine/objects/item_entity.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

using namespace vk;

namespace {

void BM_BusyServerStep(benchmark::State& state) {
  for (auto _ : state) {
    EngineOptions options;
    options.random_seed = 1;
    options.mods_dir = VOXELKIT_MODS_DIR;
    options.log_to_stderr = false;
    Engine engine(options);
    engine.settings.set("seed", "42");
    engine.settings.set("server_unload_unused_data_timeout", "100000"); // the loaded area stays loaded
    engine.start(all_modules(), load_order_rules());
    PcgRandom rng(9);
    std::vector<Vec3d> spots;
    for (int i = 0; i < 10; ++i) {
      PlayerPtr p = engine.players.join("player" + std::to_string(i));
      if (!p) continue;
      Vec3d at = p->pos() + Vec3d{double(rng.range(-16, 16)), 0, double(rng.range(-16, 16))};
      p->set_pos(at);
      spots.push_back(at);
    }
    for (const Vec3d& s : spots) {
      Pos c = round_to_node(s);
      engine.world.emerge_area(c - Pos{64, 64, 64}, c + Pos{64, 64, 64});
    }
    for (int i = 0; i < 200; ++i) {
      const Vec3d& s = spots[size_t(i) % spots.size()];
      add_item(engine.entities, s + Vec3d{rng.range(-400, 400) / 100.0, 1, rng.range(-400, 400) / 100.0},
               ItemStack("default:dirt", 1 + i % 5));
    }
    std::vector<double> ms;
    const double dtime = 0.05;
    ms.reserve(size_t(600 / dtime));
    for (int i = 0; i < int(600 / dtime); ++i) {
      auto t0 = std::chrono::steady_clock::now();
      engine.step(dtime);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
    state.counters["loaded_blocks"] = double(engine.world.loaded_block_count());
    state.counters["liquid_queue"] = double(engine.world.pending_liquid_updates());
  }
  state.SetLabel("target: p99 below 5 ms, max below 20 ms");
}
BENCHMARK(BM_BusyServerStep)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
