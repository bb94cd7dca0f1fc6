#pragma once
// The settings of the world around players: generation threads, how far
// around each player blocks are loaded or generated, and how many blocks one
// player may have waiting. Out-of-range values are clamped with a warning.
#include <cstdint>

namespace vk {

class Log;
class Settings;

struct EmergeSettings {
  int threads = 1;                  // num_emerge_threads
  int generate_distance = 10;       // max_block_generate_distance, in map blocks
  int requests_per_player = 40;     // max_emerge_requests_per_player
};

EmergeSettings read_emerge_settings(const Settings& settings, Log& log);

} // namespace vk
