/*
 * Covers the path of a definition from registration to use. Registering checks an entry's shape
 * and its biome names at once, while node names wait until resolve, which drops what it cannot
 * find and logs a warning. Ids are positions in the order of registration. The selection tests
 * skip the registry and give BiomeSelector a plain list, where the height first rules biomes out
 * and the nearest climate point then decides.
 */
#include <gtest/gtest.h>

#include "engine/mapgen/biome_selector.h"
#include "mapgen_fixture.h"

namespace vk::mapgen_test {
namespace {

// Without limits the biome holds every height from -31000 to 31000.
BiomeDef biome(const std::string& name, double heat, double humidity, int32_t ymin = -31000, int32_t ymax = 31000) {
  BiomeDef b;
  b.name = name, b.heat_point = heat, b.humidity_point = humidity, b.y_min = ymin, b.y_max = ymax;
  return b;
}

TEST(MapgenRegistry, UnknownBiomesAreLeftOutAndAllUnknownSkipsTheEntry) {
  MapgenWorld w;
  auto& reg = w.mapgen->registry;
  ASSERT_TRUE(reg.register_biome(biome("grassland", 50, 35)));
  OreDef o;
  // One known biome is enough: the entry is kept and the unknown name is only logged.
  o.ore = "t:coal", o.wherein = {"t:stone"}, o.biomes = {"grassland", "floatland_grassland"};
  EXPECT_TRUE(reg.register_ore(o));
  EXPECT_TRUE(w.captured.contains("floatland_grassland"));
  o.biomes = {"floatland_grassland"};
  EXPECT_FALSE(reg.register_ore(o)) << "an entry whose biomes all are missing must not apply everywhere";
  DecorationDef d;
  d.place_on = {"t:dirt_with_grass"}, d.decoration = {"t:plant"}, d.biomes = {"nowhere"};
  EXPECT_FALSE(reg.register_decoration(d));
  // Only the first ore was accepted; the refused entries left nothing behind.
  EXPECT_EQ(reg.ores().size(), 1u);
  EXPECT_TRUE(reg.decorations().empty());
  // Refusals are warnings, never errors.
  for (const auto& [level, text] : w.captured.lines) EXPECT_NE(level, LogLevel::error) << text;
}

TEST(MapgenRegistry, MalformedEntriesAreRefused) {
  MapgenWorld w;
  auto& reg = w.mapgen->registry;
  EXPECT_FALSE(reg.register_biome(biome("", 0, 0)));
  ASSERT_TRUE(reg.register_biome(biome("a", 0, 0)));
  EXPECT_FALSE(reg.register_biome(biome("a", 1, 1))) << "duplicate name";
  OreDef no_host;
  // Each refused entry lacks one thing: here the host, then the node to place, then the schematic
  // its kind calls for.
  no_host.ore = "t:coal";
  EXPECT_FALSE(reg.register_ore(no_host));
  DecorationDef no_node;
  no_node.place_on = {"t:stone"};
  EXPECT_FALSE(reg.register_decoration(no_node));
  DecorationDef no_schematic = no_node;
  no_schematic.kind = DecorationKind::schematic;
  EXPECT_FALSE(reg.register_decoration(no_schematic));
}

TEST(MapgenRegistry, LookupByNameAndClearingEachRegistry) {
  MapgenWorld w;
  auto& reg = w.mapgen->registry;
  reg.register_biome(biome("a", 0, 0));
  reg.register_biome(biome("b", 0, 0));
  EXPECT_EQ(reg.biome_id("b"), BiomeId(1));
  EXPECT_FALSE(reg.biome_id("c"));
  DecorationDef d;
  d.place_on = {"t:stone"}, d.decoration = {"t:plant"};
  // An unnamed decoration still takes id 0, so the named one after it gets 1. It cannot be looked
  // up by an empty name.
  reg.register_decoration(d); // unnamed
  d.name = "t:flowers";
  reg.register_decoration(d);
  EXPECT_EQ(reg.decoration_id("t:flowers"), 1u);
  EXPECT_FALSE(reg.decoration_id(""));
  OreDef o;
  o.ore = "t:coal", o.wherein = {"t:stone"};
  reg.register_ore(o);
  // Clearing one registry leaves the others alone, even though ores may name biomes.
  reg.clear_biomes();
  EXPECT_TRUE(reg.biomes().empty());
  EXPECT_EQ(reg.ores().size(), 1u);
  reg.clear_ores();
  EXPECT_TRUE(reg.ores().empty());
  EXPECT_EQ(reg.decorations().size(), 2u);
  reg.clear_decorations();
  EXPECT_TRUE(reg.decorations().empty());
  EXPECT_FALSE(reg.decoration_id("t:flowers"));
}

TEST(MapgenRegistry, NodeNamesResolveWhenGenerationStarts) {
  MapgenWorld w;
  auto& reg = w.mapgen->registry;
  OreDef o;
  // The first host is an alias from add_content, the second does not exist. Losing one host does
  // not drop the entry as long as another remains.
  o.ore = "t:late_ore", o.wherein = {"mapgen_stone", "t:missing"};
  ASSERT_TRUE(reg.register_ore(o)) << "names are not checked at registration";
  OreDef gone;
  // This ore node is never registered, so resolve leaves out the whole entry and logs its name.
  gone.ore = "t:never", gone.wherein = {"t:stone"};
  reg.register_ore(gone);
  add_node(w.items, "t:late_ore"); // registered after the entry, before generation
  auto r = reg.resolve(w.items);
  ASSERT_EQ(r.ores.size(), 1u);
  EXPECT_EQ(r.ores[0].ore, w.id("t:late_ore"));
  EXPECT_EQ(r.ores[0].wherein, std::vector<content_t>{w.id("t:stone")}) << "the alias resolves, the missing host drops";
  EXPECT_TRUE(w.captured.contains("t:never"));
  EXPECT_TRUE(w.captured.contains("t:missing"));
}

TEST(BiomeSelection, NearestClimatePointAmongBiomesHoldingTheHeight) {
  std::vector<BiomeDef> defs = {biome("cold", 0, 50, -112, 31000), biome("hot", 100, 50, -112, 31000),
                                biome("hot_ocean", 100, 50, -112, 3), biome("underground", 50, 50, -31000, -113),
                                biome("empty", 50, 50, 10, 5)};
  // Raises hot to start at 4, just above hot_ocean's top of 3, so exactly one of the two holds any
  // height from -112 up.
  defs[1].y_min = 4;
  BiomeSelector s(defs, 1);
  EXPECT_EQ(s.select(10, 50, 20), 0);
  // The squared distance to hot is 10 * 10 + 10 * 10 = 200, against 8200 to cold.
  EXPECT_EQ(s.select(90, 40, 20), 1);
  EXPECT_EQ(s.select(90, 40, 3), 2) << "the height alone decides within a family";
  EXPECT_EQ(s.select(90, 40, 4), 1);
  EXPECT_EQ(s.select(50, 50, -113), 3);
  // The underground biome matches this climate exactly, yet its top is -113, so the height rules
  // it out before distance counts.
  EXPECT_NE(s.select(50, 50, -112), 3);
  // The heights are both ends and the middle of the range 10 to 5. The climate matches exactly, so
  // this biome would win if it held any of them.
  for (int32_t y : {5, 7, 10}) EXPECT_NE(s.select(50, 50, y), 4) << "an inverted range holds no height";
  std::vector<BiomeDef> none = {biome("high", 50, 50, 100, 200)};
  // No biome reaches y 0, so the result is kNoBiome and not the nearest one.
  EXPECT_EQ(BiomeSelector(none, 1).select(50, 50, 0), kNoBiome);
}

TEST(BiomeSelection, VerticalBlendRaisesALowerBiomeInSomeColumns) {
  std::vector<BiomeDef> defs = {biome("land", 50, 50, 4, 31000), biome("beach", 50, 50, -3, 3)};
  // The blend lets the beach reach from its top at 3 up to 3 + 3 = 6 in some columns; the last
  // argument of select decides which.
  defs[1].vertical_blend = 3;
  BiomeSelector s(defs, 7);
  EXPECT_EQ(s.select(50, 50, 3, 0.0), 1);
  EXPECT_EQ(s.select(50, 50, 4, 0.0), 0);
  // Height 5 lies in the blend zone and belongs to the beach at 0.99, while 7 is past the zone and
  // stays land whatever the column.
  EXPECT_EQ(s.select(50, 50, 5, 0.99), 1);
  EXPECT_EQ(s.select(50, 50, 7, 0.99), 0);
}

} // namespace
} // namespace vk::mapgen_test
