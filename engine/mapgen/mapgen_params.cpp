/*
 * Turns the settings into a plain struct, replacing missing values by defaults and holding numbers
 * within fixed ranges. The seed accepts signed, unsigned or free text, and the feature switches
 * are picked out of one comma separated text.
 */
#include "engine/mapgen/mapgen_params.h"

#include <algorithm>
#include <charconv>

#include "engine/core/settings.h"
#include "engine/core/text.h"

namespace vk {

// Names outside these three, "v7" or a misspelt one alike, select the biome generator.
std::string MapgenParams::kind() const {
  if (mg_name == "singlenode" || mg_name == "flat" || mg_name == "v6") return mg_name;
  return "biome";
}

// The "no" form wins wherever it stands: "caverns, nocaverns" and "nocaverns, caverns" both give
// false. Words must match whole, after trimming.
bool flag_text_has(const std::string& text, const std::string& flag) {
  bool on = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // For a blank word the search yields npos and the erase empties it; below, npos + 1 wraps to
    // 0, which is harmless on the empty word.
    word.erase(0, word.find_first_not_of(" \t"));
    word.erase(word.find_last_not_of(" \t") + 1);
    if (word == flag) on = true;
    if (word == "no" + flag) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return on;
}

MapgenParams read_mapgen_params(const Settings& s) {
  MapgenParams p;
  p.mg_name = s.get_string("mg_name", "v7");
  // New worlds store an unsigned 64-bit seed; a text seed that is not a
  // number still gives a fixed seed.
  std::string seed = s.get_string("seed", "0");
  uint64_t unsigned_seed = 0;
  auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), unsigned_seed);
  // The order matters: the unsigned reading is used only if the first fails, and only if it
  // consumed the whole text. 18446744073709551615 becomes -1 that way.
  if (auto v = parse_int(seed)) {
    p.seed = *v;
  } else if (ec == std::errc() && end == seed.data() + seed.size()) {
    p.seed = int64_t(unsigned_seed);
  } else {
    // Depends on each byte and its position, with unsigned wraparound. Changing it would give
    // worlds with a text seed different terrain.
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : seed) h = (h ^ c) * 1099511628211ULL;
    p.seed = int64_t(h);
  }
  // Clamping happens in 64 bits before the cast, so a huge setting ends at the limit and does not
  // wrap.
  p.water_level = int(std::clamp<int64_t>(s.get_int("water_level", 1), -30000, 30000));
  p.chunksize = int(std::clamp<int64_t>(s.get_int("chunksize", 5), 1, 10));
  // A given text replaces the default list as a whole: "mountains" alone turns ridges and caverns
  // off.
  p.spflags = s.get_string("mgv7_spflags", p.spflags);
  p.mountains = flag_text_has(p.spflags, "mountains");
  p.ridges = flag_text_has(p.spflags, "ridges");
  p.caverns = flag_text_has(p.spflags, "caverns");
  // Needs the exact name "v7"; other names that run the biome generator get no floatlands.
  p.floatlands = p.mg_name == "v7" && flag_text_has(p.spflags, "floatlands");
  p.floatland_level = int(std::clamp<int64_t>(s.get_int("mgv7_floatland_level", 1280), -30000, 30000));
  p.shadow_limit = int(std::clamp<int64_t>(s.get_int("mgv7_shadow_limit", 1024), -30000, 30000));
  p.flat_ground_level = int(std::clamp<int64_t>(s.get_int("mgflat_ground_level", 8), -30000, 30000));
  return p;
}

} // namespace vk
