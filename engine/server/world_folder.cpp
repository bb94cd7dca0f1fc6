#include "engine/server/world_folder.h"

#include <random>
#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace vk {

namespace {

std::string new_world_seed() {
  std::random_device rd;
  uint64_t seed = (uint64_t(rd()) << 32) ^ rd();
  return std::to_string(seed);
}

} // namespace

WorldFolder open_world_folder(const std::string& path, Settings& settings, const Settings& fixed, Log& log) {
  WorldFolder folder{path, false};
  std::string mt = join_path(path, "world.mt");
  if (!file_exists(mt)) {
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
  for (const auto& key : world.keys())
    if (!fixed.has(key)) settings.set(key, *world.get(key));
  return folder;
}

void load_env_meta(const std::string& world_path, Clock& clock, Log& log) {
  Settings env(&log);
  if (!env.load_file(join_path(world_path, "env_meta.txt"))) return;
  clock.set_game_time(env.get_double("game_time", 0));
  clock.set_time_of_day(env.get_double("time_of_day", 0.25));
  clock.set_day_count(env.get_int("day_count", 0));
}

bool save_env_meta(const std::string& world_path, const Clock& clock) {
  Settings env;
  env.set("game_time", format_real(clock.game_time()));
  env.set("time_of_day", format_real(clock.time_of_day()));
  env.set("day_count", std::to_string(clock.day_count()));
  return env.write_file(join_path(world_path, "env_meta.txt"));
}

} // namespace vk
