#include <array>
#include <utility>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/default/mapgen.h"

namespace vk {

namespace {

// The nodes the map generator asks for by role. Dungeon loot and the mob
// engine read some of these back, so names and targets stay fixed.
constexpr std::array<std::pair<const char*, const char*>, 29> kMapgenAliases{{
    // terrain and liquids
    {"mapgen_stone", "default:stone"},
    {"mapgen_dirt", "default:dirt"},
    {"mapgen_dirt_with_grass", "default:dirt_with_grass"},
    {"mapgen_sand", "default:sand"},
    {"mapgen_water_source", "default:water_source"},
    {"mapgen_river_water_source", "default:river_water_source"},
    {"mapgen_lava_source", "default:lava_source"},
    {"mapgen_gravel", "default:gravel"},
    {"mapgen_desert_stone", "default:desert_stone"},
    {"mapgen_desert_sand", "default:desert_sand"},
    {"mapgen_dirt_with_snow", "default:dirt_with_snow"},
    {"mapgen_snowblock", "default:snowblock"},
    {"mapgen_snow", "default:snow"},
    {"mapgen_ice", "default:ice"},
    {"mapgen_sandstone", "default:sandstone"},
    // flora the generator grows by itself (trees and jungle grass of "v6")
    {"mapgen_tree", "default:tree"},
    {"mapgen_leaves", "default:leaves"},
    {"mapgen_apple", "default:apple"},
    {"mapgen_jungletree", "default:jungletree"},
    {"mapgen_jungleleaves", "default:jungleleaves"},
    {"mapgen_junglegrass", "default:junglegrass"},
    {"mapgen_pine_tree", "default:pine_tree"},
    {"mapgen_pine_needles", "default:pine_needles"},
    // dungeons; the stairs come from the stairs module, which loads later
    {"mapgen_cobble", "default:cobble"},
    {"mapgen_stair_cobble", "stairs:stair_cobble"},
    {"mapgen_mossycobble", "default:mossycobble"},
    {"mapgen_stair_desert_stone", "stairs:stair_desert_stone"},
    {"mapgen_sandstonebrick", "default:sandstonebrick"},
    {"mapgen_stair_sandstone_block", "stairs:stair_sandstone_block"},
}};

} // namespace

void register_mapgen_aliases(Api& api) {
  for (const auto& [alias, node] : kMapgenAliases) api.items().register_alias(alias, node);
}

} // namespace vk
