#pragma once
// A server in memory with every module over a world of air, for the
// benchmarks of game modules.
#include <memory>
#include <string>

#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace vk::bench {

inline std::unique_ptr<Engine> air_world(const std::string& world_seed) {
  EngineOptions options;
  options.random_seed = 1;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.log_to_stderr = false;
  options.overrides = {{"mg_name", "singlenode"}, {"seed", world_seed}};
  auto engine = std::make_unique<Engine>(options);
  engine->start(all_modules(), load_order_rules());
  return engine;
}

} // namespace vk::bench
