#pragma once
// The map generator's settings, read once from the world's settings.
#include <cstdint>
#include <string>

namespace vk {

class Settings;

struct MapgenParams {
  std::string mg_name = "v7";
  int64_t seed = 0;
  int water_level = 1;
  int chunksize = 5; // map blocks per chunk side
  std::string spflags = "mountains, ridges, nofloatlands, caverns";
  bool mountains = true, ridges = true, floatlands = false, caverns = true;
  int floatland_level = 1280;
  int shadow_limit = 1024;
  int flat_ground_level = 8;

  // The generator kind actually used: "singlenode", "flat", "v6" or "biome".
  std::string kind() const;
  int chunk_nodes() const { return chunksize * 16; }
};

// A flag word is on when the text names it and does not name it with "no" in front.
bool flag_text_has(const std::string& text, const std::string& flag);

MapgenParams read_mapgen_params(const Settings& settings);

} // namespace vk
