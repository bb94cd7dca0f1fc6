// Lava meeting water, and the nodes that flowing water washes away or that
// flowing lava burns up.
#include "rules_fixture.h"

using namespace vk;

namespace {

constexpr Pos kUp{0, 1, 0};

class LiquidRules : public test::RulesTest {
protected:
  LiquidRules() { join({0, 1, 0}); }
  // Counts the recorded sound events of this name. An event without a name is read as an empty
  // string instead of failing the lookup.
  int sounds_named(const std::string& name) {
    int n = 0;
    for (const Json& e : events_of("sound")) n += e.value("name", "") == name;
    return n;
  }
};

TEST_F(LiquidRules, LavaMeetingWaterGivesStoneCobbleOrObsidian) {
  // The rows follow one pattern. Water right below turns to stone and the lava stays; water beside
  // or right above changes the lava instead, a source to obsidian and a flow to cobble. The
  // exception is a flow under a water source, which stays. Water that touches only at an edge does
  // nothing.
  struct Case {
    const char* what;
    const char* lava;
    const char* water;
    Pos water_at; // from the lava
    const char* lava_after;
    // Null means that the water must stay what it was; the check below then compares with `water`
    // itself.
    const char* water_after;
  } cases[] = {
      {"source over water", "vkt_core:lava_source", "vkt_core:water_source", {0, -1, 0}, "vkt_core:lava_source",
       "vkt_core:stone"},
      {"flow over flowing water", "vkt_core:lava_flowing", "vkt_core:water_flowing", {0, -1, 0},
       "vkt_core:lava_flowing", "vkt_core:stone"},
      {"source beside a source", "vkt_core:lava_source", "vkt_core:water_source", {1, 0, 0}, "vkt_core:obsidian",
       nullptr},
      {"source under a flow", "vkt_core:lava_source", "vkt_core:water_flowing", {0, 1, 0}, "vkt_core:obsidian",
       nullptr},
      {"flow beside a source", "vkt_core:lava_flowing", "vkt_core:water_source", {0, 0, -1}, "vkt_core:cobble",
       nullptr},
      {"flow beside a flow", "vkt_core:lava_flowing", "vkt_core:water_flowing", {-1, 0, 0}, "vkt_core:cobble",
       nullptr},
      {"flow under a flow", "vkt_core:lava_flowing", "vkt_core:water_flowing", {0, 1, 0}, "vkt_core:cobble",
       nullptr},
      {"flow under a source", "vkt_core:lava_flowing", "vkt_core:water_source", {0, 1, 0}, "vkt_core:lava_flowing",
       nullptr},
      {"diagonal", "vkt_core:lava_source", "vkt_core:water_source", {1, 0, 1}, "vkt_core:lava_source", nullptr},
      {"above, off the column", "vkt_core:lava_flowing", "vkt_core:water_flowing", {1, 1, 0},
       "vkt_core:lava_flowing", nullptr},
      {"below, off the column", "vkt_core:lava_source", "vkt_core:water_source", {0, -1, 1}, "vkt_core:lava_source",
       nullptr},
      {"base source beside base water", "default:lava_source", "default:water_source", {1, 0, 0},
       "vkt_core:obsidian", nullptr},
  };
  int x = -15;
  // Lava cells are 3 apart and the water is at most 1 aside, so water of one case stays at least 2
  // from the lava of the next.
  for (const Case& c : cases) {
    const Pos lava{x, 5, 0};
    x += 3;
    set(lava, c.lava, 1);
    set(lava + c.water_at, c.water, 1);
    fire("Lava cooling", lava);
    EXPECT_EQ(name_at(lava), c.lava_after) << c.what;
    EXPECT_EQ(name_at(lava + c.water_at), c.water_after ? c.water_after : c.water) << c.what;
  }
}

TEST_F(LiquidRules, OneFiringCoolsTheWaterBelowAndTheLavaItselfWithASoundEach) {
  set({0, 5, 0}, "vkt_core:lava_flowing", 2);
  set({0, 4, 0}, "vkt_core:water_source");
  set({1, 5, 0}, "vkt_core:water_flowing", 3);
  // Building the scene may have recorded events too. Clearing them here lets the exact count of
  // two below stand for this one firing.
  ts.events.clear();
  fire("Lava cooling", {0, 5, 0});
  EXPECT_EQ(name_at({0, 4, 0}), "vkt_core:stone");
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:cobble");
  auto sounds = events_of("sound");
  // A fatal check, because the lines after it index into the list.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["name"], "fire_extinguish_flame");
  EXPECT_EQ(sounds[0]["gain"], 0.25);
  EXPECT_EQ(sounds[0]["max_hear_distance"], 16);
}

TEST_F(LiquidRules, WaterWashesAwayPlantsItFlowsTowards) {
  // The rows pin down the threshold at the sides: `vkt_core` water needs level 2 there, while base
  // water washes at level 1. From above level 1 is enough, and water below never washes the plant.
  struct Case {
    const char* what;
    const char* water;
    uint8_t level;
    Pos water_at; // from the plant
    bool washed;
  } cases[] = {
      {"flow of level 1 beside", "vkt_core:water_flowing", 1, {1, 0, 0}, false},
      {"flow of level 2 beside", "vkt_core:water_flowing", 2, {-1, 0, 0}, true},
      {"falling flow beside", "vkt_core:water_flowing", 8, {0, 0, 1}, true},
      {"source beside", "vkt_core:water_source", 0, {0, 0, -1}, true},
      {"flow of level 1 above", "vkt_core:water_flowing", 1, {0, 1, 0}, true},
      {"source below", "vkt_core:water_source", 0, {0, -1, 0}, false},
      {"base flow of level 1 beside", "default:water_flowing", 1, {1, 0, 0}, true},
  };
  int x = -15;
  // The stone normally goes right under the plant. Where the water takes that cell, as in "source
  // below", the stone goes one lower, so that it is not overwritten by the water.
  for (const Case& c : cases) {
    const Pos plant{x, 5, 4};
    x += 4;
    set(plant - kUp * (c.water_at.y < 0 ? 2 : 1), "vkt_core:stone");
    set(plant, "stand_in:sapling");
    set(plant + c.water_at, c.water, c.level);
    fire("Wash away dig_by_water nodes by water flow", plant);
    EXPECT_EQ(name_at(plant), c.washed ? "air" : "stand_in:sapling") << c.what;
    // A washed plant leaves exactly one item in its cell, and a plant that stays leaves none, so a
    // drop without a removal would fail as well.
    EXPECT_EQ(items_near(plant, 0.5).size(), c.washed ? 1u : 0u) << c.what;
  }
}

TEST_F(LiquidRules, WaterFromSeveralSidesWashesAPlantAwayOnceWithoutDigCallbacks) {
  int digs = 0;
  // Counts the calls of the general dig callback. The count must still be 0 at the end, which
  // shows that washing away does not go through it.
  ts.api().actions().register_on_dignode([&digs](Pos, const Node&, ObjectRef*) { ++digs; });
  set({0, 4, 4}, "vkt_core:stone");
  set({0, 5, 4}, "vkt_core:deadbush");
  // Three sides and the top hold sources, each of which would wash the bush away alone. A rule
  // that handled them one by one could drop the item up to four times.
  for (Pos d : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 1, 0}})
    set(Pos{0, 5, 4} + d, "vkt_core:water_source");
  fire("Wash away dig_by_water nodes by water flow", {0, 5, 4});
  EXPECT_EQ(name_at({0, 5, 4}), "air");
  EXPECT_LE(items_near({0, 5, 4}, 0.5).size(), 1u); // a dead bush drops a stick or nothing
  EXPECT_EQ(digs, 0);
}

TEST_F(LiquidRules, LavaFlowBurnsUpNodesWithoutDropsAndHissesPerFlow) {
  // Lava of range 3 reaches a side cell from level 6 on.
  set({1, 5, 1}, "vkt_core:stone");
  set({0, 5, 1}, "vkt_core:vine", 2);
  set({-1, 5, 1}, "vkt_core:lava_flowing", 5);
  // First the flow at level 5, one short of what is needed at the side: the vine has to survive
  // this firing, or the second half would prove nothing.
  fire("Destroy destroy_by_lava_flow nodes by lava flow", {0, 5, 1});
  EXPECT_EQ(name_at({0, 5, 1}), "vkt_core:vine");

  set({-1, 5, 1}, "vkt_core:lava_flowing", 6);
  set({0, 5, 2}, "vkt_core:lava_source");
  set({0, 6, 1}, "vkt_core:lava_flowing", 1);
  ts.events.clear();
  fire("Destroy destroy_by_lava_flow nodes by lava flow", {0, 5, 1});
  EXPECT_EQ(name_at({0, 5, 1}), "air");
  EXPECT_TRUE(items_near({0, 5, 1}).empty());
  // Three lavas reach the vine: the side flow now at level 6, the source at z + 1 and the level 1
  // flow above. Each gives its own hiss, though the node can burn only once.
  EXPECT_EQ(sounds_named("builtin_item_lava"), 3);
}

TEST_F(LiquidRules, LavaCoolsAtEveryFiringOfOneSecond) {
  // Walled in, so that neither liquid flows anywhere else.
  fill({-2, 4, -2}, {3, 6, 2}, "vkt_core:stone");
  set({0, 5, 0}, "vkt_core:lava_source");
  set({1, 5, 0}, "vkt_core:water_source");
  // Nothing is fired by hand here; the server's own clock has to run the rule. At 0.5 seconds the
  // lava is still there, and at 1.1 the one-second interval has passed once.
  ts.step(0.5);
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:lava_source");
  ts.step(0.6);
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:obsidian");
}

} // namespace
