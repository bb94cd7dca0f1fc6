/*
 * Builds two fixed lists of ore definitions and hands one of them, row by row, to the map
 * generator. The builders blob, scatter and stratum expand the few numbers of a table row into a
 * full OreDef. Each table is a function-local static, built on first use and then only read;
 * add_ore receives a copy of each row and trims the biome list of that copy. Rows are registered
 * in table order, which decides what a later ore can still replace.
 */
#include <string>
#include <vector>

#include "engine/server/api.h"
#include "mods/default/mapgen.h"
#include "mods/default/mapgen_entries.h"

namespace vk {

namespace {

using Names = std::vector<std::string>;

// Every blob shares one noise shape (offset 0.5, scale 0.2, spread 5, one
// octave, threshold 0) with a seed of its own; scarcity is the cube of `edge`.
OreDef blob(const char* ore, Names hosts, int edge, int size, int32_t y_min, int32_t y_max, int32_t seed,
            Names biomes = {}) {
  OreDef d;
  d.kind = OreKind::blob;
  d.ore = ore;
  d.wherein = std::move(hosts);
  // Rows give an edge length rather than the volume: an edge of 16 means 16 * 16 * 16 = 4096, the
  // volume in nodes that one blob is reckoned against.
  d.clust_scarcity = edge * edge * edge;
  d.clust_size = size;
  d.y_min = y_min;
  d.y_max = y_max;
  // The persistence of 0.0 has no effect, since it only scales octaves after the first and there
  // is just one.
  d.noise_params = mapgen_noise(0.5, 0.2, 5, seed, 1, 0.0);
  d.noise_threshold = 0.0;
  d.biomes = std::move(biomes);
  return d;
}

// Clusters of `ores` nodes in cubes of `size`, one per `edge` cubed, in stone.
OreDef scatter(const char* ore, int edge, int ores, int size, int32_t y_min, int32_t y_max) {
  OreDef d;
  d.kind = OreKind::scatter;
  d.ore = ore;
  // Stone is the only host, so a scatter ore leaves the strata and blobs laid before it intact:
  // none of them consists of default:stone.
  d.wherein = {"default:stone"};
  d.clust_scarcity = edge * edge * edge;
  // A row of 8, 9, 3 asks for 9 ore nodes in a cube of 27, one cube per 512 nodes, or about 1.8
  // percent of the stone. A row of 24, 27, 6 asks for 27 in a cube of 216 per 13824 nodes, about
  // 0.2 percent in larger lumps.
  d.clust_num_ores = ores;
  d.clust_size = size;
  d.y_min = y_min;
  d.y_max = y_max;
  return d;
}

// A solid layer of `thickness` nodes whose middle lies at `offset` plus a
// shared 2D noise (scale 16, spread 128, seed 90122, one octave).
OreDef stratum(const char* ore, const char* host, int32_t y_min, int32_t y_max, double offset, int thickness,
               const char* biome) {
  OreDef d;
  d.kind = OreKind::stratum;
  d.ore = ore;
  d.wherein = {host};
  // One in one: no part of the layer is thinned out by chance.
  d.clust_scarcity = 1;
  d.y_min = y_min;
  d.y_max = y_max;
  // Strata differ in their offset but share the noise, so they rise and fall together: offsets 28
  // and 24 keep their middles 4 nodes apart and the layers do not cross. Noise between -1 and 1
  // moves the middle by up to 16; the rows allow offset minus 18 to offset plus 18, as in 10 to 46
  // for 28, which leaves room for half of a thickness of 4. Change offset and limits together.
  d.noise_params = mapgen_noise(offset, 16, 128, 90122, 1, NoiseParams{}.persistence);
  d.stratum_thickness = thickness;
  d.biomes = {biome};
  return d;
}

// Rows use these two as open ends, upwards and downwards.
constexpr int32_t kTop = 31000;
constexpr int32_t kBottom = -31000;

// Registration order matters: an entry only replaces its host nodes, so
// strata come before blobs, blobs before scatter ores, and among scatter
// ores the earlier one wins where clusters overlap.
const std::vector<OreDef>& mgv6_ore_table() {
  // Rows of one ore may cover the same heights, and then both apply: from y 0 down, coal comes
  // from the row with edge 8 and also from the one with edge 24. No row here names a biome, so
  // add_ore passes all of them on.
  static const std::vector<OreDef> rows{
      blob("default:clay", {"default:sand"}, 16, 5, -15, 0, -316),
      blob("default:sand", {"default:stone", "default:desert_stone"}, 16, 5, -31, 0, 2316),
      blob("default:dirt", {"default:stone"}, 16, 5, -31, kTop, 17676),
      blob("default:gravel", {"default:stone"}, 16, 5, kBottom, kTop, 766),
      scatter("default:stone_with_coal", 8, 9, 3, 1025, kTop),
      scatter("default:stone_with_coal", 8, 8, 3, kBottom, 64),
      scatter("default:stone_with_coal", 24, 27, 6, kBottom, 0),
      scatter("default:stone_with_iron", 9, 12, 3, 1025, kTop),
      scatter("default:stone_with_iron", 7, 5, 3, kBottom, 0),
      scatter("default:stone_with_iron", 24, 27, 6, kBottom, -64),
      scatter("default:stone_with_copper", 9, 5, 3, 1025, kTop),
      scatter("default:stone_with_copper", 12, 4, 3, -63, -16),
      scatter("default:stone_with_copper", 9, 5, 3, kBottom, -64),
      scatter("default:stone_with_tin", 10, 5, 3, 1025, kTop),
      scatter("default:stone_with_tin", 13, 4, 3, -127, -32),
      scatter("default:stone_with_tin", 10, 5, 3, kBottom, -128),
      scatter("default:stone_with_gold", 13, 5, 3, 1025, kTop),
      scatter("default:stone_with_gold", 15, 3, 2, -255, -64),
      scatter("default:stone_with_gold", 13, 5, 3, kBottom, -256),
      scatter("default:stone_with_mese", 14, 5, 3, 1025, kTop),
      scatter("default:stone_with_mese", 18, 3, 2, -255, -64),
      scatter("default:stone_with_mese", 14, 5, 3, kBottom, -256),
      scatter("default:stone_with_diamond", 15, 4, 3, 1025, kTop),
      scatter("default:stone_with_diamond", 17, 4, 3, -255, -128),
      scatter("default:stone_with_diamond", 15, 4, 3, kBottom, -256),
      scatter("default:mese", 36, 3, 2, 1025, kTop),
      scatter("default:mese", 36, 3, 2, kBottom, -1024),
  };
  return rows;
}

// The biome-dependent table. Bands of one ore adjoin without sharing a height and grow richer with
// depth: gold from -511 to -256 has 3 nodes per 15 cubed (3375), about 0.09 percent, and from -512
// down 5 per 13 cubed (2197), about 0.23 percent. Between -255 and 1024 there is no gold.
const std::vector<OreDef>& ore_table() {
  // The biomes of the silver sand and gravel blobs: every biome but the
  // icesheet, the tundra highland, the two hot deserts and two floatland biomes.
  static const Names list_a{"icesheet_ocean",
                            "tundra",
                            "tundra_beach",
                            "tundra_ocean",
                            "taiga",
                            "taiga_ocean",
                            "snowy_grassland",
                            "snowy_grassland_ocean",
                            "grassland",
                            "grassland_dunes",
                            "grassland_ocean",
                            "coniferous_forest",
                            "coniferous_forest_dunes",
                            "coniferous_forest_ocean",
                            "deciduous_forest",
                            "deciduous_forest_shore",
                            "deciduous_forest_ocean",
                            "cold_desert",
                            "cold_desert_ocean",
                            "savanna",
                            "savanna_shore",
                            "savanna_ocean",
                            "rainforest",
                            "rainforest_swamp",
                            "rainforest_ocean",
                            "underground",
                            "floatland_coniferous_forest"};
  // The biomes of the dirt blob: those with soil under their surface.
  static const Names list_b{"taiga",           "snowy_grassland",        "grassland", "coniferous_forest",
                            "deciduous_forest", "deciduous_forest_shore", "savanna",   "savanna_shore",
                            "rainforest",       "rainforest_swamp",       "floatland_coniferous_forest"};
  // The biome lists must stay above this table, which copies them while it is being built. The
  // cold_desert strata replace stone, the host of most later rows, so they have to precede those;
  // the desert strata replace desert stone, which no later row uses.
  static const std::vector<OreDef> rows{
      stratum("default:silver_sandstone", "default:stone", 10, 46, 28, 4, "cold_desert"),
      stratum("default:silver_sandstone", "default:stone", 6, 42, 24, 2, "cold_desert"),
      stratum("default:desert_sandstone", "default:desert_stone", 10, 46, 28, 4, "desert"),
      stratum("default:desert_sandstone", "default:desert_stone", 6, 42, 24, 2, "desert"),
      stratum("default:sandstone", "default:desert_stone", 3, 39, 21, 2, "desert"),
      blob("default:clay", {"default:sand"}, 16, 5, -15, 0, -316),
      blob("default:silver_sand", {"default:stone"}, 16, 5, kBottom, kTop, 2316, list_a),
      blob("default:dirt", {"default:stone"}, 16, 5, -31, kTop, 17676, list_b),
      blob("default:gravel", {"default:stone"}, 16, 5, kBottom, kTop, 766, list_a),
      scatter("default:stone_with_coal", 8, 9, 3, 1025, kTop),
      scatter("default:stone_with_coal", 8, 8, 3, -127, 64),
      scatter("default:stone_with_coal", 12, 30, 5, kBottom, -128),
      scatter("default:stone_with_tin", 10, 5, 3, 1025, kTop),
      scatter("default:stone_with_tin", 13, 4, 3, -127, -64),
      scatter("default:stone_with_tin", 10, 5, 3, kBottom, -128),
      scatter("default:stone_with_copper", 9, 5, 3, 1025, kTop),
      scatter("default:stone_with_copper", 12, 4, 3, -127, -64),
      scatter("default:stone_with_copper", 9, 5, 3, kBottom, -128),
      scatter("default:stone_with_iron", 9, 12, 3, 1025, kTop),
      scatter("default:stone_with_iron", 7, 5, 3, -255, -128),
      scatter("default:stone_with_iron", 12, 29, 5, kBottom, -256),
      scatter("default:stone_with_gold", 13, 5, 3, 1025, kTop),
      scatter("default:stone_with_gold", 15, 3, 2, -511, -256),
      scatter("default:stone_with_gold", 13, 5, 3, kBottom, -512),
      scatter("default:stone_with_mese", 14, 5, 3, 1025, kTop),
      scatter("default:stone_with_mese", 18, 3, 2, -1023, -512),
      scatter("default:stone_with_mese", 14, 5, 3, kBottom, -1024),
      scatter("default:stone_with_diamond", 15, 4, 3, 1025, kTop),
      scatter("default:stone_with_diamond", 17, 4, 3, -2047, -1024),
      scatter("default:stone_with_diamond", 15, 4, 3, kBottom, -2048),
      scatter("default:mese", 36, 3, 2, 1025, kTop),
      scatter("default:mese", 36, 3, 2, -4095, -2048),
      scatter("default:mese", 28, 5, 3, kBottom, -4096),
  };
  return rows;
}

} // namespace

void register_mgv6_ores(Api& api) {
  for (const OreDef& row : mgv6_ore_table()) add_ore(api, row);
}

void register_ores(Api& api) {
  // Rows whose biomes are all unknown drop out inside add_ore. Where only the floatland biome is
  // unknown, list_a shrinks from 27 names to 26 and its blobs are still registered.
  for (const OreDef& row : ore_table()) add_ore(api, row);
}

} // namespace vk
