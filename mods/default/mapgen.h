#pragma once
// The base module's map generator tables: the mapgen aliases, the ore,
// biome and decoration tables of each generator kind, and the choice among
// them that runs once while the module loads.
#include <cstdint>

namespace vk {

class Api;

// Registers the mapgen aliases, then empties the biome, ore and decoration
// registries and registers the tables of the world's generator kind.
// Modules that register biomes, ores or decorations must load afterwards.
void register_mapgen_tables(Api& api);

// The floatland heights read from the map generator settings, kept in the
// global table named by kMapgenHeightsTable for modules that register
// floatland biomes of their own. Set for every generator kind.
struct MapgenHeights {
  int32_t mgv7_floatland_level = 1280;
  int32_t mgv7_shadow_limit = 1024;
};
inline constexpr const char* kMapgenHeightsTable = "default:mapgen";

// The tables themselves, each registered in its fixed order.
void register_mapgen_aliases(Api& api);
void register_mgv6_ores(Api& api);
void register_ores(Api& api);
// The 32 biomes; the land biomes reach up to `upper_limit`.
void register_biomes(Api& api, int32_t upper_limit);
void register_floatland_biomes(Api& api, int32_t floatland_level, int32_t shadow_limit);
void register_mgv6_decorations(Api& api);
// Leaves out the emergent jungle tree when the chunk size is below 5.
void register_decorations(Api& api);

} // namespace vk
