/*
 * Builds one running world, steps it and saves it. The constructor merges the settings, opens the
 * world folder and its database, connects the services and registers the save hooks; start() must
 * then load the modules before the generation workers exist. Each step runs the server's phases,
 * one of which counts time towards periodic save rounds, while save() and shutdown() return the
 * outcome of a round to the caller.
 */
#include "engine/server/engine.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/files.h"
#include "engine/players/chat_builtin.h"
#include "engine/players/player_import.h"
#include "engine/players/record_player_store.h"
#include "engine/server/world_folder.h"
#include "engine/storage/world_storage.h"
#include "engine/verbs/engine_verbs.h"

namespace vk {

Engine::Engine(EngineOptions options)
    : settings(&log), modules(options.mods_dir), server(clock, log), players(settings, log, events, objects, server),
      chat(players, events, log), forms(players, items), effects(players, objects, events, server),
      world(items, clock, log, settings, random), world_dir_(options.world_dir),
      api_(std::make_unique<Api>(*this)) {
  log.set_stderr(options.log_to_stderr);
  // Holds only the overrides, so that open_world_folder can tell them apart: it copies the keys of
  // world.mt over the settings except those found here. An override thus beats world.mt, which
  // beats the configuration file.
  Settings fixed;
  if (!options.config_file.empty() && !settings.load_file(options.config_file))
    throw std::runtime_error("cannot read configuration file " + options.config_file);
  for (const auto& [k, v] : options.overrides) {
    settings.set(k, v);
    fixed.set(k, v);
  }
  if (!world_dir_.empty()) {
    WorldFolder folder = open_world_folder(world_dir_, settings, fixed, log);
    world_created_ = folder.created;
    log.open_file(join_path(world_dir_, "debug.txt"));
    load_env_meta(world_dir_, clock, log);
  }
  // Read only now because world.mt may have set these keys; read before the folder is opened, they
  // would miss the world's own values.
  log.set_level(parse_log_level(settings.get_string("log_level", "action"), LogLevel::action));
  clock.set_time_speed(settings.get_double("time_speed", 72));
  clock.set_manual_monotonic(options.manual_clock);
  seed_random(options);
  // The player store, the import and the block store below all use this database, so it has to
  // exist before them.
  storage_ = std::make_unique<WorldStorage>(map_database_path(world_dir_), items, log);
  players.set_store(std::make_unique<RecordPlayerStore>(storage_->records()));
  if (!world_dir_.empty()) import_player_files(join_path(world_dir_, "players"), *storage_, log);
  world.use_block_store(storage_->blocks());
  wire_services();
  register_engine_verbs(*this);
  items.set_module_source([this] { return modules.current(); });
  register_builtin_chatcommands(chat, players, clock, items, settings);
  server.add_phase(Server::phase_entities, [this](double dtime) { entities.step(dtime); });
  world.attach(server);
  if (options.emerge_around_players) emerge.attach(server);
  // The file is synced to disk by the store's writer thread, after the
  // round's transaction; a full round waits for it. `env_meta_write` is the
  // write of a periodic round, while its outcome is not taken.
  auto env_meta_write = std::make_shared<std::optional<uint64_t>>();
  if (!world_dir_.empty()) server.add_save_hook("env_meta.txt", [this, env_meta_write] {
    SqliteBlockStore& writer = storage_->blocks();
    const bool periodic = server.round() == Server::SaveRound::periodic;
    if (auto& last = *env_meta_write) {
      // A periodic round only polls, so a slow disk doesn't hold up the step; any other round
      // blocks here until the earlier write is done, and so always goes on to write the current
      // clock.
      auto done = periodic ? writer.take_outcome(*last) : writer.wait_for(*last);
      if (!done) return; // the last round's write is not done: this one leaves the file to the next
      last.reset();
      if (!done->ok) log.error("Saving env_meta.txt failed: " + done->error);
    }
    // Path and text are fixed here and copied into the task, because the clock moves on while the
    // writer thread works.
    std::string path = join_path(world_dir_, "env_meta.txt"), text = env_meta_text(clock);
    uint64_t write = writer.submit_task([path, text](Database&) {
      if (!write_file_atomic(path, text)) throw std::runtime_error("cannot write " + path);
    });
    if (periodic) {
      *env_meta_write = write;
      return;
    }
    if (WriteOutcome outcome = writer.wait_for(write); !outcome.ok) throw std::runtime_error(outcome.error);
  });
  // Records and module storage changed in a round without block changes.
  server.add_save_hook("world database",
                       [this] { storage_->flush(server.round() == Server::SaveRound::full); });
  server.add_phase(Server::phase_storage, [this](double dtime) {
    save_timer_ += dtime;
    double interval = settings.get_double("server_map_save_interval", 5.3);
    const bool due = interval > 0 && save_timer_ >= interval;
    // A due save is put off while shaded cells wait, but by no more than shade_wait_seconds. With
    // an interval of 5.3 it runs at the first step from 5.3 seconds on that finds none waiting, or
    // at 5.3 plus that limit regardless. An interval of 0 or less turns periodic saves off.
    if (due && (world.shaded_cells_waiting() == 0 || save_timer_ >= interval + World::shade_wait_seconds)) {
      save_timer_ = 0;
      server.save(Server::SaveRound::periodic);
    }
  });
}

// The workers' generators use the map generator service, which goes first.
Engine::~Engine() { world.stop_generation(); }

BlockStore& Engine::block_store() { return storage_->blocks(); }

// An explicit seed in the options wins over the setting, and the setting over the clock's whole
// seconds.
void Engine::seed_random(const EngineOptions& options) {
  if (options.random_seed) {
    random.seed(*options.random_seed);
  } else if (auto fixed = settings.get("fixed_random_seed")) {
    random.seed(uint64_t(settings.get_int("fixed_random_seed", 0)));
  } else {
    random.seed(uint64_t(std::floor(clock.wall_time())));
  }
}

void Engine::start(const std::vector<ModuleDef>& list, const std::vector<LoadOrderRule>& rules) {
  std::vector<std::string> names;
  for (const auto& m : list) names.push_back(m.name);
  // Checked before anything is loaded, so a broken order throws with no module run; the message
  // names every broken rule at once.
  auto broken = check_load_order(names, rules);
  if (!broken.empty()) {
    std::string msg = "module load order breaks:";
    for (const auto& b : broken) msg += " " + b + ";";
    throw ModuleLoadError(msg);
  }
  modules.load_all(list, *api_);
  // Made after the modules have loaded and before their all-loaded hooks, which therefore find the
  // generators in place.
  start_map_generator();
  modules.run_mods_loaded();
}

double Engine::step_length() const {
  double s = settings.get_double("dedicated_server_step", 0.09);
  return s > 0 ? s : 0.09;
}

void Engine::step(double dtime) {
  auto start = std::chrono::steady_clock::now();
  server.step(dtime);
  step_times.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void Engine::run_for(double seconds, double dtime) {
  if (dtime <= 0) dtime = 0.1;
  // Whole steps of dtime, then one shorter step for the remainder.
  double end = clock.game_time() + seconds;
  // The tolerance absorbs rounding: from 0, three steps of 0.1 sum to slightly more than 0.3, and
  // without it the third would not count as a whole step. For 1 second in steps of 0.3, three
  // whole steps run and 0.1 is left.
  while (clock.game_time() + dtime <= end + 1e-9) {
    if (stop_requested()) return;
    step(dtime);
  }
  // A stopped run leaves the clock at the time reached instead of jumping to the end.
  if (stop_requested()) return;
  double left = end - clock.game_time();
  if (left > 1e-9) step(left);
  clock.set_game_time(end); // no rounding drift from summing step lengths
}

SaveResult Engine::save() { return server.save(); }

SaveResult Engine::shutdown() {
  server.shutdown();
  world.stop_generation();
  return server.last_save();
}

} // namespace vk
