/*
 * Looks up each setting through one table that pairs its name, default and range with the member
 * it fills, so a new setting needs only a new row and a member.
 */
#include "engine/server/emerge_settings.h"

#include <algorithm>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace vk {

namespace {

struct IntSetting {
  const char* name;
  int64_t default_;
  int64_t min, max;
  int EmergeSettings::*field;
};

// One core is left to the server's own thread. The count may be reported as 0 when unknown, giving
// -1, which is raised to 1; 8 cores give 7.
int default_threads() { return std::max(1, int(std::thread::hardware_concurrency()) - 1); }

} // namespace

EmergeSettings read_emerge_settings(const Settings& settings, Log& log) {
  const IntSetting table[] = {
      {.name = "num_emerge_threads", .default_ = default_threads(), .min = 1, .max = 32,
       .field = &EmergeSettings::threads},
      {.name = "max_block_generate_distance", .default_ = 10, .min = 0, .max = 32,
       .field = &EmergeSettings::generate_distance},
      {.name = "max_emerge_requests_per_player", .default_ = 40, .min = 1, .max = 1000,
       .field = &EmergeSettings::requests_per_player},
  };
  EmergeSettings out;
  for (const IntSetting& row : table) {
    int64_t v = settings.get_int(row.name, row.default_);
    int64_t clamped = std::clamp(v, row.min, row.max);
    if (clamped != v)
      log.warning("Setting " + std::string(row.name) + " = " + std::to_string(v) + " is out of range " +
                  std::to_string(row.min) + ".." + std::to_string(row.max) + "; using " + std::to_string(clamped));
    // Narrowing to int loses nothing here, since every row's maximum is 1000 or less.
    out.*row.field = int(clamped);
  }
  return out;
}

} // namespace vk
