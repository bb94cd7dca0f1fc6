#include "mods/default/mapgen.h"

#include <memory>
#include <string>

#include "engine/core/settings.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"

namespace vk {

namespace {

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Floatlands count only when the flags text holds "floatlands" and not
// "nofloatlands" (which itself holds "floatlands"); both tests are plain,
// case-sensitive substring tests.
bool floatlands_asked(const std::string& flags) {
  return contains(flags, "floatlands") && !contains(flags, "nofloatlands");
}

void clear_tables(MapgenRegistry& registry) {
  registry.clear_biomes();
  registry.clear_ores();
  registry.clear_decorations();
}

} // namespace

void register_mapgen_tables(Api& api) {
  register_mapgen_aliases(api);

  // The flags text and both heights come from the map generator settings,
  // which fall back to their defaults (with a warning) for values that are
  // not numbers.
  const MapgenParams params = api.mapgen().params();
  MapgenHeights heights{params.floatland_level, params.shadow_limit};
  api.modules().set_table(kMapgenHeightsTable, std::make_shared<MapgenHeights>(heights));

  clear_tables(api.mapgen().registry);

  // An unset generator kind counts as neither "v6" nor "v7".
  const std::string kind = api.settings().get_string("mg_name", "");
  if (kind == "v6") {
    register_mgv6_ores(api);
    register_mgv6_decorations(api);
    return;
  }
  // Biomes first, so that the biome lists of ores and decorations find them.
  if (kind == "v7" && floatlands_asked(params.spflags)) {
    register_biomes(api, heights.mgv7_shadow_limit - 1);
    register_floatland_biomes(api, heights.mgv7_floatland_level, heights.mgv7_shadow_limit);
  } else {
    register_biomes(api, 31000);
  }
  register_ores(api);
  register_decorations(api);
}

} // namespace vk
