// The base module's map generator tables as each generator kind gets them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/content/registry.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "mods/default/mapgen.h"
#include "support/test_server.h"

namespace vk {
namespace {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// An earlier module's entries, which the tables' selection must remove.
void register_stray_entries(Api& api) {
  // One entry of each kind goes in, since biomes, ores and decorations sit in separate lists of
  // the registry and a selection that emptied just one or two of them would otherwise pass
  // unnoticed.
  MapgenRegistry& reg = api.mapgen().registry;
  BiomeDef biome;
  biome.name = "stray";
  reg.register_biome(biome);
  OreDef ore;
  ore.ore = "stray:ore";
  ore.wherein = {"default:stone"};
  reg.register_ore(ore);
  DecorationDef deco;
  deco.name = "stray:flower";
  deco.place_on = {"default:dirt"};
  deco.decoration = {"stray:flower"};
  reg.register_decoration(deco);
}

// Starts a server whose registry the tests then read, with a few settings standing in for a
// world's configuration. The lookups hand out references into that registry, so a World has to
// outlive what was taken from it; the tests keep it as a local variable for that reason.
struct World {
  explicit World(SettingList settings) : ts({.settings = std::move(settings), .start = false}) {
    // The server is built with start off so that this list decides what runs. The stray module
    // must come first: its entries have to be in the registry by the time the tables are chosen,
    // or their absence afterwards would prove nothing.
    ts.engine().start({ModuleDef{"stray", register_stray_entries}, ModuleDef{"default", register_mapgen_tables}});
  }
  const MapgenRegistry& reg() { return ts.api().mapgen().registry; }
  // The id doubles as the index into biomes(). A missing name throws with that name in the
  // message, which fails the running test clearly instead of dereferencing an empty optional.
  const BiomeDef& biome(const std::string& name) {
    auto id = reg().biome_id(name);
    if (!id) throw std::runtime_error("no biome " + name);
    return reg().biomes()[*id];
  }
  // Works like biome(), so it reaches named rows only; the two rows with an empty name are tested
  // through their index instead.
  const DecorationDef& decoration(const std::string& name) {
    auto id = reg().decoration_id(name);
    if (!id) throw std::runtime_error("no decoration " + name);
    return reg().decorations()[*id];
  }
  std::vector<std::string> biome_names() {
    std::vector<std::string> out;
    for (const auto& b : reg().biomes()) out.push_back(b.name);
    return out;
  }
  // Lists the node an ore row places, not a name for the row, so an ore with three height bands
  // appears three times. Repeats and positions both count when a test compares the result.
  std::vector<std::string> ore_names() {
    std::vector<std::string> out;
    for (const auto& o : reg().ores()) out.push_back(o.ore);
    return out;
  }
  // Rows without a name appear as empty strings and keep their place, so positions in this list
  // match the indices of decorations().
  std::vector<std::string> decoration_names() {
    std::vector<std::string> out;
    for (const auto& d : reg().decorations()) out.push_back(d.name);
    return out;
  }
  test::TestServer ts;
};

// Compares one set of noise values, with the single spread expected on all three axes. The flags
// of the noise are not compared, so a row that relies on them needs its own check. A mismatch is
// reported at a line in here and does not stop the calling test.
void expect_noise(const NoiseParams& np, double offset, double scale, double spread, int32_t seed, int octaves,
                  double persistence) {
  EXPECT_DOUBLE_EQ(np.offset, offset);
  EXPECT_DOUBLE_EQ(np.scale, scale);
  EXPECT_EQ(np.spread, (Vec3d{spread, spread, spread}));
  EXPECT_EQ(np.seed, seed);
  EXPECT_EQ(np.octaves, octaves);
  EXPECT_DOUBLE_EQ(np.persistence, persistence);
}

// A row of expectations for one combination of settings. The three sizes are exact totals, so
// adding or removing a table row means adjusting every case whose generator kind receives it.
struct KindCase {
  const char* what;
  SettingList settings;
  size_t biomes, ores, decorations;
  int32_t land_top; // y max of "grassland"; 0 when no biome exists
};

TEST(MapgenTables, EachGeneratorKindGetsItsTables) {
  // The numbers depend on each other. Floatlands add three biomes, 32 to 35, and lower the top of
  // the grassland from 31000 to 1023, one below the default shadow limit of 1024. They count only
  // for v7, only in lower case, and not when nofloatlands is also listed, whichever comes first.
  // Chunk size 4 costs one decoration, 39 to 38, while v6 keeps its 8.
  const KindCase cases[] = {
      {"v6", {{"mg_name", "v6"}}, 0, 27, 8, 0},
      {"v6 ignores floatlands", {{"mg_name", "v6"}, {"mgv7_spflags", "floatlands"}}, 0, 27, 8, 0},
      {"v7, flags unset", {{"mg_name", "v7"}}, 32, 33, 39, 31000},
      {"v7 with floatlands", {{"mg_name", "v7"}, {"mgv7_spflags", "mountains, floatlands"}}, 35, 33, 39, 1023},
      {"v7, floatlands then nofloatlands",
       {{"mg_name", "v7"}, {"mgv7_spflags", "floatlands, nofloatlands"}},
       32,
       33,
       39,
       31000},
      {"v7, nofloatlands then floatlands",
       {{"mg_name", "v7"}, {"mgv7_spflags", "nofloatlands,floatlands"}},
       32,
       33,
       39,
       31000},
      {"v7, capital letter", {{"mg_name", "v7"}, {"mgv7_spflags", "Floatlands"}}, 32, 33, 39, 31000},
      {"valleys with floatlands", {{"mg_name", "valleys"}, {"mgv7_spflags", "floatlands"}}, 32, 33, 39, 31000},
      {"kind unset with floatlands", {{"mgv7_spflags", "floatlands"}}, 32, 33, 39, 31000},
      {"chunk size 4", {{"mg_name", "v7"}, {"chunksize", "4"}}, 32, 33, 38, 31000},
      {"chunk size 5", {{"mg_name", "valleys"}, {"chunksize", "5"}}, 32, 33, 39, 31000},
      {"v6, chunk size 4", {{"mg_name", "v6"}, {"chunksize", "4"}}, 0, 27, 8, 0},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh server for each case, so no registry content or setting carries over from the case
    // before.
    World w(c.settings);
    EXPECT_EQ(w.reg().biomes().size(), c.biomes);
    EXPECT_EQ(w.reg().ores().size(), c.ores);
    EXPECT_EQ(w.reg().decorations().size(), c.decorations);
    EXPECT_FALSE(w.reg().biome_id("stray"));
    EXPECT_FALSE(w.reg().decoration_id("stray:flower"));
    // Ores are searched by the node they place, as a row has no name of its own here.
    for (const auto& o : w.reg().ores()) EXPECT_NE(o.ore, "stray:ore");
    // The v6 cases have no biomes at all, and looking up the grassland there would throw.
    if (c.land_top) {
      EXPECT_EQ(w.biome("grassland").y_max, c.land_top);
    }
    // Ties the total to its cause: the emergent jungle tree is the row that chunk size 4 loses.
    // With 38 or 8 decorations it must be absent, with 39 present.
    EXPECT_EQ(w.reg().decoration_id("default:emergent_jungle_tree").has_value(), c.decorations == 39);
    // In the same way, 35 biomes must mean that the floatland ones are there, and 32 or none that
    // they are not.
    EXPECT_EQ(w.reg().biome_id("floatland_grassland").has_value(), c.biomes == 35);
  }
}

// The aliases do not depend on the generator kind, so the same total and the same targets are
// expected for all three, even for v6 with its much shorter tables.
TEST(MapgenTables, AliasesForEveryKind) {
  for (const char* kind : {"v6", "v7", "valleys"}) {
    SCOPED_TRACE(kind);
    World w(SettingList{{"mg_name", kind}});
    const ItemRegistry& items = w.ts.api().items();
    size_t mapgen_aliases = 0;
    // rfind with start position 0 can match only at the beginning, which makes it a prefix test;
    // each match adds 1 to the count. Aliases with other prefixes are left out of the total.
    for (const auto& [from, to] : items.aliases()) mapgen_aliases += from.rfind("mapgen_", 0) == 0;
    EXPECT_EQ(mapgen_aliases, 29u);
    const std::pair<const char*, const char*> read_elsewhere[] = {
        {"mapgen_stone", "default:stone"},           {"mapgen_dirt", "default:dirt"},
        {"mapgen_cobble", "default:cobble"},         {"mapgen_mossycobble", "default:mossycobble"},
        {"mapgen_sandstonebrick", "default:sandstonebrick"}, {"mapgen_desert_stone", "default:desert_stone"},
        {"mapgen_stair_cobble", "stairs:stair_cobble"},     {"mapgen_pine_needles", "default:pine_needles"},
        {"mapgen_stair_sandstone_block", "stairs:stair_sandstone_block"},
    };
    // at() throws for an alias that does not exist, so a missing one fails the test rather than
    // comparing as an empty name.
    for (const auto& [alias, node] : read_elsewhere) EXPECT_EQ(items.aliases().at(alias), node) << alias;
  }
}

// The exact order matters to the checks by index further down. Four blob rows come first, then
// seven ores with three rows each from index 4 to 24, then two rows of default:mese: 4 + 21 + 2 =
// 27.
TEST(MapgenTables, Mgv6OresInOrder) {
  World w(SettingList{{"mg_name", "v6"}});
  const std::vector<std::string> order{
      "default:clay",           "default:sand",           "default:dirt",           "default:gravel",
      "default:stone_with_coal", "default:stone_with_coal", "default:stone_with_coal", "default:stone_with_iron",
      "default:stone_with_iron", "default:stone_with_iron", "default:stone_with_copper", "default:stone_with_copper",
      "default:stone_with_copper", "default:stone_with_tin", "default:stone_with_tin", "default:stone_with_tin",
      "default:stone_with_gold", "default:stone_with_gold", "default:stone_with_gold", "default:stone_with_mese",
      "default:stone_with_mese", "default:stone_with_mese", "default:stone_with_diamond",
      "default:stone_with_diamond", "default:stone_with_diamond", "default:mese", "default:mese"};
  EXPECT_EQ(w.ore_names(), order);
  const auto& ores = w.reg().ores();
  // This kind registers no biomes, so a row limited to some would have nothing to refer to.
  for (const OreDef& o : ores) EXPECT_TRUE(o.biomes.empty()) << o.ore;

  const OreDef& clay = ores[0];
  EXPECT_EQ(clay.kind, OreKind::blob);
  EXPECT_EQ(clay.wherein, std::vector<std::string>{"default:sand"});
  EXPECT_EQ(clay.clust_scarcity, 16 * 16 * 16);
  EXPECT_EQ(clay.clust_size, 5);
  EXPECT_EQ(clay.y_min, -15);
  EXPECT_EQ(clay.y_max, 0);
  // Stops the test here if the noise is missing, because the next check dereferences it.
  ASSERT_TRUE(clay.noise_params);
  expect_noise(*clay.noise_params, 0.5, 0.2, 5, -316, 1, 0.0);
  EXPECT_DOUBLE_EQ(clay.noise_threshold, 0.0);

  const OreDef& sand = ores[1];
  EXPECT_EQ(sand.wherein, (std::vector<std::string>{"default:stone", "default:desert_stone"}));
  EXPECT_EQ(sand.y_min, -31);
  ASSERT_TRUE(sand.noise_params);
  EXPECT_EQ(sand.noise_params->seed, 2316);

  // Index 6 is the third coal row, the one that reaches down to the bottom of the world; the rows
  // at 4 and 5 come before it.
  const OreDef& big_coal = ores[6];
  EXPECT_EQ(big_coal.kind, OreKind::scatter);
  EXPECT_EQ(big_coal.wherein, std::vector<std::string>{"default:stone"});
  EXPECT_EQ(big_coal.clust_scarcity, 24 * 24 * 24);
  EXPECT_EQ(big_coal.clust_num_ores, 27);
  EXPECT_EQ(big_coal.clust_size, 6);
  EXPECT_EQ(big_coal.y_min, -31000);
  EXPECT_EQ(big_coal.y_max, 0);

  const OreDef& deep_mese = ores[26];
  EXPECT_EQ(deep_mese.clust_scarcity, 36 * 36 * 36);
  EXPECT_EQ(deep_mese.clust_num_ores, 3);
  EXPECT_EQ(deep_mese.clust_size, 2);
  EXPECT_EQ(deep_mese.y_max, -1024);
  // These are the first rows of each ore, three apart from index 4 on, and they share the same
  // lower edge high above the ground. The last of them, 25, is the first of the two default:mese
  // rows.
  for (size_t i : {4u, 7u, 10u, 13u, 16u, 19u, 22u, 25u}) EXPECT_EQ(ores[i].y_min, 1025) << ores[i].ore;
}

// Floatlands are switched on so that the biome lists appear at full length. The rows fall into
// nine single ones, for strata and blobs, and eight ores with three height bands each: 9 + 24 =
// 33.
TEST(MapgenTables, OresOfOtherKindsInOrder) {
  World w(SettingList{{"mg_name", "v7"}, {"mgv7_spflags", "floatlands"}});
  const auto& ores = w.reg().ores();
  // Fatal, because the indices used below run up to 32.
  ASSERT_EQ(ores.size(), 33u);
  const std::vector<std::string> head{"default:silver_sandstone", "default:silver_sandstone",
                                      "default:desert_sandstone", "default:desert_sandstone",
                                      "default:sandstone",        "default:clay",
                                      "default:silver_sand",      "default:dirt",
                                      "default:gravel",           "default:stone_with_coal"};
  const std::vector<std::string> names = w.ore_names();
  // Ten names cover the nine single rows and the first coal row, so this also fixes where the
  // bands begin.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10), head);
  const std::vector<std::string> band_firsts{"default:stone_with_coal", "default:stone_with_tin",
                                             "default:stone_with_copper", "default:stone_with_iron",
                                             "default:stone_with_gold", "default:stone_with_mese",
                                             "default:stone_with_diamond", "default:mese"};
  for (size_t band = 0; band < band_firsts.size(); ++band)
    for (size_t k = 0; k < 3; ++k) {
      // Maps ore and band to a row: the first coal row is 9, and the last default:mese row is 9 +
      // 7 * 3 + 2 = 32.
      const OreDef& o = ores[9 + band * 3 + k];
      EXPECT_EQ(o.ore, band_firsts[band]);
      EXPECT_EQ(o.kind, OreKind::scatter);
      // The first band must start at 1025 and the third must reach -31000. The middle one is given
      // its own value, so nothing is demanded of it here; for coal it is checked separately below.
      const int32_t band_bottom = k == 0 ? 1025 : k == 2 ? -31000 : o.y_min;
      EXPECT_EQ(o.y_min, band_bottom) << o.ore;
    }

  const OreDef& layer = ores[0];
  EXPECT_EQ(layer.kind, OreKind::stratum);
  EXPECT_EQ(layer.wherein, std::vector<std::string>{"default:stone"});
  EXPECT_EQ(layer.clust_scarcity, 1);
  // The band fits the noise checked further down. The offset 28 less the scale 16 and half the
  // thickness of 4 gives 10, and 28 + 16 + 2 gives 46. Changing the noise or the thickness alone
  // would leave the two out of step.
  EXPECT_EQ(layer.y_min, 10);
  EXPECT_EQ(layer.y_max, 46);
  EXPECT_EQ(layer.stratum_thickness, 4);
  EXPECT_EQ(layer.biomes, std::vector<std::string>{"cold_desert"});
  ASSERT_TRUE(layer.noise_params);
  EXPECT_DOUBLE_EQ(layer.noise_params->offset, 28);
  EXPECT_DOUBLE_EQ(layer.noise_params->scale, 16);
  EXPECT_EQ(layer.noise_params->spread, (Vec3d{128, 128, 128}));
  EXPECT_EQ(layer.noise_params->seed, 90122);
  EXPECT_EQ(layer.noise_params->octaves, 1);
  const OreDef& sandstone = ores[4];
  EXPECT_EQ(sandstone.wherein, std::vector<std::string>{"default:desert_stone"});
  EXPECT_EQ(sandstone.biomes, std::vector<std::string>{"desert"});
  EXPECT_DOUBLE_EQ(sandstone.noise_params->offset, 21);
  EXPECT_EQ(sandstone.stratum_thickness, 2);

  EXPECT_TRUE(ores[5].biomes.empty()) << "clay applies everywhere";
  // With floatlands there are 35 biomes, and the eight names refused below leave 27. A new biome
  // therefore changes this number unless it is also kept out of the list.
  EXPECT_EQ(ores[6].biomes.size(), 27u);
  EXPECT_EQ(ores[6].biomes.back(), "floatland_coniferous_forest");
  EXPECT_EQ(ores[7].biomes.size(), 11u);
  EXPECT_EQ(ores[8].biomes, ores[6].biomes);
  for (const auto& b : ores[6].biomes)
    for (const char* hot : {"icesheet", "tundra_highland", "desert", "desert_ocean", "sandstone_desert",
                            "sandstone_desert_ocean", "floatland_grassland", "floatland_ocean"})
      EXPECT_NE(b, hot);

  // The middle coal band ends at -127 and the deep one starts at -128, so the two meet without a
  // gap or an overlap.
  EXPECT_EQ(ores[10].y_min, -127);
  EXPECT_EQ(ores[10].y_max, 64);
  EXPECT_EQ(ores[11].y_max, -128);
  EXPECT_EQ(ores[11].clust_scarcity, 12 * 12 * 12);
  EXPECT_EQ(ores[11].clust_num_ores, 30);
  EXPECT_EQ(ores[11].clust_size, 5);
  const OreDef& deepest = ores[32];
  EXPECT_EQ(deepest.ore, "default:mese");
  EXPECT_EQ(deepest.clust_scarcity, 28 * 28 * 28);
  EXPECT_EQ(deepest.clust_num_ores, 5);
  EXPECT_EQ(deepest.clust_size, 3);
  EXPECT_EQ(deepest.y_max, -4096);
}

// Lists naming floatland biomes keep the biomes this world has, silently.
TEST(MapgenTables, BiomeListsKeepOnlyRegisteredBiomes) {
  // Valleys never gets the floatland biomes, while the rows are written with them in mind.
  World w(SettingList{{"mg_name", "valleys"}});
  const auto& ores = w.reg().ores();
  // One fewer than with floatlands in both lists, 27 to 26 and 11 to 10: just the floatland name
  // is dropped, and the rest of the list stays usable.
  EXPECT_EQ(ores[6].biomes.size(), 26u);
  EXPECT_EQ(ores[7].biomes.size(), 10u);
  EXPECT_EQ(w.decoration("default:pine_tree").biomes, (std::vector<std::string>{"taiga", "coniferous_forest"}));
  // With floatlands the grass rows also name floatland_grassland at the end. The remaining names
  // keep their order.
  EXPECT_EQ(w.decoration("default:grass_3").biomes, (std::vector<std::string>{"grassland", "deciduous_forest"}));
  EXPECT_EQ(w.decoration("default:fern_1").biomes, std::vector<std::string>{"coniferous_forest"});
  // The stand-in world registers no nodes, so only warnings about biome names count here.
  for (const auto& [level, text] : w.ts.log.lines)
    if (level == LogLevel::warning && text.find("unknown biome") != std::string::npos) ADD_FAILURE() << text;
}

TEST(MapgenTables, BiomesInOrder) {
  World w(SettingList{{"mg_name", "v7"}});
  const std::vector<std::string> order{
      "icesheet",          "icesheet_ocean",        "tundra_highland",  "tundra",
      "tundra_beach",      "tundra_ocean",          "taiga",            "taiga_ocean",
      "snowy_grassland",   "snowy_grassland_ocean", "grassland",        "grassland_dunes",
      "grassland_ocean",   "coniferous_forest",     "coniferous_forest_dunes", "coniferous_forest_ocean",
      "deciduous_forest",  "deciduous_forest_shore", "deciduous_forest_ocean", "desert",
      "desert_ocean",      "sandstone_desert",      "sandstone_desert_ocean", "cold_desert",
      "cold_desert_ocean", "savanna",               "savanna_shore",    "savanna_ocean",
      "rainforest",        "rainforest_swamp",      "rainforest_ocean", "underground"};
  // Compares the whole list, so a biome that is added, dropped or moved shows up here. The
  // floatland biomes are expected after these 32, from index 32 on.
  EXPECT_EQ(w.biome_names(), order);

  const BiomeDef& ice = w.biome("icesheet");
  EXPECT_EQ(ice.node_dust, "default:snowblock");
  EXPECT_EQ(ice.node_top, "default:snowblock");
  EXPECT_EQ(ice.depth_top, 1);
  EXPECT_EQ(ice.node_filler, "default:snowblock");
  EXPECT_EQ(ice.depth_filler, 3);
  EXPECT_EQ(ice.node_stone, "default:cave_ice");
  EXPECT_EQ(ice.node_water_top, "default:ice");
  EXPECT_EQ(ice.depth_water_top, 10);
  EXPECT_EQ(ice.node_river_water, "default:ice");
  EXPECT_EQ(ice.node_riverbed, "default:gravel");
  EXPECT_EQ(ice.depth_riverbed, 2);
  // The ice sheet begins at -8 and its ocean ends at -9, so together they cover the column without
  // sharing a height.
  EXPECT_EQ(ice.y_min, -8);
  EXPECT_EQ(ice.y_max, 31000);
  EXPECT_DOUBLE_EQ(ice.heat_point, 0);
  EXPECT_DOUBLE_EQ(ice.humidity_point, 73);

  const BiomeDef& ice_ocean = w.biome("icesheet_ocean");
  EXPECT_EQ(ice_ocean.node_water_top, "default:ice");
  // Fields that a row leaves out read as empty strings, here the river nodes, which the land biome
  // above does set.
  EXPECT_EQ(ice_ocean.node_river_water, "");
  EXPECT_EQ(ice_ocean.node_riverbed, "");
  EXPECT_EQ(ice_ocean.y_max, -9);

  const BiomeDef& highland = w.biome("tundra_highland");
  EXPECT_EQ(highland.node_dust, "default:snow");
  EXPECT_EQ(highland.node_top, "");
  EXPECT_EQ(highland.node_filler, "");
  // The highland starts at 47, right above the tundra's top of 46. Moving one edge without the
  // other would open a gap or make them overlap.
  EXPECT_EQ(highland.y_min, 47);
  EXPECT_EQ(highland.y_max, 31000);

  const BiomeDef& tundra = w.biome("tundra");
  EXPECT_EQ(tundra.node_top, "default:permafrost_with_stones");
  EXPECT_EQ(tundra.node_filler, "default:permafrost");
  EXPECT_EQ(tundra.depth_filler, 1);
  EXPECT_EQ(tundra.vertical_blend, 4);
  EXPECT_EQ(tundra.y_max, 46);

  const BiomeDef& desert_ocean = w.biome("desert_ocean");
  EXPECT_EQ(desert_ocean.node_stone, "default:desert_stone");
  EXPECT_EQ(desert_ocean.vertical_blend, 1);
  EXPECT_DOUBLE_EQ(desert_ocean.heat_point, 92);
  EXPECT_DOUBLE_EQ(desert_ocean.humidity_point, 16);

  const BiomeDef& under = w.biome("underground");
  EXPECT_EQ(under.node_top, "");
  EXPECT_EQ(under.node_stone, "");
  EXPECT_EQ(under.y_min, -31000);
  // One below the lowest ocean height of -112, which closes the column down to the bottom of the
  // world.
  EXPECT_EQ(under.y_max, -113);

  // The ocean members begin at -112, right above the underground.
  size_t oceans = 0;
  for (const auto& b : w.reg().biomes())
    if (b.name.ends_with("_ocean")) {
      EXPECT_EQ(b.y_min, -112) << b.name;
      ++oceans;
    }
  // The total shows that the loop really met the ocean biomes; if the suffix stopped matching, the
  // check inside would pass without testing anything.
  EXPECT_EQ(oceans, 12u);
}

// Both heights differ from the defaults, 1280 and 1024, so fixed numbers in the tables would be
// noticed. The edges follow from them: 2000 + 2 is the lowest floatland ground, 2000 + 1 the top
// of its ocean, 1500 the bottom of that ocean, and 1499 the top of the land below.
TEST(MapgenTables, FloatlandBiomesFollowLevelAndShadowLimit) {
  World w(SettingList{{"mg_name", "v7"}, {"mgv7_spflags", "floatlands"}, {"mgv7_floatland_level", "2000"},
           {"mgv7_shadow_limit", "1500"}});
  ASSERT_EQ(w.reg().biomes().size(), 35u);
  EXPECT_EQ(w.reg().biomes()[32].name, "floatland_grassland");
  EXPECT_EQ(w.reg().biomes()[33].name, "floatland_coniferous_forest");
  EXPECT_EQ(w.reg().biomes()[34].name, "floatland_ocean");
  const BiomeDef& grass = w.biome("floatland_grassland");
  EXPECT_EQ(grass.node_top, "default:dirt_with_grass");
  EXPECT_EQ(grass.depth_filler, 1);
  EXPECT_EQ(grass.y_min, 2002);
  EXPECT_EQ(grass.y_max, 31000);
  EXPECT_DOUBLE_EQ(grass.humidity_point, 25);
  const BiomeDef& forest = w.biome("floatland_coniferous_forest");
  EXPECT_EQ(forest.node_top, "default:dirt_with_coniferous_litter");
  EXPECT_EQ(forest.depth_filler, 3);
  EXPECT_DOUBLE_EQ(forest.humidity_point, 75);
  const BiomeDef& ocean = w.biome("floatland_ocean");
  EXPECT_EQ(ocean.node_top, "default:sand");
  EXPECT_EQ(ocean.y_min, 1500);
  EXPECT_EQ(ocean.y_max, 2001);
  EXPECT_EQ(ocean.node_dust, "");
  EXPECT_EQ(ocean.node_riverbed, "");
  // The 12 land biomes end right under the shadow limit; the rest keep theirs.
  size_t land = 0;
  // A comparison adds 1 when true. Biomes with a lower top of their own, such as the tundra at 46,
  // must not be raised to the limit, and the floatland grassland keeps 31000, so neither is
  // counted.
  for (const auto& b : w.reg().biomes()) land += b.y_max == 1499;
  EXPECT_EQ(land, 12u);
  EXPECT_EQ(w.biome("tundra").y_max, 46);
  // The module also publishes the two heights as a table of its own, apart from the biomes. The
  // lookup yields a pointer that may be null, hence the fatal check before it is used.
  auto* heights = w.ts.api().modules().table<MapgenHeights>(kMapgenHeightsTable);
  ASSERT_TRUE(heights);
  EXPECT_EQ(heights->mgv7_floatland_level, 2000);
  EXPECT_EQ(heights->mgv7_shadow_limit, 1500);
}

// A low shadow limit leaves the tundra highland an empty range, as computed.
TEST(MapgenTables, LowShadowLimitGivesEmptyRanges) {
  World w(SettingList{{"mg_name", "v7"}, {"mgv7_spflags", "floatlands"}, {"mgv7_floatland_level", "30"},
           {"mgv7_shadow_limit", "40"}});
  EXPECT_EQ(w.reg().biomes().size(), 35u);
  const BiomeDef& highland = w.biome("tundra_highland");
  EXPECT_EQ(highland.y_min, 47);
  // The limit of 40 caps the top at 39 while the bottom stays at 47. The range is left inverted
  // rather than corrected or dropped, so the biome still counts among the 35.
  EXPECT_EQ(highland.y_max, 39);
  // Here the bottom is the shadow limit, 40, and the top is the level plus one, 31.
  EXPECT_GT(w.biome("floatland_ocean").y_min, w.biome("floatland_ocean").y_max);
  // An empty range holds no height: no place is ever given to those biomes.
  Mapgen& mapgen = w.ts.api().mapgen();
  // Samples 41 by 41 columns. The heights sit on the edges in question: 31 and 40 are the inverted
  // ends of the floatland ocean, 47 is the bottom of the highland, and 60 lies above all the land.
  for (int32_t z = -2000; z <= 2000; z += 100)
    for (int32_t x = -2000; x <= 2000; x += 100)
      for (int32_t y : {31, 40, 47, 60}) {
        auto b = mapgen.biome_at({x, y, z});
        // Every sampled place must still get some biome, even with two ranges empty. The check is
        // fatal because the value is dereferenced next.
        ASSERT_TRUE(b);
        EXPECT_NE(mapgen.biome_name(*b), "tundra_highland");
        EXPECT_NE(mapgen.biome_name(*b), "floatland_ocean");
        // Land biomes end at 39 (the tundra keeps its own 46, blended upwards).
        if (y == 31 || y == 60) {
          // Floatland ground starts at 30 + 2 = 32, so 31 must still be land and 60 must be
          // floatland. At 40 and 47 the tundra can also apply, so those heights are not judged.
          EXPECT_EQ(y == 60, mapgen.biome_name(*b).starts_with("floatland_")) << y;
        }
      }
}

// The heights are published even where no floatland biome is registered: v6 passes on the
// configured numbers, and valleys without settings passes on the defaults.
TEST(MapgenTables, HeightsAreKeptForEveryKind) {
  World w(SettingList{{"mg_name", "v6"}, {"mgv7_floatland_level", "900"}, {"mgv7_shadow_limit", "800"}});
  auto* heights = w.ts.api().modules().table<MapgenHeights>(kMapgenHeightsTable);
  ASSERT_TRUE(heights);
  EXPECT_EQ(heights->mgv7_floatland_level, 900);
  EXPECT_EQ(heights->mgv7_shadow_limit, 800);
  World unset(SettingList{{"mg_name", "valleys"}});
  // The pointer now leads into the second world's table; both worlds are alive until the test
  // ends.
  heights = unset.ts.api().modules().table<MapgenHeights>(kMapgenHeightsTable);
  ASSERT_TRUE(heights);
  EXPECT_EQ(heights->mgv7_floatland_level, 1280);
  EXPECT_EQ(heights->mgv7_shadow_limit, 1024);
}

TEST(MapgenTables, MalformedSettingsFallBackWithAWarning) {
  World chunk(SettingList{{"mg_name", "v7"}, {"chunksize", "large"}});
  // Had the unreadable size been taken as a small number, the emergent tree would be missing and
  // the total would be 38.
  EXPECT_EQ(chunk.reg().decorations().size(), 39u) << "the default chunk size 5 keeps the emergent tree";
  EXPECT_TRUE(chunk.ts.log.contains("chunksize"));

  // One value has no number at all and the other has text after a number. Both must be refused as
  // a whole: reading 1e3 as 1000 would put the grassland's top at 999 instead of 1023.
  World limits(SettingList{{"mg_name", "v7"}, {"mgv7_spflags", "floatlands"}, {"mgv7_floatland_level", "high"},
                {"mgv7_shadow_limit", "1e3x"}});
  EXPECT_EQ(limits.biome("grassland").y_max, 1023);
  // The default level 1280 plus 2.
  EXPECT_EQ(limits.biome("floatland_grassland").y_min, 1282);
  EXPECT_TRUE(limits.ts.log.contains("mgv7_floatland_level"));
  EXPECT_TRUE(limits.ts.log.contains("mgv7_shadow_limit"));
}

// Here the papyrus and cactus are simple columns of nodes, and each row places the node it is
// named after. The other kinds use a different papyrus row, built from a schematic.
TEST(MapgenTables, Mgv6DecorationsInOrder) {
  World w(SettingList{{"mg_name", "v6"}});
  const std::vector<std::string> order{"default:papyrus", "default:cactus",  "default:grass_1",
                                       "default:grass_2", "default:grass_3", "default:grass_4",
                                       "default:grass_5", "default:dry_shrub"};
  EXPECT_EQ(w.decoration_names(), order);
  for (const auto& d : w.reg().decorations()) {
    EXPECT_EQ(d.kind, DecorationKind::simple) << d.name;
    EXPECT_EQ(d.sidelen, 16) << d.name;
    EXPECT_TRUE(d.biomes.empty()) << d.name;
    EXPECT_EQ(d.decoration, std::vector<std::string>{d.name});
  }
  const DecorationDef& papyrus = w.decoration("default:papyrus");
  EXPECT_EQ(papyrus.place_on, std::vector<std::string>{"default:dirt_with_grass"});
  ASSERT_TRUE(papyrus.noise_params);
  expect_noise(*papyrus.noise_params, -0.3, 0.7, 100, 354, 3, 0.7);
  // Bottom and top are equal, so the papyrus has a single height to grow at, and it also asks for
  // one water source beside it.
  EXPECT_EQ(papyrus.y_min, 1);
  EXPECT_EQ(papyrus.y_max, 1);
  EXPECT_EQ(papyrus.height, 2);
  EXPECT_EQ(papyrus.height_max, 4);
  EXPECT_EQ(papyrus.spawn_by, std::vector<std::string>{"default:water_source"});
  EXPECT_EQ(papyrus.num_spawn_by, 1);
  const DecorationDef& grass = w.decoration("default:grass_4");
  expect_noise(*grass.noise_params, 0, 0.007, 100, 329, 3, 0.6);
  EXPECT_EQ(grass.y_max, 30);
  EXPECT_EQ(grass.num_spawn_by, -1);
  const DecorationDef& shrub = w.decoration("default:dry_shrub");
  EXPECT_EQ(shrub.place_on, (std::vector<std::string>{"default:desert_sand", "default:dirt_with_snow"}));
  EXPECT_EQ(shrub.param2, 4);
  expect_noise(*shrub.noise_params, 0, 0.035, 100, 329, 3, 0.6);
}

// Floatlands are on, so biome lists are complete. The checks below go by index, which ties them to
// the order compared first.
TEST(MapgenTables, DecorationsInOrder) {
  World w(SettingList{{"mg_name", "v7"}, {"mgv7_spflags", "floatlands"}});
  const std::vector<std::string> order{
      "default:apple_tree",     "default:apple_log",      "default:emergent_jungle_tree",
      "default:jungle_tree",    "default:jungle_log",     "default:pine_tree",
      "default:small_pine_tree", "default:pine_log",       "default:acacia_tree",
      "default:acacia_log",     "default:aspen_tree",     "default:aspen_log",
      "default:large_cactus",   "default:cactus",         "default:papyrus",
      "default:bush",           "default:blueberry_bush", "default:acacia_bush",
      "default:pine_bush",      "default:grass_5",        "default:grass_4",
      "default:grass_3",        "default:grass_2",        "default:grass_1",
      "default:dry_grass_5",    "default:dry_grass_4",    "default:dry_grass_3",
      "default:dry_grass_2",    "default:dry_grass_1",    "default:fern_3",
      "default:fern_2",         "default:fern_1",         "default:junglegrass",
      "default:dry_shrub",      "default:marram_grass",   "",
      "",                       "default:corals",         "default:kelp"};
  // The two empty names stand at 35 and 36, the moss and the snow, which is why those rows cannot
  // be fetched by name.
  EXPECT_EQ(w.decoration_names(), order);
  const auto& decos = w.reg().decorations();
  ASSERT_EQ(decos.size(), 39u);
  const uint32_t centre_xz = deco_flags::place_center_x | deco_flags::place_center_z;

  const DecorationDef& apple_log = decos[1];
  EXPECT_EQ(apple_log.kind, DecorationKind::schematic);
  ASSERT_TRUE(apple_log.noise_params);
  expect_noise(*apple_log.noise_params, 0.0012, 0.0007, 250, 2, 3, 0.66);
  EXPECT_EQ(apple_log.place_offset_y, 1);
  // The log is centred along x alone, unlike the emergent tree below, which is centred along both
  // axes.
  EXPECT_EQ(apple_log.flags, deco_flags::place_center_x);
  EXPECT_TRUE(apple_log.random_rotation);
  EXPECT_EQ(apple_log.spawn_by, std::vector<std::string>{"default:dirt_with_grass"});
  EXPECT_EQ(apple_log.num_spawn_by, 8);
  // Only the end of the path is compared, since the folder in front of it depends on where the
  // source tree lies.
  EXPECT_TRUE(apple_log.schematic_path.ends_with("/default/schematics/apple_log.mts")) << apple_log.schematic_path;

  const DecorationDef& emergent = decos[2];
  EXPECT_EQ(emergent.sidelen, 80);
  EXPECT_EQ(emergent.y_max, 32);
  EXPECT_EQ(emergent.place_offset_y, -4);
  EXPECT_EQ(emergent.flags, centre_xz);
  expect_noise(*emergent.noise_params, 0.0, 0.0025, 250, 2685, 3, 0.7);

  const DecorationDef& jungle = decos[3];
  // A row takes its density either from noise or from a fixed ratio; this one has no noise, so the
  // ratio of 0.1 is what counts.
  EXPECT_FALSE(jungle.noise_params);
  EXPECT_DOUBLE_EQ(jungle.fill_ratio, 0.1);
  EXPECT_EQ(jungle.y_min, -1);
  EXPECT_EQ(jungle.place_on,
            (std::vector<std::string>{"default:dirt_with_rainforest_litter", "default:dirt"}));

  const DecorationDef& small_pine = decos[6];
  EXPECT_FALSE(small_pine.random_rotation);
  EXPECT_EQ(small_pine.rotation, 0);
  // The negative scale turns the noise round: the density of the small pines falls where the noise
  // rises.
  EXPECT_DOUBLE_EQ(small_pine.noise_params->scale, -0.048);
  EXPECT_EQ(small_pine.biomes.size(), 3u);
  EXPECT_EQ(decos[7].spawn_by,
            (std::vector<std::string>{"default:dirt_with_snow", "default:dirt_with_coniferous_litter"}));

  const DecorationDef& cactus = decos[13];
  EXPECT_EQ(cactus.kind, DecorationKind::simple);
  EXPECT_EQ(cactus.height, 2);
  EXPECT_EQ(cactus.height_max, 5);
  expect_noise(*cactus.noise_params, -0.0003, 0.0009, 200, 230, 3, 0.6);
  // The large cactus uses the same seed as the small one.
  EXPECT_EQ(decos[12].noise_params->seed, 230);

  const DecorationDef& papyrus = decos[14];
  EXPECT_EQ(papyrus.kind, DecorationKind::schematic);
  EXPECT_EQ(papyrus.flags, 0u);
  // No flags and no random turning, so the schematic is neither centred nor rotated when it is
  // placed.
  EXPECT_FALSE(papyrus.random_rotation);
  EXPECT_EQ(papyrus.y_min, 0);
  EXPECT_EQ(papyrus.y_max, 0);
  EXPECT_EQ(papyrus.biomes, std::vector<std::string>{"savanna_shore"});

  EXPECT_EQ(decos[16].place_offset_y, 1) << "blueberry bush";
  EXPECT_EQ(decos[18].y_min, 4) << "pine bush";

  const DecorationDef& grass5 = decos[19];
  EXPECT_EQ(grass5.decoration, std::vector<std::string>{"default:grass_5"});
  expect_noise(*grass5.noise_params, -0.03, 0.09, 200, 329, 3, 0.6);
  EXPECT_EQ(grass5.biomes, (std::vector<std::string>{"grassland", "deciduous_forest", "floatland_grassland"}));
  // Offset and scale differ from one grass length to the next but add up to the same 0.06, as with
  // -0.03 + 0.09 for the longest. The tolerance allows for rounding in the sum.
  for (size_t i = 19; i < 24; ++i)
    EXPECT_NEAR(decos[i].noise_params->offset + decos[i].noise_params->scale, 0.06, 1e-12) << decos[i].name;
  const DecorationDef& dry1 = decos[28];
  // The mirror image of grass_5: offset and scale are swapped, so the shortest dry grass thins out
  // where the noise is high, and the sum is again 0.06.
  expect_noise(*dry1.noise_params, 0.09, -0.03, 200, 329, 3, 0.6);
  EXPECT_EQ(dry1.place_on, std::vector<std::string>{"default:dirt_with_dry_grass"});
  EXPECT_EQ(dry1.biomes, std::vector<std::string>{"savanna"});
  const DecorationDef& fern3 = decos[29];
  expect_noise(*fern3.noise_params, 0, 0.2, 100, 14936, 3, 0.7);
  EXPECT_EQ(fern3.y_min, 6);

  const DecorationDef& marram = decos[34];
  EXPECT_EQ(marram.sidelen, 4);
  EXPECT_EQ(marram.decoration.size(), 3u);
  // Checked by hand because expect_noise does not look at flags.
  EXPECT_TRUE(marram.noise_params->flags & noise_flags::absvalue);
  expect_noise(*marram.noise_params, -0.4, 3.0, 16, 513337, 1, 0.5);
  EXPECT_EQ(marram.y_max, 6);

  const DecorationDef& moss = decos[35];
  EXPECT_EQ(moss.decoration, std::vector<std::string>{"default:permafrost_with_moss"});
  // The offset of -1 puts the moss in the place of the ground node rather than on top of it, and
  // forced placement lets it replace what is there. Kelp below uses the same pair.
  EXPECT_EQ(moss.place_offset_y, -1);
  EXPECT_EQ(moss.flags, deco_flags::force_placement);
  const DecorationDef& snow = decos[36];
  EXPECT_EQ(snow.decoration, std::vector<std::string>{"default:snow"});
  // The snow row must come after the moss row, because the ground it finds first in its list
  // exists only once the moss has been placed.
  EXPECT_EQ(snow.place_on.front(), "default:permafrost_with_moss") << "snow covers the moss made before it";
  EXPECT_EQ(snow.flags, 0u);

  const DecorationDef& corals = decos[37];
  EXPECT_EQ(corals.decoration.size(), 6u);
  EXPECT_EQ(corals.y_min, -8);
  EXPECT_EQ(corals.y_max, -2);
  const DecorationDef& kelp = decos[38];
  EXPECT_EQ(kelp.decoration, std::vector<std::string>{"default:sand_with_kelp"});
  // Two ends of a range, so param2 varies between 48 and 96 from one kelp node to another.
  EXPECT_EQ(kelp.param2, 48);
  EXPECT_EQ(kelp.param2_max, 96);
  EXPECT_EQ(kelp.place_offset_y, -1);
  EXPECT_EQ(kelp.flags, deco_flags::force_placement);
  EXPECT_EQ(kelp.biomes.size(), 7u);
  expect_noise(*kelp.noise_params, -0.04, 0.1, 200, 87112, 3, 0.7);
}

} // namespace
} // namespace vk
