/*
 * Registers plain nodes under the prefix t: and fills a map generator registry with entries that
 * refer to those nodes by name. Nodes pass through one helper that turns a few arguments into an
 * item definition, and aliases then tie mapgen_ names to them. The large table comes from loops
 * whose counters pick sizes, heights, hosts and biomes, so each run yields the same entries in the
 * same order. Biomes go in before the ores and decorations that name them, because the registry
 * refuses an entry whose listed biomes are all unknown.
 */
#pragma once
// A small node set and its map generator aliases for generator tests and
// benchmarks, plus a table of biomes, ores and decorations of realistic size.
#include <string>

#include "engine/content/registry.h"
#include "engine/mapgen/mapgen_registry.h"

namespace vk::mapgen_test {

// A node that is not walkable also becomes plantlike, and that includes the liquids added below.
// The groups arrive by value, so they can be moved into the definition without touching the
// caller's copy.
inline void add_node(ItemRegistry& items, const std::string& name, bool walkable = true,
                     LiquidType liquid = LiquidType::none, Groups groups = {}, bool ground_content = true) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.walkable = walkable;
  d.liquidtype = liquid;
  d.groups = std::move(groups);
  d.is_ground_content = ground_content;
  if (!walkable) d.drawtype = DrawType::plantlike;
  items.register_item(std::move(d));
}

inline void add_content(ItemRegistry& items) {
  for (const char* n : {"stone", "dirt", "dirt_with_grass", "sand", "gravel", "desert_stone", "desert_sand",
                        "dirt_with_snow", "snowblock", "ice", "sandstone", "cobble", "mossycobble", "stair_cobble",
                        "sandstonebrick", "stair_sandstone_block", "stair_desert_stone", "tree", "leaves",
                        "jungletree", "jungleleaves", "pine_tree", "pine_needles", "coal", "iron", "gold", "clay",
                        "dirt_with_dry_grass", "permafrost", "moss", "sand_with_kelp"})
    add_node(items, std::string("t:") + n);
  add_node(items, "t:snow");
  add_node(items, "t:water", false, LiquidType::source);
  add_node(items, "t:river_water", false, LiquidType::source);
  add_node(items, "t:lava", false, LiquidType::source);
  for (const char* n : {"apple", "junglegrass", "plant", "plant2", "shrub"}) add_node(items, std::string("t:") + n, false);
  // The group lets a decoration ask for group:flower as its neighbour instead of naming this node.
  add_node(items, "t:flower", false, LiquidType::none, {{"flower", 1}});
  // The one node here that is not ground content; the others keep the default of true.
  add_node(items, "t:chest", true, LiquidType::none, {}, false);
  // Each pair holds an alias suffix and a node suffix. They differ for the three liquids, where
  // for example mapgen_water_source leads to t:water, so one list of names would not do.
  const char* aliases[][2] = {
      {"stone", "stone"}, {"dirt", "dirt"}, {"dirt_with_grass", "dirt_with_grass"}, {"sand", "sand"},
      {"water_source", "water"}, {"river_water_source", "river_water"}, {"lava_source", "lava"},
      {"gravel", "gravel"}, {"desert_stone", "desert_stone"}, {"desert_sand", "desert_sand"},
      {"dirt_with_snow", "dirt_with_snow"}, {"snowblock", "snowblock"}, {"snow", "snow"}, {"ice", "ice"},
      {"sandstone", "sandstone"}, {"tree", "tree"}, {"leaves", "leaves"}, {"apple", "apple"},
      {"jungletree", "jungletree"}, {"jungleleaves", "jungleleaves"}, {"junglegrass", "junglegrass"},
      {"pine_tree", "pine_tree"}, {"pine_needles", "pine_needles"}, {"cobble", "cobble"},
      {"stair_cobble", "stair_cobble"}, {"mossycobble", "mossycobble"},
      {"stair_desert_stone", "stair_desert_stone"}, {"sandstonebrick", "sandstonebrick"},
      {"stair_sandstone_block", "stair_sandstone_block"}};
  for (const auto& a : aliases) items.register_alias(std::string("mapgen_") + a[0], std::string("t:") + a[1]);
}

// Uses one spread for x, y and z and leaves the noise flags at their defaults.
inline NoiseParams noise(double offset, double scale, double spread, int32_t seed, int octaves = 3,
                         double persistence = 0.6) {
  NoiseParams n;
  n.offset = offset, n.scale = scale, n.spread = {spread, spread, spread}, n.seed = seed, n.octaves = octaves;
  n.persistence = persistence;
  return n;
}

// 20 biomes (ten climate points, each with an ocean and a land member), 30
// ores and 60 decorations, in the shape of a full game table.
inline void add_full_tables(MapgenRegistry& reg) {
  struct Climate {
    const char* name;
    double heat, humidity;
    const char* top;
    const char* filler;
    const char* stone;
  } climates[] = {
      {"grassland", 50, 35, "t:dirt_with_grass", "t:dirt", ""},
      {"forest", 60, 68, "t:dirt_with_grass", "t:dirt", ""},
      {"taiga", 25, 70, "t:dirt_with_snow", "t:dirt", ""},
      {"tundra", 0, 40, "t:permafrost", "t:permafrost", ""},
      {"icesheet", 0, 73, "t:snowblock", "t:snowblock", "t:ice"},
      {"desert", 92, 16, "t:desert_sand", "t:desert_sand", "t:desert_stone"},
      {"sandstone_desert", 60, 0, "t:sand", "t:sand", "t:sandstone"},
      {"savanna", 89, 42, "t:dirt_with_dry_grass", "t:dirt", ""},
      {"rainforest", 86, 65, "t:dirt_with_grass", "t:dirt", ""},
      {"cold_desert", 40, 0, "t:sand", "t:sand", ""},
  };
  for (const auto& c : climates) {
    BiomeDef land;
    land.name = c.name;
    land.node_top = c.top, land.depth_top = 1, land.node_filler = c.filler, land.depth_filler = 3;
    land.node_stone = c.stone;
    land.node_riverbed = "t:sand", land.depth_riverbed = 2;
    // Land starts at 4 and the ocean member below ends at 3, so the two share a climate point but
    // no height, and the height alone picks between them.
    land.y_min = 4, land.heat_point = c.heat, land.humidity_point = c.humidity;
    if (std::string(c.name) == "taiga" || std::string(c.name) == "icesheet") land.node_dust = "t:snow";
    reg.register_biome(land);
    // The copy keeps the climate point, filler depth, stone and riverbed of the land biome; what
    // must differ is overwritten below. Dust is cleared because taiga and icesheet would otherwise
    // bring their snow along.
    BiomeDef ocean = land;
    ocean.name = std::string(c.name) + "_ocean";
    ocean.node_top = ocean.node_filler = "t:sand", ocean.node_dust = "";
    ocean.y_min = -112, ocean.y_max = 3, ocean.vertical_blend = 1;
    if (std::string(c.name) == "icesheet") ocean.node_water_top = "t:ice", ocean.depth_water_top = 10;
    reg.register_biome(ocean);
  }
  const char* ores[] = {"t:coal", "t:iron", "t:gold"};
  int ore_index = 0;
  for (int band = 0; band < 3; ++band)
    for (int k = 0; k < 3; ++k) {
      OreDef o;
      o.ore = ores[k];
      o.wherein = {"t:stone"};
      // The scarcity is the cube of an edge that grows with the ore and the band: coal in band 0
      // gets 8 * 8 * 8 = 512, gold in band 2 gets 14 * 14 * 14 = 2744.
      o.clust_scarcity = (8 + 2 * k + band) * (8 + 2 * k + band) * (8 + 2 * k + band);
      o.clust_num_ores = 5 + band * 3;
      o.clust_size = 3;
      // The bands are 1025 to 31000, -255 to 64 and -31000 to -256. They do not overlap, and none
      // of these nine entries covers 65 to 1024.
      o.y_min = band == 0 ? 1025 : band == 1 ? -255 : -31000;
      o.y_max = band == 0 ? 31000 : band == 1 ? 64 : -256;
      reg.register_ore(o);
      ++ore_index;
    }
  // Continues from the 9 entries above up to 27, so k runs from 0 to 17. The two blobs and the
  // stratum below bring the total to 30, so a change to either loop must keep that sum.
  for (int k = 0; ore_index < 27; ++k, ++ore_index) {
    OreDef o;
    o.kind = OreKind::scatter;
    o.ore = ores[k % 3];
    o.wherein = {"t:stone", "t:desert_stone"};
    o.clust_scarcity = 14 * 14 * 14;
    o.clust_num_ores = 4;
    o.clust_size = 3;
    // Each entry gets a slightly narrower range than the one before: k = 0 spans -31000 to 200 and
    // k = 17 spans -29300 to 30.
    o.y_min = -31000 + k * 100, o.y_max = 200 - k * 10;
    reg.register_ore(o);
  }
  for (const char* host : {"t:stone", "t:sand"}) {
    OreDef b;
    b.kind = OreKind::blob;
    b.ore = std::string(host) == "t:sand" ? "t:clay" : "t:gravel";
    b.wherein = {host};
    b.clust_scarcity = 16 * 16 * 16, b.clust_size = 5;
    // With a single octave there is no further octave for the persistence to scale, so 0.0 does no
    // harm.
    b.noise_params = noise(0.5, 0.2, 5, 766, 1, 0.0);
    reg.register_ore(b);
  }
  OreDef st;
  st.kind = OreKind::stratum;
  st.ore = "t:sandstone";
  st.wherein = {"t:desert_stone"};
  // The noise below varies around 24 by about 16, so roughly 8 to 40, which stays inside this
  // height range.
  st.y_min = 6, st.y_max = 42, st.stratum_thickness = 3;
  st.noise_params = noise(24, 16, 128, 90122, 1);
  // Of the biomes above, only the desert pair has desert stone as its stone, and this entry is
  // limited to the land member.
  st.biomes = {"desert"};
  reg.register_ore(st);

  const char* lands[] = {"grassland", "forest", "taiga", "savanna", "rainforest"};
  for (int i = 0; i < 60; ++i) {
    DecorationDef d;
    d.name = "t:deco_" + std::to_string(i);
    d.place_on = {"t:dirt_with_grass", "t:dirt_with_snow", "t:dirt_with_dry_grass", "t:sand"};
    // Every multiple of 6 is also a multiple of 3, so the schematics below all use a side length
    // of 80.
    d.sidelen = i % 3 == 0 ? 80 : 16;
    // Odd entries take their density from noise, each with its own seed; even ones use a fixed
    // ratio between 0.002 and 0.004.
    if (i % 2) d.noise_params = noise(0.0, 0.02, 200, 300 + i);
    else d.fill_ratio = 0.002 + 0.0005 * (i % 5);
    // Takes two neighbours from the list and wraps at its end: i = 4 gives rainforest and
    // grassland.
    d.biomes = {lands[i % 5], std::string(lands[(i + 1) % 5])};
    d.y_min = 1;
    // Makes 10 of the 60 entries schematics (0, 6, up to 54) and leaves 50 simple ones.
    if (i % 6 == 0) {
      d.kind = DecorationKind::schematic;
      Schematic s;
      s.size = {5, 7, 5};
      s.palette = {"air", "t:tree", "t:leaves"};
      // Starts every cell as palette entry 0, air, so the loops need to write only the trunk and
      // the leaves.
      s.cells.assign(5 * 7 * 5, SchematicCell{0, 0, 0, false});
      for (int y = 0; y < 7; ++y)
        for (int z = 0; z < 5; ++z)
          for (int x = 0; x < 5; ++x) {
            // Cells run along x first, then y, then z, so a step in y is 5 cells and a step in z
            // is 5 * 7 = 35. The foot of the trunk at (2, 0, 2) is cell 72.
            auto& cell = s.cells[size_t(z) * 35 + size_t(y) * 5 + size_t(x)];
            // The trunk is tested before the leaves because both claim the middle column at y 3
            // and 4. Above it, at y 5 and 6, that column falls through to leaves.
            if (x == 2 && z == 2 && y < 5) cell = {1, 255, 0, true};
            else if (y >= 3) cell = {2, 200, 0, false};
          }
      d.schematic = std::make_shared<const Schematic>(std::move(s));
      d.flags = deco_flags::place_center_x | deco_flags::place_center_z;
      d.random_rotation = true;
    } else {
      d.decoration = {i % 4 == 0 ? "t:flower" : "t:plant", "t:plant2"};
      // Entries such as i = 5 vary in height from 1 to 3; the rest have a fixed height of 1.
      d.height = 1, d.height_max = i % 5 == 0 ? 3 : 1;
      d.param2 = 0, d.param2_max = i % 7 == 0 ? 3 : 0;
    }
    reg.register_decoration(d);
  }
}

} // namespace vk::mapgen_test
