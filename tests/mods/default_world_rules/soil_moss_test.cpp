/*
 * Tests how soil gains and loses its cover and how cobble turns mossy, by placing small scenes and
 * stepping the server. Tests of the outcome run for hundreds of intervals, so that a rule with a
 * small chance has almost surely acted on every cell it applies to. Tests of the rate do the
 * opposite: they cross a single interval over a large field and compare the count with loose
 * bounds. In the table tests, cells[i] belongs to cases[i], so both must keep the same order.
 */
#include <gtest/gtest.h>

#include "world_rules_fixture.h"

using namespace vk;
using namespace vk::test;

// Each case sets up dirt at (x, 0, 0) and its surroundings; one run of the
// rule on every cell must give the expected node (the chance is 1 in 50, so
// the rule is run often enough for every cell).
TEST_F(WorldRulesTest, BareDirtTakesTheCoverOfItsNeighboursOrWhatLiesOnIt) {
  struct Case {
    const char* what;
    const char* on_top;      // node above the dirt
    const char* beside;      // node beside it, at +z
    const char* becomes;
  };
  const Case cases[] = {
      {"grass plant on it", "default:grass_1", "air", "default:dirt_with_grass"},
      {"dry grass on it", "default:dry_grass_1", "air", "default:dirt_with_dry_grass"},
      {"snow on it", "default:snow", "air", "default:dirt_with_snow"},
      {"grass beside it", "air", "default:dirt_with_grass", "default:dirt_with_grass"},
      {"snowy soil beside it beats a plant on it", "default:grass_1", "default:dirt_with_snow",
       "default:dirt_with_snow"},
      {"nothing around it", "air", "air", "default:dirt"},
  };
  std::vector<Pos> cells;
  int x = -20;
  for (const auto& c : cases) {
    // Eight nodes between the cases keep the cover of one scene from spreading to the dirt of the
    // next.
    x += 8;
    cells.push_back({x, 0, 0});
    set({x, 0, 0}, "default:dirt");
    set({x, 1, 0}, c.on_top);
    set({x, 0, 1}, c.beside);
  }
  // 400 intervals of 6 seconds at 1 in 50 are about eight hits per cell; the chance of having none
  // is roughly 0.0003.
  server.step(6 * 400, 2.0);
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(name_at(cells[i]), cases[i].becomes) << cases[i].what;
}

// The dirt has both a grass plant on it and grassy soil beside it, either of which would cover it
// by day, so only the dark holds it back.
TEST_F(WorldRulesTest, GrassDoesNotSpreadAtNight) {
  engine().clock.set_time_of_day(0.0);
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "default:grass_1");
  set({1, 0, 0}, "default:dirt_with_grass");
  server.step(6 * 400, 2.0);
  EXPECT_EQ(name_at({0, 0, 0}), "default:dirt");
}

TEST_F(WorldRulesTest, GrassSpreadsOnceInFiftyRunsEverySixSeconds) {
  std::vector<Pos> cells;
  for (int x = -16; x < 31; x += 2)
    for (int z = -16; z < 31; z += 2) {
      // Every second node in each direction, so no two dirt cells touch and each can take its
      // cover only from the plant above it.
      cells.push_back({x, 0, z});
      set({x, 0, z}, "default:dirt");
      set({x, 1, z}, "default:grass_1");
    }
  server.step(5.8);
  EXPECT_EQ(count(cells, "default:dirt_with_grass"), 0);
  // Carries the time from 5.8 to 6.2 seconds, over exactly one run.
  server.step(0.4);
  int n = count(cells, "default:dirt_with_grass"); // 576 cells, about 12
  EXPECT_GT(n, 2);
  EXPECT_LT(n, 26);
}

// What counts is the node above: stone and water turn the soil to dirt, while glass, a plant or a
// stair leave it covered. The rows that stay unchanged matter as much as the others, for they fail
// if the rule becomes too eager.
TEST_F(WorldRulesTest, CoveredSoilTurnsToDirtUnderBlocksAndLiquidsOnly) {
  struct Case {
    const char* what;
    const char* above;
    const char* becomes;
  };
  const Case cases[] = {
      {"under stone", "default:stone", "default:dirt"},
      {"under water", "default:water_source", "default:dirt"},
      {"under glass", "default:glass", "default:dirt_with_grass"},
      {"under a plant", "default:grass_1", "default:dirt_with_grass"},
      {"under a stair (light passes)", "stairs:stair_cobble", "default:dirt_with_grass"},
  };
  std::vector<Pos> cells;
  int x = -20;
  for (const auto& c : cases) {
    x += 8;
    cells.push_back({x, 0, 0});
    set({x, 0, 0}, "default:dirt_with_grass");
    set({x, 1, 0}, c.above);
  }
  // Soil at the top of the loaded world has unloaded space above it.
  set({0, 31, 0}, "default:dirt_with_snow");
  // All cells share this one long run, so those that keep their cover have been through as many
  // intervals as those that lose it.
  server.step(8 * 400, 2.0);
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(name_at(cells[i]), cases[i].becomes) << cases[i].what;
  // The node above at y = 32 is not loaded, and this must not be treated as something that covers
  // the soil.
  EXPECT_EQ(name_at({0, 31, 0}), "default:dirt_with_snow");
}

// The values of param2 differ from row to row and three of them are not zero, so a replacement
// that resets the facing is noticed.
TEST_F(WorldRulesTest, CobbleBesideWaterTurnsMossyKeepingItsFacing) {
  struct Case {
    const char* from;
    const char* to;
    uint8_t param2;
  };
  const Case cases[] = {
      {"default:cobble", "default:mossycobble", 0},
      {"stairs:stair_cobble", "stairs:stair_mossycobble", 3},
      {"stairs:slab_cobble", "stairs:slab_mossycobble", 21},
      {"walls:cobble", "walls:mossycobble", 2},
  };
  std::vector<Pos> cells;
  int x = -20;
  for (const auto& c : cases) {
    x += 8;
    cells.push_back({x, 0, 0});
    set({x, 0, 0}, c.from, c.param2);
    set({x, -1, 1}, "default:water_source"); // a diagonal neighbour
  }
  set({30, 0, 0}, "default:cobble"); // no water near
  // 1200 intervals of 16 seconds at 1 in 200 give about six hits for each cell near water.
  server.step(16 * 1200, 4.0);
  for (size_t i = 0; i < cells.size(); ++i) {
    Node n = world().get_node(cells[i]);
    EXPECT_EQ(n.name, cases[i].to);
    EXPECT_EQ(n.param2, cases[i].param2) << cases[i].from;
  }
  // Went through the same run 18 nodes from the nearest water, so staying plain shows that water
  // is required.
  EXPECT_EQ(name_at({30, 0, 0}), "default:cobble");
}

TEST_F(WorldRulesTest, MossGrowsOnceInTwoHundredRunsEverySixteenSeconds) {
  std::vector<Pos> cells;
  for (int x = -16; x < 32; ++x)
    for (int z = -16; z < 32; ++z) {
      set({x, 0, z}, "default:water_source");
      cells.push_back({x, 1, z});
      set(cells.back(), "default:cobble");
    }
  server.step(15.8);
  EXPECT_EQ(count(cells, "default:mossycobble"), 0);
  // Reaches 16.2 seconds, just past the first run; a second one would roughly double the count.
  server.step(0.4);
  int n = count(cells, "default:mossycobble"); // 2304 cells, about 12
  EXPECT_GT(n, 2);
  EXPECT_LT(n, 26);
}
