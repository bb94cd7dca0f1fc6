#pragma once
// The engine: owns every service of one running world and hands the game
// modules the narrow Api object.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/console/console.h"
#include "engine/console/events.h"
#include "engine/content/detached_inventories.h"
#include "engine/content/drops.h"
#include "engine/content/registry.h"
#include "engine/objects/object_manager.h"
#include "engine/objects/object_table.h"
#include "engine/players/forms.h"
#include "engine/players/chat.h"
#include "engine/players/eating.h"
#include "engine/players/effects.h"
#include "engine/players/input_events.h"
#include "engine/players/player_manager.h"
#include "engine/players/player_physics.h"
#include "engine/core/clock.h"
#include "engine/craft/craft_registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "engine/server/emerge_queue.h"
#include "engine/loop/server.h"
#include "engine/server/step_times.h"

namespace vk {

class BlockStore;
class WorldStorage;

struct EngineOptions {
  std::string world_dir;   // empty: the world lives in memory and nothing is written
  std::string config_file; // the server's configuration file (optional)
  std::vector<std::pair<std::string, std::string>> overrides; // --set key=value
  std::optional<uint64_t> random_seed; // seeds the shared generator (tests)
  std::string mods_dir;
  bool log_to_stderr = true;
  // Whether every step loads and generates the blocks around the players
  // (tests that step a fixed clock switch it off to stay deterministic).
  bool emerge_around_players = true;
  // The monotonic clock advances only with the steps (tests, --manual-clock).
  bool manual_clock = false;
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
  // Steps of `dtime` until `seconds` of game time have passed, or until the
  // stop flag is raised (checked between steps).
  void run_for(double seconds, double dtime);
  // A flag the program raises on SIGINT and SIGTERM so that a long command
  // ends between two steps.
  void set_stop_flag(const std::atomic<bool>* flag) { stop_flag_ = flag; }
  bool stop_requested() const { return stop_flag_ && stop_flag_->load(); }
  // One save round: every save hook, map, players and module storage in one
  // transaction. The result names what could not be written.
  SaveResult save();
  // The shutdown callbacks and a last round; the result is that round's.
  SaveResult shutdown();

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
  ObjectTable objects;
  CraftRegistry crafts{items};
  DetachedInventories detached_inventories;
  NodeDropHandlerSlot node_drops;
  PlayerManager players;
  Chat chat;
  Forms forms;
  Effects effects;
  InputEvents input_events{players, server};
  PlayerPhysics player_physics{players, log};
  ObjectManager entities{objects, items, settings, random, log};
  World world;
  EmergeQueue emerge{world, players, settings, log};
  StepTimes step_times;
  Eating eating{players, items, world};
  Mapgen mapgen{settings, items, log};
  Actions actions{{world, items, players, entities, crafts, detached_inventories, node_drops, forms, settings, random, log}};
  Api& api() { return *api_; }
  // The world database: map blocks, module storage and records ("map.sqlite"
  // in the world folder, or in memory).
  WorldStorage& storage() { return *storage_; }
  BlockStore& block_store();

private:
  void seed_random(const EngineOptions& options);
  void wire_services();
  void start_map_generator();

  std::string world_dir_;
  bool world_created_ = false;
  bool quit_requested_ = false;
  double save_timer_ = 0;
  const std::atomic<bool>* stop_flag_ = nullptr;
  std::unique_ptr<Api> api_;
  std::unique_ptr<WorldStorage> storage_;
  std::unique_ptr<NodeQuery> node_query_;
};

} // namespace vk
