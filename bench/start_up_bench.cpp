// Start-up of the program on an existing world: the world folder opened,
// every module loaded and the first console line answered, as the voxelkit
// program does before it reads its first command; and with the quit after it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/console_runner.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

EngineOptions world_options(const std::string& dir) {
  EngineOptions options;
  options.world_dir = dir;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  return options;
}

// A world played once: generated around a player who joined, then saved and shut down.
std::string make_existing_world() {
  std::string dir = (std::filesystem::temp_directory_path() / "voxelkit_start_up_bench").string();
  std::filesystem::remove_all(dir);
  EngineOptions options = world_options(dir);
  options.overrides = {{"seed", "42"}};
  Engine engine(options);
  engine.start(all_modules(), load_order_rules());
  engine.players.join("alice");
  engine.world.emerge_area({-48, -32, -48}, {47, 47, 47});
  engine.run_for(5, 0.05);
  engine.shutdown();
  return dir;
}

// Starts the world in `dir` with every module and waits for the console's first answer.
std::unique_ptr<Engine> start_and_answer(const std::string& dir, benchmark::State& state) {
  auto engine = std::make_unique<Engine>(world_options(dir));
  engine->start(all_modules(), load_order_rules());
  ConsoleRunner runner(*engine, [](const std::string&) {});
  auto answer = runner.run("status", [](const std::string&) {});
  if (!answer || !answer->value("ok", false)) state.SkipWithError("status was not answered");
  return engine;
}

void BM_StartUpToFirstConsoleAnswer(benchmark::State& state) {
  const std::string dir = make_existing_world();
  for (auto _ : state) {
    auto engine = start_and_answer(dir, state);
    state.PauseTiming();
    engine->shutdown();
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  state.SetLabel("target: below 50 ms");
}
BENCHMARK(BM_StartUpToFirstConsoleAnswer)->Unit(benchmark::kMillisecond);

// The whole run of a session that quits at once: start-up as above, then the
// shutdown that saves the world and ends the workers.
void BM_StartUpAndQuit(benchmark::State& state) {
  const std::string dir = make_existing_world();
  for (auto _ : state) {
    auto engine = start_and_answer(dir, state);
    engine->shutdown();
    engine.reset();
  }
  std::filesystem::remove_all(dir);
  state.SetLabel("target: below 100 ms");
}
BENCHMARK(BM_StartUpAndQuit)->Unit(benchmark::kMillisecond);

} // namespace
