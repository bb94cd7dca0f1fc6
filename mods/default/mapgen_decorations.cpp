/*
 * Describes what the map generator scatters over finished terrain: trees, logs, bushes, grasses,
 * corals and kelp. One table serves the "v6" generator and another the biome-based ones; each is
 * built on first use, kept for the life of the program and registered in row order. Small builder
 * functions produce the grass and fern rows, which differ in little but length and noise. Rows for
 * schematics hold bare file names, and the full path is put on a copy just before registration.
 * The biome-based table selects ground by biome name, so it relies on the biomes having been
 * registered first.
 */
#include <string>
#include <vector>

#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/mapgen.h"
#include "mods/default/mapgen_entries.h"

namespace vk {

namespace {

using Names = std::vector<std::string>;
using Kind = DecorationKind;

// Used by the logs, which are centred along one axis only; the trees and most bushes are centred
// on both x and z.
constexpr uint32_t kCentreX = deco_flags::place_center_x;
constexpr uint32_t kCentreXZ = deco_flags::place_center_x | deco_flags::place_center_z;
// Allows a decoration to overwrite solid nodes. The rows that use it also have a vertical offset
// of -1, which puts the new node in the ground node's own place; without this flag the ground
// already there would block it.
constexpr uint32_t kForce = deco_flags::force_placement;
// Leaves a row open upwards, so that its biome list and soil decide where it ends. It equals the
// highest limit used for the biomes.
constexpr int32_t kTop = 31000;

// The trees and logs share one noise pattern (seed 2, spread 250, 3 octaves,
// persistence 0.66): rows with scales of opposite sign grow apart.
NoiseParams tree_noise(double offset, double scale) { return mapgen_noise(offset, scale, 250, 2, 3, 0.66); }

// The five lengths get identical noise and heights and differ just in the node placed, so they
// grow mixed together at equal density. No biomes are listed, because none are registered for
// "v6"; the soil and the range 1 to 30 do the choosing.
DecorationDef mgv6_grass(int length) {
  std::string name = "default:grass_" + std::to_string(length);
  return {.name = name,
          .kind = Kind::simple,
          .place_on = {"default:dirt_with_grass"},
          .sidelen = 16,
          .noise_params = mapgen_noise(0, 0.007, 100, 329, 3, 0.6),
          .y_min = 1,
          .y_max = 30,
          .decoration = {name}};
}

// The three series of short plants. In both grass series offset plus scale
// stays 0.06, so the tall lengths need high noise and the short ones spread widest.
DecorationDef grass(double offset, double scale, int length) {
  // Density is offset + scale * n for a noise value n, and nothing grows where that is not
  // positive. Length 5 with -0.03 and 0.09 needs n above 1/3, length 4 needs n above 0.2, length 3
  // above 0, length 2 above -1/3 and length 1 above -1. At n = 1 all five reach 0.06, so the
  // middle of a patch holds every length while its rim is left to the short ones.
  std::string name = "default:grass_" + std::to_string(length);
  return {.name = name,
          .kind = Kind::simple,
          .place_on = {"default:dirt_with_grass"},
          .sidelen = 16,
          .noise_params = mapgen_noise(offset, scale, 200, 329, 3, 0.6),
          .biomes = {"grassland", "deciduous_forest", "floatland_grassland"},
          .y_min = 1,
          .y_max = kTop,
          .decoration = {name}};
}

DecorationDef dry_grass(double offset, double scale, int length) {
  // The scale turns negative for lengths 2 and 1, so these thicken where the noise falls. At n =
  // -1 length 1 has density 0.09 + 0.03 = 0.12 and length 5 has 0.01 - 0.05 = -0.04, which is
  // none; at n = 1 both have 0.06.
  std::string name = "default:dry_grass_" + std::to_string(length);
  return {.name = name,
          .kind = Kind::simple,
          .place_on = {"default:dirt_with_dry_grass"},
          .sidelen = 16,
          .noise_params = mapgen_noise(offset, scale, 200, 329, 3, 0.6),
          .biomes = {"savanna"},
          .y_min = 1,
          .y_max = kTop,
          .decoration = {name}};
}

// Takes a seed in place of an offset and scale, so each length forms patches of its own,
// independent of the others. With offset 0, ferns appear where the noise is positive, roughly half
// the ground. The lower height of 6 is where the coniferous forest's litter begins, above its
// dunes.
DecorationDef fern(int32_t seed, int length) {
  std::string name = "default:fern_" + std::to_string(length);
  return {.name = name,
          .kind = Kind::simple,
          .place_on = {"default:dirt_with_coniferous_litter"},
          .sidelen = 16,
          .noise_params = mapgen_noise(0, 0.2, 100, seed, 3, 0.7),
          .biomes = {"coniferous_forest", "floatland_coniferous_forest"},
          .y_min = 6,
          .y_max = kTop,
          .decoration = {name}};
}

// Rows for worlds without biomes, told apart by soil, height and noise alone. Papyrus is confined
// to height 1 next to at least one water source, and its density of -0.3 + 0.7 * n needs n above
// about 0.43. Cactus, at -0.012 + 0.024 * n, needs n above 0.5. All rows here are of the simple
// kind, so none needs a schematic path.
const std::vector<DecorationDef>& mgv6_decoration_table() {
  static const std::vector<DecorationDef> rows{
      {.name = "default:papyrus",
       .kind = Kind::simple,
       .place_on = {"default:dirt_with_grass"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.3, 0.7, 100, 354, 3, 0.7),
       .y_min = 1,
       .y_max = 1,
       .spawn_by = {"default:water_source"},
       .num_spawn_by = 1,
       .decoration = {"default:papyrus"},
       .height = 2,
       .height_max = 4},
      {.name = "default:cactus",
       .kind = Kind::simple,
       .place_on = {"default:desert_sand"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.012, 0.024, 100, 230, 3, 0.6),
       .y_min = 1,
       .y_max = 30,
       .decoration = {"default:cactus"},
       .height = 3,
       .height_max = 4},
      mgv6_grass(1),
      mgv6_grass(2),
      mgv6_grass(3),
      mgv6_grass(4),
      mgv6_grass(5),
      // Node parameter 4 is the shape a player's placement gives the shrub.
      {.name = "default:dry_shrub",
       .kind = Kind::simple,
       .place_on = {"default:desert_sand", "default:dirt_with_snow"},
       .sidelen = 16,
       .noise_params = mapgen_noise(0, 0.035, 100, 329, 3, 0.6),
       .y_min = 1,
       .y_max = 30,
       .decoration = {"default:dry_shrub"},
       .param2 = 4},
  };
  return rows;
}

// The emergent jungle tree stands 32 nodes tall and needs chunks of 5 map
// blocks or more; register_decorations leaves it out otherwise.
const char* const kEmergentJungleTree = "default:emergent_jungle_tree";

// Rows for the generators with biomes. Order matters where one row builds on another: moss
// replaces stony permafrost first, and the later snow row accepts moss as its ground. A new row
// that grows on a node placed by a decoration has to come after the row that places it.
const std::vector<DecorationDef>& decoration_table() {
  // These lists come before the table because its initialiser copies them. The snowy soil is the
  // surface of the taiga and the litter that of the coniferous forests, so each pine row covers
  // both climates.
  static const Names pine_soils{"default:dirt_with_snow", "default:dirt_with_coniferous_litter"};
  // The floatland biome is registered just for "v7" worlds with floatlands; its name stays in the
  // list for every world.
  static const Names pine_biomes{"taiga", "coniferous_forest", "floatland_coniferous_forest"};
  // The swamp's surface is plain dirt at heights -1 and 0. That is why the jungle tree also
  // accepts dirt and starts at -1, while the jungle log, which needs litter and height 1, stays
  // out of the swamp although it shares this list.
  static const Names rainforests{"rainforest", "rainforest_swamp"};
  // Density comes either from noise or from a flat fill_ratio. A ratio of 0.005 over an 80 by 80
  // area of 6400 columns gives about 32 attempts at a jungle log, many of which fail because a log
  // needs eight neighbours of its own soil. For noise, the pines show the split: at n = 0.5 the
  // tall pine has 0.010 + 0.024 = 0.034 and the small one 0.010 - 0.024 = -0.014, so only tall
  // ones grow; between about -0.21 and 0.21 both do.
  static const std::vector<DecorationDef> rows{
      // Trees and fallen logs; a log lies on the ground amid its soil.
      {.name = "default:apple_tree",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_grass"},
       .sidelen = 16,
       .noise_params = tree_noise(0.024, 0.015),
       .biomes = {"deciduous_forest"},
       .y_min = 1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "apple_tree.mts",
       .random_rotation = true},
      {.name = "default:apple_log",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_grass"},
       .sidelen = 16,
       .noise_params = tree_noise(0.0012, 0.0007),
       .biomes = {"deciduous_forest"},
       .y_min = 1,
       .y_max = kTop,
       .spawn_by = {"default:dirt_with_grass"},
       .num_spawn_by = 8,
       .flags = kCentreX,
       .place_offset_y = 1,
       .schematic_path = "apple_log.mts",
       .random_rotation = true},
      {.name = kEmergentJungleTree,
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_rainforest_litter"},
       .sidelen = 80,
       .noise_params = mapgen_noise(0.0, 0.0025, 250, 2685, 3, 0.7),
       .biomes = {"rainforest"},
       .y_min = 1,
       .y_max = 32,
       .flags = kCentreXZ,
       .place_offset_y = -4,
       .schematic_path = "emergent_jungle_tree.mts",
       .random_rotation = true},
      {.name = "default:jungle_tree",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_rainforest_litter", "default:dirt"},
       .sidelen = 80,
       .fill_ratio = 0.1,
       .biomes = rainforests,
       .y_min = -1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "jungle_tree.mts",
       .random_rotation = true},
      {.name = "default:jungle_log",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_rainforest_litter"},
       .sidelen = 80,
       .fill_ratio = 0.005,
       .biomes = rainforests,
       .y_min = 1,
       .y_max = kTop,
       .spawn_by = {"default:dirt_with_rainforest_litter"},
       .num_spawn_by = 8,
       .flags = kCentreX,
       .place_offset_y = 1,
       .schematic_path = "jungle_log.mts",
       .random_rotation = true},
      {.name = "default:pine_tree",
       .kind = Kind::schematic,
       .place_on = pine_soils,
       .sidelen = 16,
       .noise_params = tree_noise(0.010, 0.048),
       .biomes = pine_biomes,
       .y_min = 4,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "pine_tree.mts"},
      {.name = "default:small_pine_tree",
       .kind = Kind::schematic,
       .place_on = pine_soils,
       .sidelen = 16,
       .noise_params = tree_noise(0.010, -0.048),
       .biomes = pine_biomes,
       .y_min = 4,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "small_pine_tree.mts"},
      {.name = "default:pine_log",
       .kind = Kind::schematic,
       .place_on = pine_soils,
       .sidelen = 80,
       .fill_ratio = 0.0018,
       .biomes = pine_biomes,
       .y_min = 4,
       .y_max = kTop,
       .spawn_by = pine_soils,
       .num_spawn_by = 8,
       .flags = kCentreX,
       .place_offset_y = 1,
       .schematic_path = "pine_log.mts",
       .random_rotation = true},
      {.name = "default:acacia_tree",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_dry_grass"},
       .sidelen = 16,
       .noise_params = tree_noise(0, 0.002),
       .biomes = {"savanna"},
       .y_min = 1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "acacia_tree.mts",
       .random_rotation = true},
      {.name = "default:acacia_log",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_dry_grass"},
       .sidelen = 16,
       .noise_params = tree_noise(0, 0.001),
       .biomes = {"savanna"},
       .y_min = 1,
       .y_max = kTop,
       .spawn_by = {"default:dirt_with_dry_grass"},
       .num_spawn_by = 8,
       .flags = kCentreX,
       .place_offset_y = 1,
       .schematic_path = "acacia_log.mts",
       .random_rotation = true},
      {.name = "default:aspen_tree",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_grass"},
       .sidelen = 16,
       .noise_params = tree_noise(0.0, -0.015),
       .biomes = {"deciduous_forest"},
       .y_min = 1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "aspen_tree.mts"},
      {.name = "default:aspen_log",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_grass"},
       .sidelen = 16,
       .noise_params = tree_noise(0.0, -0.0008),
       .biomes = {"deciduous_forest"},
       .y_min = 1,
       .y_max = kTop,
       .spawn_by = {"default:dirt_with_grass"},
       .num_spawn_by = 8,
       .flags = kCentreX,
       .place_offset_y = 1,
       .schematic_path = "aspen_log.mts",
       .random_rotation = true},

      // Cacti, papyrus and bushes. The large and the simple cactus share one
      // noise, and so do the bush and the pine bush.
      {.name = "default:large_cactus",
       .kind = Kind::schematic,
       .place_on = {"default:desert_sand"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.0003, 0.0009, 200, 230, 3, 0.6),
       .biomes = {"desert"},
       .y_min = 4,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "large_cactus.mts",
       .random_rotation = true},
      {.name = "default:cactus",
       .kind = Kind::simple,
       .place_on = {"default:desert_sand"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.0003, 0.0009, 200, 230, 3, 0.6),
       .biomes = {"desert"},
       .y_min = 4,
       .y_max = kTop,
       .decoration = {"default:cactus"},
       .height = 2,
       .height_max = 5},
      {.name = "default:papyrus",
       .kind = Kind::schematic,
       .place_on = {"default:dirt"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.3, 0.7, 200, 354, 3, 0.7),
       .biomes = {"savanna_shore"},
       .y_min = 0,
       .y_max = 0,
       .schematic_path = "papyrus.mts"},
      {.name = "default:bush",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_grass"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.004, 0.01, 100, 137, 3, 0.7),
       .biomes = {"grassland", "deciduous_forest", "floatland_grassland"},
       .y_min = 1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "bush.mts"},
      {.name = "default:blueberry_bush",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_grass", "default:dirt_with_snow"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.004, 0.01, 100, 697, 3, 0.7),
       .biomes = {"grassland", "snowy_grassland"},
       .y_min = 1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .place_offset_y = 1,
       .schematic_path = "blueberry_bush.mts"},
      {.name = "default:acacia_bush",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_dry_grass"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.004, 0.01, 100, 90155, 3, 0.7),
       .biomes = {"savanna"},
       .y_min = 1,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "acacia_bush.mts"},
      {.name = "default:pine_bush",
       .kind = Kind::schematic,
       .place_on = {"default:dirt_with_snow"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.004, 0.01, 100, 137, 3, 0.7),
       .biomes = {"taiga", "snowy_grassland"},
       .y_min = 4,
       .y_max = kTop,
       .flags = kCentreXZ,
       .schematic_path = "pine_bush.mts"},

      // Grasses, dry grasses and ferns, tallest first.
      grass(-0.03, 0.09, 5),
      grass(-0.015, 0.075, 4),
      grass(0, 0.06, 3),
      grass(0.015, 0.045, 2),
      grass(0.03, 0.03, 1),
      dry_grass(0.01, 0.05, 5),
      dry_grass(0.03, 0.03, 4),
      dry_grass(0.05, 0.01, 3),
      dry_grass(0.07, -0.01, 2),
      dry_grass(0.09, -0.03, 1),
      fern(14936, 3),
      fern(801, 2),
      fern(5, 1),

      // Other plants, then what takes the place of the ground node itself:
      // moss on stony permafrost before the snow that may cover it, corals
      // and kelp in the sand of the sea floor.
      {.name = "default:junglegrass",
       .kind = Kind::simple,
       .place_on = {"default:dirt_with_rainforest_litter"},
       .sidelen = 80,
       .fill_ratio = 0.1,
       .biomes = {"rainforest"},
       .y_min = 1,
       .y_max = kTop,
       .decoration = {"default:junglegrass"}},
      {.name = "default:dry_shrub",
       .kind = Kind::simple,
       .place_on = {"default:desert_sand", "default:sand", "default:silver_sand"},
       .sidelen = 16,
       .noise_params = mapgen_noise(0, 0.02, 200, 329, 3, 0.6),
       .biomes = {"desert", "sandstone_desert", "cold_desert"},
       .y_min = 2,
       .y_max = kTop,
       .decoration = {"default:dry_shrub"},
       .param2 = 4},
      {.name = "default:marram_grass",
       .kind = Kind::simple,
       .place_on = {"default:sand"},
       .sidelen = 4,
       .noise_params =
           [] {
             // A lambda called on the spot, because the row's initialiser needs a single
             // expression and mapgen_noise takes no flags.
             NoiseParams np = mapgen_noise(-0.4, 3.0, 16, 513337, 1, 0.5);
             // Takes the noise without its sign before scaling: n = 0.5 and n = -0.5 both give
             // -0.4 + 1.5 = 1.1, where the negative one would otherwise give -1.9. Marram grass is
             // thus missing only near zero noise, where the size of n is below about 0.13, which
             // leaves winding bare strips through the dunes. The |= keeps flags that are already
             // set.
             np.flags |= noise_flags::absvalue;
             return np;
           }(),
       .biomes = {"coniferous_forest_dunes", "grassland_dunes"},
       .y_min = 4,
       .y_max = 6,
       .decoration = {"default:marram_grass_1", "default:marram_grass_2", "default:marram_grass_3"}},
      {.kind = Kind::simple,
       .place_on = {"default:permafrost_with_stones"},
       .sidelen = 4,
       .noise_params = mapgen_noise(-0.8, 2.0, 100, 53995, 3, 1.0),
       .biomes = {"tundra"},
       .y_min = 2,
       .y_max = 50,
       .flags = kForce,
       .place_offset_y = -1,
       .decoration = {"default:permafrost_with_moss"}},
      {.kind = Kind::simple,
       .place_on = {"default:permafrost_with_moss", "default:permafrost_with_stones", "default:stone",
                    "default:gravel"},
       .sidelen = 4,
       .noise_params = mapgen_noise(0, 1.0, 100, 172555, 3, 1.0),
       .biomes = {"tundra", "tundra_beach"},
       .y_min = 1,
       .y_max = 50,
       .decoration = {"default:snow"}},
      {.name = "default:corals",
       .kind = Kind::simple,
       .place_on = {"default:sand"},
       .sidelen = 4,
       .noise_params = mapgen_noise(-4, 4, 50, 7013, 3, 0.7),
       .biomes = {"desert_ocean", "savanna_ocean", "rainforest_ocean"},
       .y_min = -8,
       .y_max = -2,
       .flags = kForce,
       .place_offset_y = -1,
       .decoration = {"default:coral_green", "default:coral_pink", "default:coral_cyan", "default:coral_brown",
                      "default:coral_orange", "default:coral_skeleton"}},
      // The kelp's node parameter is its height in sixteenths: 3 to 6 nodes.
      {.name = "default:kelp",
       .kind = Kind::simple,
       .place_on = {"default:sand"},
       .sidelen = 16,
       .noise_params = mapgen_noise(-0.04, 0.1, 200, 87112, 3, 0.7),
       .biomes = {"taiga_ocean", "snowy_grassland_ocean", "grassland_ocean", "coniferous_forest_ocean",
                  "deciduous_forest_ocean", "sandstone_desert_ocean", "cold_desert_ocean"},
       .y_min = -10,
       .y_max = -5,
       .flags = kForce,
       .place_offset_y = -1,
       .decoration = {"default:sand_with_kelp"},
       .param2 = 48,
       .param2_max = 96},
  };
  // Some limits in these rows follow from the biome table and should move with it. Moss and snow
  // stop at 50, tundra's top of 46 plus its blend of 4, and marram grass stops at 6, the dunes'
  // top of 5 plus a blend of 1. Corals have density -4 + 4 * n and need n above 1, which is
  // possible because three octaves at persistence 0.7 can add up to 1 + 0.7 + 0.49 = 2.19; this
  // keeps reefs rare but dense.
  return rows;
}

// Schematic rows name their file; it lives in the module's schematics folder.
DecorationDef with_schematic_folder(Api& api, DecorationDef def) {
  // The row arrives by value, so the path is put on a copy. The static table keeps its bare names,
  // and registering a second time does not add the folder twice. Simple rows have no schematic and
  // pass through unchanged.
  if (def.kind == Kind::schematic)
    def.schematic_path = api.modules().folder("default") + "/schematics/" + def.schematic_path;
  return def;
}

} // namespace

// Adds the rows as they stand, in table order, without the folder step that register_decorations
// needs.
void register_mgv6_decorations(Api& api) {
  for (const DecorationDef& row : mgv6_decoration_table()) add_decoration(api, row);
}

void register_decorations(Api& api) {
  // Chunk size counts map blocks of 16 nodes, so 5 means 80 nodes along each side. A size of
  // exactly 5 still gets the emergent tree.
  const bool large_chunks = api.mapgen().params().chunksize >= 5;
  for (const DecorationDef& row : decoration_table()) {
    // Compares the text of the names, not pointers. The unnamed moss and snow rows have an empty
    // name, so they do not match and are registered at any chunk size.
    if (row.name == kEmergentJungleTree && !large_chunks) continue;
    // The copy with the full path lives until this call ends, so add_decoration must not hold on
    // to a reference to it.
    add_decoration(api, with_schematic_folder(api, row));
  }
}

} // namespace vk
