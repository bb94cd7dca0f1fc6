/*
 * Holds the biome table as compact rows and turns each row into a BiomeDef for the map generator's
 * registry. The fixed table goes in through register_biomes, with the caller's upper limit filled
 * in where a row asks for it. The floatland rows are built at call time, because their heights
 * depend on two settings. Both paths share one conversion function, so a new row field has to be
 * copied there to take effect. Ores and decorations refer to these biomes by name, so the biomes
 * have to be registered before them.
 */
#include <array>
#include <string>

#include "engine/mapgen/mapgen.h"
#include "engine/server/api.h"
#include "mods/default/mapgen.h"

namespace vk {

namespace {

// A node and how many nodes deep it lies. The default, an empty name with depth 0, is what {} in a
// row gives.
struct Layer {
  const char* node = "";
  int depth = 0;
};

// One biome as its columns read; "" and {} leave a field unset, so the
// generator uses its own base nodes and lays no dust there.
struct BiomeRow {
  // Decoration rows list biomes by this exact text, so a rename has to be made there as well.
  const char* name;
  const char* dust;
  Layer top, filler;
  const char* stone;
  Layer riverbed;
  // Both ends belong to the biome: tundra_beach ends at 1 and tundra starts at 2, so neighbours in
  // a family meet without a gap or an overlap.
  int32_t y_min, y_max; // kUpper: the caller's upper limit
  double heat, humidity;
  // Nodes above y_max over which the biome mixes with the one above it. Tundra ends at 46 with a
  // blend of 4, so patches of it can reach 50.
  int vertical_blend;
  // The last two fields have defaults so that most rows can stop at the blend; the two icesheet
  // rows are the ones that spell them out.
  Layer water_top = {};
  const char* river_water = "";
};

// A marker, not a height: biome() swaps it for the limit it is given. Rows with a plain number
// keep it whatever the limit is.
constexpr int32_t kUpper = INT32_MAX;

// Families share a heat and humidity point and are stacked by height, so
// within a family the height alone picks the member.
constexpr std::array<BiomeRow, 32> kBiomes{{
    {"icesheet", "default:snowblock", {"default:snowblock", 1}, {"default:snowblock", 3}, "default:cave_ice",
     {"default:gravel", 2}, -8, kUpper, 0, 73, 0, {"default:ice", 10}, "default:ice"},
    {"icesheet_ocean", "default:snowblock", {"default:sand", 1}, {"default:sand", 3}, "", {}, -112, -9, 0, 73, 0,
     {"default:ice", 10}},
    {"tundra_highland", "default:snow", {}, {}, "", {"default:gravel", 2}, 47, kUpper, 0, 40, 0},
    {"tundra", "", {"default:permafrost_with_stones", 1}, {"default:permafrost", 1}, "", {"default:gravel", 2}, 2, 46,
     0, 40, 4},
    {"tundra_beach", "", {"default:gravel", 1}, {"default:gravel", 2}, "", {"default:gravel", 2}, -3, 1, 0, 40, 1},
    {"tundra_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:gravel", 2}, -112, -4, 0, 40, 1},
    {"taiga", "default:snow", {"default:dirt_with_snow", 1}, {"default:dirt", 3}, "", {"default:sand", 2}, 4, kUpper,
     25, 70, 0},
    {"taiga_ocean", "default:snow", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, 3, 25,
     70, 1},
    {"snowy_grassland", "default:snow", {"default:dirt_with_snow", 1}, {"default:dirt", 1}, "", {"default:sand", 2}, 4,
     kUpper, 20, 35, 0},
    {"snowy_grassland_ocean", "default:snow", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112,
     3, 20, 35, 1},
    {"grassland", "", {"default:dirt_with_grass", 1}, {"default:dirt", 1}, "", {"default:sand", 2}, 6, kUpper, 50, 35,
     0},
    {"grassland_dunes", "", {"default:sand", 1}, {"default:sand", 2}, "", {"default:sand", 2}, 4, 5, 50, 35, 1},
    {"grassland_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, 3, 50, 35, 0},
    {"coniferous_forest", "", {"default:dirt_with_coniferous_litter", 1}, {"default:dirt", 3}, "",
     {"default:sand", 2}, 6, kUpper, 45, 70, 0},
    {"coniferous_forest_dunes", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, 4, 5, 45, 70,
     1},
    {"coniferous_forest_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, 3, 45,
     70, 0},
    {"deciduous_forest", "", {"default:dirt_with_grass", 1}, {"default:dirt", 3}, "", {"default:sand", 2}, 1, kUpper,
     60, 68, 0},
    {"deciduous_forest_shore", "", {"default:dirt", 1}, {"default:dirt", 3}, "", {"default:sand", 2}, -1, 0, 60, 68,
     0},
    {"deciduous_forest_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, -2, 60,
     68, 1},
    {"desert", "", {"default:desert_sand", 1}, {"default:desert_sand", 1}, "default:desert_stone",
     {"default:sand", 2}, 4, kUpper, 92, 16, 0},
    {"desert_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "default:desert_stone", {"default:sand", 2}, -112,
     3, 92, 16, 1},
    {"sandstone_desert", "", {"default:sand", 1}, {"default:sand", 1}, "default:sandstone", {"default:sand", 2}, 4,
     kUpper, 60, 0, 0},
    {"sandstone_desert_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "default:sandstone",
     {"default:sand", 2}, -112, 3, 60, 0, 0},
    {"cold_desert", "", {"default:silver_sand", 1}, {"default:silver_sand", 1}, "", {"default:sand", 2}, 4, kUpper,
     40, 0, 0},
    {"cold_desert_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, 3, 40, 0, 1},
    {"savanna", "", {"default:dirt_with_dry_grass", 1}, {"default:dirt", 1}, "", {"default:sand", 2}, 1, kUpper, 89,
     42, 0},
    {"savanna_shore", "", {"default:dirt", 1}, {"default:dirt", 3}, "", {"default:sand", 2}, -1, 0, 89, 42, 0},
    {"savanna_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, -2, 89, 42, 1},
    {"rainforest", "", {"default:dirt_with_rainforest_litter", 1}, {"default:dirt", 3}, "", {"default:sand", 2}, 1,
     kUpper, 86, 65, 0},
    {"rainforest_swamp", "", {"default:dirt", 1}, {"default:dirt", 3}, "", {"default:sand", 2}, -1, 0, 86, 65, 0},
    {"rainforest_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {"default:sand", 2}, -112, -2, 86, 65, 1},
    // Takes the deep heights away from every other biome; sets no node.
    {"underground", "", {}, {}, "", {}, -31000, -113, 50, 50, 0},
}};

// Copies a row field by field and settles its upper height. With an upper limit of 1023, taiga's
// kUpper becomes 1023 and its range is 4 to 1023, while tundra keeps its own 2 to 46.
BiomeDef biome(const BiomeRow& row, int32_t upper_limit) {
  BiomeDef d;
  d.name = row.name;
  d.node_dust = row.dust;
  d.node_top = row.top.node;
  d.depth_top = row.top.depth;
  d.node_filler = row.filler.node;
  d.depth_filler = row.filler.depth;
  d.node_stone = row.stone;
  d.node_water_top = row.water_top.node;
  d.depth_water_top = row.water_top.depth;
  d.node_river_water = row.river_water;
  d.node_riverbed = row.riverbed.node;
  d.depth_riverbed = row.riverbed.depth;
  d.vertical_blend = row.vertical_blend;
  d.y_min = row.y_min;
  // Used as computed: a low limit may leave a land biome an empty range.
  d.y_max = row.y_max == kUpper ? upper_limit : row.y_max;
  d.heat_point = row.heat;
  d.humidity_point = row.humidity;
  return d;
}

} // namespace

// The limit keeps land biomes out of the floatlands: the caller passes the shadow limit less one
// when floatlands are in use, and 31000 otherwise.
void register_biomes(Api& api, int32_t upper_limit) {
  for (const BiomeRow& row : kBiomes) api.mapgen().registry.register_biome(biome(row, upper_limit));
}

// Stacks an ocean biome below two land biomes. With a floatland level of 1280 and a shadow limit
// of 1024, the ocean covers 1024 to 1281 and the land biomes 1282 to 31000, directly above
// ordinary land that ends at 1023. The two land biomes share heights and a heat of 50, so
// humidity, 25 against 75, decides between them.
void register_floatland_biomes(Api& api, int32_t floatland_level, int32_t shadow_limit) {
  const BiomeRow rows[] = {
      {"floatland_grassland", "", {"default:dirt_with_grass", 1}, {"default:dirt", 1}, "", {}, floatland_level + 2,
       31000, 50, 25, 0},
      {"floatland_coniferous_forest", "", {"default:dirt_with_coniferous_litter", 1}, {"default:dirt", 3}, "", {},
       floatland_level + 2, 31000, 50, 75, 0},
      {"floatland_ocean", "", {"default:sand", 1}, {"default:sand", 3}, "", {}, shadow_limit, floatland_level + 1, 50,
       50, 0},
  };
  // These rows state their own upper heights instead of using kUpper, so the limit passed here is
  // a formality of the shared conversion.
  for (const BiomeRow& row : rows) api.mapgen().registry.register_biome(biome(row, 31000));
}

} // namespace vk
