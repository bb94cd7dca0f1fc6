#include "engine/server/world_folder.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/storage/world_tables.h"

namespace vk {

namespace {

std::string new_world_seed() {
  std::random_device rd;
  uint64_t seed = (uint64_t(rd()) << 32) ^ rd();
  return std::to_string(seed);
}

// The map generators a world may name: the biome generator serves every
// name but "v6", "flat" and "singlenode", which have their own.
constexpr const char* kKnownGenerators[] = {"v5", "v6", "v7", "valleys", "carpathian", "fractal", "flat",
                                            "singlenode"};

bool file_present(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// An existing world's definition must still describe the world: a world
// started with a changed seed, generator or database would no longer match
// its stored terrain or would lose it.
void check_world_definition(const std::string& path, const Settings& world, bool created) {
  std::error_code ec;
  std::string players = join_path(path, "players");
  if (file_present(players) && !std::filesystem::is_directory(players, ec))
    throw std::runtime_error(players + " is not a folder");
  if (created) return;
  std::string mt = join_path(path, "world.mt");
  std::string seed = world.get_string("seed", "");
  if (std::string(trim(seed)).empty()) throw std::runtime_error(mt + " has no seed");
  std::string generator = world.get_string("mg_name", "v7");
  if (std::find(std::begin(kKnownGenerators), std::end(kKnownGenerators), generator) == std::end(kKnownGenerators))
    throw std::runtime_error(mt + " names an unknown map generator \"" + generator + "\"");
  std::string backend = world.get_string("backend", "sqlite3");
  if (backend != "sqlite3") throw std::runtime_error(mt + " names an unknown backend \"" + backend + "\"");
  // env_meta.txt is written by every save round: a world that ever saved has it.
  std::string map = join_path(path, "map.sqlite");
  bool played = file_present(join_path(path, "env_meta.txt")) || file_present(players);
  bool map_missing = !file_present(map) || std::filesystem::file_size(map, ec) == 0;
  if (played && map_missing)
    throw std::runtime_error(map + " is missing or empty next to an existing world; restore it, or move the world "
                             "folder aside to start a new world");
}

} // namespace

WorldFolder open_world_folder(const std::string& path, Settings& settings, const Settings& fixed, Log& log) {
  WorldFolder folder{path, false};
  std::string mt = join_path(path, "world.mt");
  if (!file_exists(mt)) {
    // A new world.mt would bring a new seed: land generated from now on would
    // no longer meet the stored land.
    std::string map = join_path(path, "map.sqlite");
    if (database_holds_world(map))
      throw std::runtime_error(mt + " is missing next to " + map + ", which holds a world; restore world.mt, or "
                               "move the world folder aside to start a new world");
    if (!make_dirs(path)) throw std::runtime_error("cannot create world folder " + path);
    Settings world;
    world.set("seed", settings.get_string("seed", new_world_seed()));
    world.set("mg_name", settings.get_string("mg_name", "v7"));
    world.set("backend", "sqlite3");
    world.set("world_name", settings.get_string("world_name", "world"));
    if (!world.write_file(mt)) throw std::runtime_error("cannot write " + mt);
    folder.created = true;
    log.action("Created world " + path);
  }
  Settings world(&log);
  if (!world.load_file(mt)) throw std::runtime_error("cannot read " + mt);
  check_world_definition(path, world, folder.created);
  for (const auto& key : world.keys())
    if (!fixed.has(key)) settings.set(key, *world.get(key));
  return folder;
}

void load_env_meta(const std::string& world_path, Clock& clock, Log& log) {
  Settings env(&log);
  if (!env.load_file(join_path(world_path, "env_meta.txt"))) return;
  double game_time = env.get_double("game_time", 0);
  if (game_time < 0) {
    log.error("env_meta.txt holds a negative game time (" + format_real(game_time) + "); it is read as 0");
    game_time = 0;
  }
  clock.set_game_time(game_time);
  clock.set_time_of_day(env.get_double("time_of_day", 0.25));
  clock.set_day_count(env.get_int("day_count", 0));
}

std::string env_meta_text(const Clock& clock) {
  Settings env;
  env.set("game_time", format_real(clock.game_time()));
  env.set("time_of_day", format_real(clock.time_of_day()));
  env.set("day_count", std::to_string(clock.day_count()));
  return env.serialize();
}

} // namespace vk
