/*
 * Checks the terrain generators by producing whole chunks in a test world and counting or
 * comparing nodes. Each MapgenWorld carries its own settings, item ids and registry;
 * make_generator builds a generator from them, and generate fills a chunk of 80 nodes a side.
 * Settings and tables are put in place before the generator is made. Noise-based terrain is
 * checked with loose lower bounds instead of exact counts, whereas the flat and empty kinds allow
 * exact answers.
 */
#include <gtest/gtest.h>

#include "mapgen_fixture.h"

namespace vk::mapgen_test {
namespace {

// One generator name, and whether another seed has to change its chunk. singlenode is nothing but
// air, so its checksum is the same for every seed.
struct KindCase {
  const char* mg_name;
  bool seed_matters;
};

// Only the TEST_P case uses this fixture and its parameter. The plain TEST cases share the suite
// name but derive from ::testing::Test.
class GeneratorKinds : public ::testing::TestWithParam<KindCase> {};

// Same seed and settings: byte-identical chunks, also from a second,
// fresh generator (as after a restart); another seed: another chunk.
TEST_P(GeneratorKinds, ChecksumFollowsSeedAndSettings) {
  // Each call builds a new world and generator, so comparing two calls covers a restart.
  // Generating twice inside one call covers state that a generator might carry from chunk to
  // chunk.
  auto chunk_sum = [&](const std::string& seed, const Pos& nmin) {
    MapgenWorld w(GetParam().mg_name, seed);
    add_full_tables(w.mapgen->registry);
    auto gen = w.mapgen->make_generator();
    auto first = checksum(generate(*gen, nmin, 7).vm);
    auto again = checksum(generate(*gen, nmin, 7).vm);
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and wouldn't compile in
    // a lambda that returns one.
    EXPECT_EQ(first, again) << "a generator keeps no state between chunks";
    return first;
  };
  Pos nmin = chunk_min(0, 0, 0);
  uint64_t a = chunk_sum("42", nmin);
  EXPECT_EQ(a, chunk_sum("42", nmin));
  if (GetParam().seed_matters) {
    EXPECT_NE(a, chunk_sum("43", nmin));
  }
}

// The mapgen name becomes the suffix of the test name, so each name must be unique and made only
// of characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(All, GeneratorKinds,
                         ::testing::Values(KindCase{"singlenode", false}, KindCase{"flat", true},
                                           KindCase{"v6", true}, KindCase{"v7", true}, KindCase{"valleys", true}),
                         [](const auto& info) { return std::string(info.param.mg_name); });

// "v7" and "carpathian" share the kind "biome", while the other three keep their own names. Flags
// are matched as whole, case-sensitive words: "nofloatlands" doesn't contain "floatlands", and it
// wins when both are listed.
TEST(GeneratorKinds, NamesSelectTheKindAndFlagsAreWords) {
  auto kind = [](const std::string& name) {
    MapgenParams p;
    p.mg_name = name;
    return p.kind();
  };
  EXPECT_EQ(kind("v6"), "v6");
  EXPECT_EQ(kind("flat"), "flat");
  EXPECT_EQ(kind("singlenode"), "singlenode");
  EXPECT_EQ(kind("v7"), "biome");
  EXPECT_EQ(kind("carpathian"), "biome");
  EXPECT_TRUE(flag_text_has("mountains, ridges, floatlands", "floatlands"));
  EXPECT_FALSE(flag_text_has("mountains, ridges, nofloatlands, caverns", "floatlands"));
  EXPECT_FALSE(flag_text_has("floatlands, nofloatlands", "floatlands"));
  EXPECT_FALSE(flag_text_has("Floatlands", "floatlands"));
  Settings s;
  s.set("mg_name", "v7");
  s.set("mgv7_spflags", "floatlands");
  s.set("seed", "not a number");
  MapgenParams p = read_mapgen_params(s);
  EXPECT_TRUE(p.floatlands);
  EXPECT_NE(p.seed, 0) << "a text seed still seeds";
  s.set("seed", "18446744073709551615");
  // This number is 2^64 - 1, which has the same 64 bits as -1 in a signed seed. It must be read as
  // a number and not treated as text.
  EXPECT_EQ(read_mapgen_params(s).seed, -1) << "the unsigned seeds of new worlds";
  s.set("seed", "not a number");
  // p was read without a water level or chunk size being set, so these are the defaults.
  EXPECT_EQ(p.water_level, 1);
  EXPECT_EQ(p.chunksize, 5);
  s.set("mg_name", "valleys");
  // mgv7_spflags still says "floatlands" here; the flag has no effect because the mapgen is now
  // valleys.
  EXPECT_FALSE(read_mapgen_params(s).floatlands) << "floatlands belong to v7";
}

// The buffer is 16 nodes a side and the requested chunk 80. The generator must log the problem and
// write nothing, not even the part that would fit. For singlenode, whose output is air anyway, the
// log line is the only telling check.
TEST(GeneratorKinds, ABufferTooSmallForTheChunkIsRefused) {
  for (const char* kind : {"singlenode", "flat", "v6", "v7"}) {
    MapgenWorld w(kind);
    auto g = w.mapgen->make_generator();
    VoxelBuffer small(VoxelArea({0, 0, 0}, {15, 15, 15}), CONTENT_AIR);
    g->generate(small, {0, 0, 0}, {79, 79, 79}, 1);
    EXPECT_TRUE(w.captured.contains("does not hold the chunk")) << kind;
    EXPECT_EQ(small.content, std::vector<content_t>(16 * 16 * 16, CONTENT_AIR));
  }
}

TEST(SimpleGenerators, SinglenodeIsAirAndFlatIsStoneToGroundLevel) {
  MapgenWorld single("singlenode");
  auto g = single.mapgen->make_generator();
  auto c = generate(*g, chunk_min(0, 0, 0), 1);
  EXPECT_EQ(count(c, CONTENT_AIR), size_t(80 * 80 * 80));
  // A world without ground has no spawn level, which is reported as an empty result and not as a
  // height.
  EXPECT_FALSE(g->spawn_level(0, 0));

  MapgenWorld flat("flat");
  flat.settings.set("mgflat_ground_level", "5");
  auto f = flat.mapgen->make_generator();
  auto fc = generate(*f, chunk_min(0, 0, 0), 1);
  // The ground level itself is still stone. The first air is at y 6, which is also the spawn level
  // returned below.
  EXPECT_EQ(fc.at(3, 5, 3), flat.id("t:stone"));
  EXPECT_EQ(fc.at(3, 6, 3), CONTENT_AIR);
  EXPECT_EQ(fc.at(3, -32, 3), flat.id("t:stone"));
  EXPECT_EQ(f->spawn_level(100, -100), 6);
}

// Adds up nodes over three chunks in a row along x, from -32 to 207. The river check starts one
// node above the chunk's bottom, so that the node below can be read, and looks only at the lowest
// river water of a column.
TEST(BiomeGenerator, TerrainHasSeaLevelWaterSurfaceLayersAndOres) {
  MapgenWorld w("v7", "1234");
  add_full_tables(w.mapgen->registry);
  auto g = w.mapgen->make_generator();
  size_t water = 0, tops = 0, coal = 0, stone = 0, river = 0;
  for (int cx = 0; cx <= 2; ++cx) { // a river crosses x 133
    auto c = generate(*g, chunk_min(cx, 0, 0), 3);
    water += count(c, w.id("t:water"));
    stone += count(c, w.id("t:stone"));
    for (const char* top : {"t:dirt_with_grass", "t:desert_sand", "t:dirt_with_snow", "t:dirt_with_dry_grass"})
      tops += count(c, w.id(top));
    coal += count(c, w.id("t:coal"));
    // River water lies on the biomes' riverbed.
    for (int32_t z = c.nmin.z; z <= c.nmax.z; ++z)
      for (int32_t x = c.nmin.x; x <= c.nmax.x; ++x)
        for (int32_t y = c.nmin.y + 1; y <= 1; ++y)
          if (c.at(x, y, z) == w.id("t:river_water") && c.at(x, y - 1, z) != w.id("t:river_water")) {
            ++river;
            content_t bed = c.at(x, y - 1, z);
            // Sand, or the clay that an ore entry of the table puts into sand.
            EXPECT_TRUE(bed == w.id("t:sand") || bed == w.id("t:clay")) << pos_to_string(Pos{x, y, z});
          }
    // Water only at or below the sea level.
    for (int32_t z = c.nmin.z; z <= c.nmax.z; z += 7)
      for (int32_t x = c.nmin.x; x <= c.nmax.x; x += 7)
        for (int32_t y = 2; y <= c.nmax.y; ++y) ASSERT_NE(c.at(x, y, z), w.id("t:water"));
  }
  // These minimums also keep the checks in the loop from passing on nothing: without river water,
  // for example, no riverbed would have been examined.
  EXPECT_GT(stone, 10000u);
  EXPECT_GT(tops, 1000u);
  EXPECT_GT(coal, 50u);
  EXPECT_GT(water, 100u);
  EXPECT_GT(river, 50u);
}

TEST(BiomeGenerator, BiomeQueriesAndSpawnLevel) {
  MapgenWorld w("v7", "99");
  add_full_tables(w.mapgen->registry);
  auto b = w.mapgen->biome_at({0, 20, 0});
  ASSERT_TRUE(b);
  EXPECT_FALSE(w.mapgen->biome_name(*b).empty());
  auto deep = w.mapgen->biome_at({0, -5000, 0});
  EXPECT_FALSE(deep) << "no biome of the test table reaches below -112";
  int found = 0;
  // Some columns give no spawn level, so up to 200 scattered ones are tried until five have
  // answered.
  for (int i = 0; i < 200 && found < 5; ++i) {
    auto level = w.mapgen->spawn_level(i * 97, -i * 61);
    if (!level) continue;
    ++found;
    // The level must lie at least one node above the water.
    EXPECT_GE(*level, w.mapgen->params().water_level + 1);
  }
  EXPECT_GT(found, 0);
  // Tables changed after a query: the next query sees the new ones.
  w.mapgen->registry.clear_biomes();
  // The query follows the cleared registry at once, so a biome table kept from the earlier query
  // must not answer it.
  EXPECT_FALSE(w.mapgen->biome_at({0, 20, 0}));
  auto table = w.mapgen->settings_table();
  EXPECT_EQ(table["mg_name"], "v7");
  EXPECT_EQ(table["seed"], "99");
}

// Both runs use the same seed and place; only the flag differs. Without it the chunks hold no
// stone at all, so whatever stone appears with it belongs to floatlands.
TEST(BiomeGenerator, FloatlandsOnlyWithTheFlag) {
  auto solid_count = [](const std::string& flags) {
    MapgenWorld w("v7", "5");
    w.settings.set("mgv7_spflags", flags);
    w.settings.set("mgv7_floatland_level", "1280");
    auto g = w.mapgen->make_generator();
    size_t n = 0;
    for (int cx = 0; cx < 3; ++cx) {
      // 1280 is 16 times 80, so subtracting 32 lands on the chunk grid. The chunk covers y 1248 to
      // 1327, with the floatland level inside it.
      Pos nmin{cx * 80 - 32, 1280 - 32, -32};
      auto c = generate(*g, nmin, 1);
      n += count(c, w.id("t:stone"));
    }
    return n;
  };
  EXPECT_EQ(solid_count("mountains, nofloatlands"), 0u);
  EXPECT_GT(solid_count("mountains, floatlands"), 0u);
}

// No tables are added to the registry here, so the trees can't come from registered decorations.
// Fifteen chunks are summed, because a single one may have few trees.
TEST(V6Generator, GrowsItsOwnTreesFromTheFloraAliases) {
  MapgenWorld w("v6", "77");
  auto g = w.mapgen->make_generator();
  size_t trees = 0, leaves = 0;
  for (int cx = -2; cx <= 2; ++cx)
    for (int cz = -1; cz <= 1; ++cz) {
      auto c = generate(*g, chunk_min(cx, 0, cz), 11);
      trees += count(c, w.id("t:tree")) + count(c, w.id("t:jungletree")) + count(c, w.id("t:pine_tree"));
      leaves += count(c, w.id("t:leaves")) + count(c, w.id("t:jungleleaves")) + count(c, w.id("t:pine_needles"));
    }
  EXPECT_GT(trees, 20u);
  EXPECT_GT(leaves, trees);
  EXPECT_FALSE(w.mapgen->biome_at({0, 0, 0})) << "v6 has no game biomes";
}

} // namespace
} // namespace vk::mapgen_test
