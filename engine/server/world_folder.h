#pragma once
// The world folder: world.mt (seed, generator, backend), env_meta.txt (game
// time and time of day) and debug.txt.
#include <string>

namespace vk {

class Settings;
class Clock;
class Log;

struct WorldFolder {
  std::string path;
  bool created = false; // true when this start made the folder
};

// Creates the folder with a new world.mt when it does not exist (the seed is
// `seed` from the settings, or random), then merges world.mt into `settings`
// without overriding keys given on the command line (`fixed` keys). An
// existing world whose world.mt has no seed or names an unknown generator or
// backend, or whose map database is missing or empty, a world.mt missing
// next to a map database that holds blocks or records, and any world whose
// "players" is not a folder, throw std::runtime_error naming the fault.
WorldFolder open_world_folder(const std::string& path, Settings& settings, const Settings& fixed, Log& log);

void load_env_meta(const std::string& world_path, Clock& clock, Log& log);
// The text of env_meta.txt for the clock as it is now.
std::string env_meta_text(const Clock& clock);

} // namespace vk
