#pragma once
// The engine: owns every service of one running world and hands the game
// modules the narrow Api object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/console/events.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "engine/server/server.h"

namespace vk {

struct EngineOptions {
  std::string world_dir;   // empty: the world lives in memory and nothing is written
  std::string config_file; // the server's configuration file (optional)
  std::vector<std::pair<std::string, std::string>> overrides; // --set key=value
  std::optional<uint64_t> random_seed; // seeds the shared generator (tests)
  std::string mods_dir;
  bool log_to_stderr = true;
};

class Engine {
public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens or creates the world, loads the modules in list order, runs the
  // all-loaded hooks. Throws ModuleLoadError or std::runtime_error.
  void start(const std::vector<ModuleDef>& modules, const std::vector<LoadOrderRule>& rules = {});

  // One server step of `dtime` seconds.
  void step(double dtime);
  // Steps of `dtime` until `seconds` of game time have passed.
  void run_for(double seconds, double dtime);
  void save();
  void shutdown();

  bool in_memory() const { return world_dir_.empty(); }
  const std::string& world_dir() const { return world_dir_; }
  bool world_created() const { return world_created_; }
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  double step_length() const;

  Log log;
  Settings settings;
  Clock clock;
  SharedRandom random;
  Modules modules;
  Server server;
  Events events;
  Console console;
  ItemRegistry items;
  Mapgen mapgen{settings, items, log};
  Api& api() { return *api_; }

private:
  void seed_random(const EngineOptions& options);

  std::string world_dir_;
  bool world_created_ = false;
  bool quit_requested_ = false;
  std::unique_ptr<Api> api_;
};

} // namespace vk
