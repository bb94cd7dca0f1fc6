/*
 * Exercises lava cooling and the growth of cactus and papyrus in two ways. Direct calls through
 * actions() give a definite answer for one node, while server.step() lets the periodic rules run
 * and checks their interval and chance. The timing tests stop just before an interval ends, expect
 * nothing, then step across it and count. Since those rules pick nodes at random, the counts are
 * compared with wide bounds rather than one number.
 */
#include <gtest/gtest.h>

#include "world_rules_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Keeps the events in the order they were sent, which lets a test index them. An event with no
// "event" field reads as an empty string and is left out.
std::vector<Json> of_kind(const std::vector<Json>& events, const std::string& kind) {
  std::vector<Json> out;
  for (const auto& e : events)
    if (e.value("event", "") == kind) out.push_back(e);
  return out;
}

// A column of `height` nodes of `name` standing on `soil` at x, z.
void column(World& w, int x, int z, const std::string& soil, const std::string& name, int height,
            uint8_t param2 = 0) {
  // The soil is at y = 0 and the plant fills y = 1 to `height`, so growth has to appear at height
  // + 1. That cell is not touched here and must be air already.
  w.set_node({x, 0, z}, Node{soil});
  for (int y = 1; y <= height; ++y) w.set_node({x, y, z}, Node{name, 0, param2});
}

} // namespace

TEST_F(WorldRulesTest, LavaCoolsIntoObsidianOrStoneWithItsSound) {
  set({0, 0, 0}, "default:lava_source");
  set({1, 0, 0}, "default:water_source");
  set({5, 0, 0}, "default:lava_flowing");
  // Both lava nodes are well within the 16 nodes of hearing distance from here: the farther one is
  // about 5.4 away.
  engine().players.get("watcher")->set_pos({0, 2, 0});
  // Drops whatever the set-up above sent, so that the two sounds counted below come from the
  // cooling calls.
  server.events.clear();
  actions().cool_lava({0, 0, 0}, world().get_node({0, 0, 0}));
  actions().cool_lava({5, 0, 0}, world().get_node({5, 0, 0}));
  EXPECT_EQ(name_at({0, 0, 0}), "default:obsidian");
  EXPECT_EQ(name_at({5, 0, 0}), "default:stone");
  auto sounds = of_kind(server.events, "sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["name"], "default_cool_lava");
  EXPECT_EQ(sounds[0]["gain"], 0.25);
  EXPECT_EQ(sounds[0]["max_hear_distance"], 16);
}

// Sets 24 x 12 = 288 lava sources beside water. Half of them is 144, and the bounds accept 97 to
// 191, so one run at a chance of one half fits while no cooling or complete cooling does not.
TEST_F(WorldRulesTest, LavaCoolingRunsEveryTwoSecondsOnHalfOfTheLavaBesideWater) {
  std::vector<Pos> lava, alone;
  for (int x = -16; x < 31; x += 2)
    for (int z = -16; z < 29; z += 4) {
      set({x, 0, z}, "default:water_source");
      // The water is at z and the lava at z + 1; the next water in the row is three nodes further
      // on, so each source has one water node at its side.
      lava.push_back({x, 0, z + 1});
      set(lava.back(), "default:lava_source");
      alone.push_back({x, 10, z + 2}); // far from water and cold blocks
      set(alone.back(), "default:lava_flowing");
    }
  server.step(1.8);
  EXPECT_EQ(count(lava, "default:obsidian"), 0);
  // Brings the total to 2.2 seconds, past the 2 second mark once.
  server.step(0.4);
  int cooled = count(lava, "default:obsidian");
  int n = int(lava.size());
  EXPECT_GT(cooled, n / 2 - n / 6);
  EXPECT_LT(cooled, n / 2 + n / 6);
  EXPECT_EQ(count(alone, "default:stone"), 0);
}

class LavaCoolingOff : public WorldRulesTest {
protected:
  // The setting is handed to the base constructor so that it is in place when the server and its
  // rules are set up.
  LavaCoolingOff() : WorldRulesTest({{"enable_lavacooling", "false"}}) {}
};

TEST_F(LavaCoolingOff, LavaBesideWaterStays) {
  set({0, 0, 0}, "default:lava_source");
  set({1, 0, 0}, "default:water_source");
  // Ten intervals of the cooling rule. Were it active, a source would outlast them with a chance
  // of only about 1 in 1000.
  server.step(20);
  EXPECT_EQ(name_at({0, 0, 0}), "default:lava_source");
}

TEST_F(WorldRulesTest, CactusGrowsOnlyUprightOnSandUpToFourInBrightAir) {
  struct Case {
    const char* what;
    const char* soil;
    int height;
    uint8_t param2;
    bool grows;
  };
  const Case cases[] = {
      {"three on sand", "default:sand", 3, 0, true},
      {"one on sand", "default:sand", 1, 0, true},
      {"four on sand", "default:sand", 4, 0, false},
      {"lying on its side", "default:sand", 1, 4, false},
      {"on dirt", "default:dirt", 1, 0, false},
  };
  int x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two apart, so that no cactus column stands directly against another.
    x += 2;
    column(world(), x, 0, c.soil, "default:cactus", c.height, c.param2);
    bool grew = actions().grow_cactus({x, 1, 0}, world().get_node({x, 1, 0}));
    EXPECT_EQ(grew, c.grows);
    // Checks the world as well as the return value, since an action could report growth without
    // placing a node, or the reverse.
    EXPECT_EQ(name_at({x, c.height + 1, 0}), c.grows ? "default:cactus" : "air");
  }
  // Only the lowest cactus of a column grows it, and only into air.
  column(world(), 20, 0, "default:sand", "default:cactus", 2);
  // The node below this one is cactus, not sand, so the call made on the upper node is refused.
  EXPECT_FALSE(actions().grow_cactus({20, 2, 0}, world().get_node({20, 2, 0})));
  set({20, 3, 0}, "default:stone");
  // Now the right node is asked, but stone fills the cell the column would grow into.
  EXPECT_FALSE(actions().grow_cactus({20, 1, 0}, world().get_node({20, 1, 0})));
}

// Uses one column for both calls: the refusal at midnight (0.0) must leave it able to grow at noon
// (0.5), so light is the only difference.
TEST_F(WorldRulesTest, PlantsDoNotGrowInTheDark) {
  column(world(), 0, 0, "default:sand", "default:cactus", 1);
  engine().clock.set_time_of_day(0.0);
  EXPECT_FALSE(actions().grow_cactus({0, 1, 0}, world().get_node({0, 1, 0})));
  engine().clock.set_time_of_day(0.5);
  EXPECT_TRUE(actions().grow_cactus({0, 1, 0}, world().get_node({0, 1, 0})));
}

TEST_F(WorldRulesTest, PapyrusGrowsOnDirtWithWaterWithinThree) {
  struct Case {
    const char* what;
    const char* soil;
    int water_distance;
    bool grows;
  };
  const Case cases[] = {
      {"water 3 away", "default:dirt", 3, true},
      {"water beside, on grass", "default:dirt_with_grass", 1, true},
      {"water 4 away", "default:dirt", 4, false},
      {"on sand", "default:sand", 1, false},
  };
  int x = -16;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Eight apart, so water placed for one case stays out of reach of the others: the closest is 4
    // nodes away, one more than the rule allows.
    x += 8;
    column(world(), x, 0, c.soil, "default:papyrus", 1);
    set({x + c.water_distance, 0, 0}, "default:water_source");
    EXPECT_EQ(actions().grow_papyrus({x, 1, 0}, world().get_node({x, 1, 0})), c.grows);
    EXPECT_EQ(name_at({x, 2, 0}), c.grows ? "default:papyrus" : "air");
  }
  column(world(), 28, 0, "default:dirt", "default:papyrus", 4);
  set({29, 0, 0}, "default:water_source");
  // Soil and water are both right here, so the refusal comes from the height of four.
  EXPECT_FALSE(actions().grow_papyrus({28, 1, 0}, world().get_node({28, 1, 0})));
}

TEST_F(WorldRulesTest, GrowthRulesUseTheActionsInTheTableAtEachRun) {
  int calls = 0;
  // Replaced after the server has started, so the stub is reached only if the rule looks up the
  // action at each run instead of keeping a copy. It refers to the local `calls` and must not be
  // called once the test body has ended.
  actions().grow_cactus = [&](const Pos&, const Node&) {
    ++calls;
    return false;
  };
  for (int x = -16; x < 31; x += 2)
    for (int z = -16; z < 31; z += 2) column(world(), x, z, "default:sand", "default:cactus", 1);
  server.step(11.8);
  EXPECT_EQ(calls, 0);
  server.step(0.4);
  // 576 cacti, chance 1 in 83: about 7.
  EXPECT_GT(calls, 0);
  EXPECT_LT(calls, 20);
  // The stub places nothing, so a cactus here would mean that the built-in action ran as well.
  EXPECT_EQ(count({{0, 2, 0}}, "default:cactus"), 0);
}
