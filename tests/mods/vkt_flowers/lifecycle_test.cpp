/*
 * Checks how placed flowers, tall plants and lily pads leave or enter the world after worldgen
 * plays no part: each case builds its own small site in the cleared area. Nodes are removed either
 * through player actions, where drops are counted in the main list, or by calling a periodic
 * rule's action directly, where drops are looked for as entities nearby. Nothing steps the server
 * here, so the rules run just when a test calls them. Cases within one test share a world and
 * player, so they use separate cells or reset the ones they reuse.
 */
#include "flowers_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class TwoNodePlants : public FlowersTest {
protected:
  // Sets both halves directly, bypassing the placement checks, so the plant exists even where a
  // player could not put it. The upper half's name is the lower one's plus "_top".
  void plant(Pos floor, const std::string& name) {
    set(floor, "vkt_core:dirt");
    set(floor + kUp, name);
    set(floor + kUp + kUp, name + "_top");
  }
  // Goes through the player's dig action instead of clearing the node, so the dig handling runs
  // and the drops end up where held() counts them.
  void dig_as_player(Pos p) { ts.api().actions().node_dig(p, world().get_node(p), player.get()); }
};

TEST_F(TwoNodePlants, EveryWayOfRemovingAHalfTakesTheWholePlant) {
  struct Row {
    const char* what;
    std::function<void(Pos floor)> act;
  };
  // Each action gets the floor position; the lower half is one cell above it and the upper half
  // two above. The actions reach the plant by different paths, and each path must clear both
  // halves.
  const std::vector<Row> rows = {
      {"dig the bottom", [this](Pos f) { dig_as_player(f + kUp); }},
      {"dig the top", [this](Pos f) { dig_as_player(f + kUp + kUp); }},
      {"wash the bottom away",
       [this](Pos f) {
         set(f + Pos{1, 1, 0}, "vkt_core:water_source");
         const Pos bottom = f + kUp;
         // The rule's action is called by hand with the node now in the cell, so the outcome
         // depends on neither its interval nor its chance. The water set beside the lower half
         // gives it a reason to act.
         rule("Wash away dig_by_water nodes by water flow").action(bottom, world().get_node(bottom));
       }},
      {"remove the floor",
       [this](Pos f) {
         dig_as_player(f);
         // The dig only removes the floor; this call makes the world look again at what rested on
         // it.
         world().check_for_falling(f);
       }},
      {"build into the top cell", [this](Pos f) { place("vkt_core:dirt", f + kUp + kUp); }},
  };
  int x = -20;
  for (const Row& r : rows)
    for (const char* name : {"vkt_flowers:peony", "vkt_flowers:double_grass"}) {
      // Five actions times two plants give ten sites, at x = -16, -12 and so on up to 20. All lie
      // in the loaded area, and the spacing keeps the water of one row away from the next plant's
      // own cells.
      x += 4;
      const Pos floor{x, 0, 0};
      plant(floor, name);
      r.act(floor);
      const std::string what = std::string(r.what) + " of " + name;
      // Compared with the plant's name and not with air, because an action may leave something
      // else in a cell, such as the dirt built into the top one.
      EXPECT_NE(at(floor + kUp), name) << what;
      EXPECT_NE(at(floor + kUp + kUp), std::string(name) + "_top") << what;
    }
}

TEST_F(TwoNodePlants, OnlyTheDugHalfDrops) {
  // A tall flower gives one plant item, whichever half is dug.
  for (Pos half : {Pos{0, 1, 0}, Pos{0, 2, 0}}) {
    // Empties the list so that the count of 1 belongs to this half alone and not to the previous
    // round.
    clear_main();
    plant({0, 0, 0}, "vkt_flowers:peony");
    dig_as_player(half);
    EXPECT_EQ(held("vkt_flowers:peony"), 1);
    EXPECT_EQ(at({0, 1, 0}), "air");
    EXPECT_EQ(at({0, 2, 0}), "air");
  }
  // A grass-like plant gives a wheat seed one time in eight and never grass.
  clear_main();
  const int digs = 800;
  for (int i = 0; i < digs; ++i) {
    plant({4, 0, 0}, "vkt_flowers:double_grass");
    // Alternates between halves, 400 digs each, so a seed chance tied to just one half would show
    // up as a wrong rate.
    dig_as_player(i % 2 ? Pos{4, 1, 0} : Pos{4, 2, 0});
  }
  EXPECT_EQ(held("vkt_flowers:tallgrass"), 0);
  EXPECT_EQ(held("vkt_flowers:double_grass"), 0);
  const int seeds = held("vkt_farming:wheat_seeds");
  // The expected count is 800 / 8 = 100, and the tolerance of 0.04 accepts 68 to 132 seeds. That
  // is over three standard deviations (about 9.4 each), so chance failures are rare, while rolling
  // for both halves would give about 200 and fail.
  EXPECT_NEAR(double(seeds) / digs, 1.0 / 8, 0.04) << seeds;
}

using PopOut = FlowersTest;

TEST_F(PopOut, DigsFlowersOnTheWrongFloorOrInTheDarkAndSkipsUpperHalves) {
  const PeriodicRule& pop = rule("Pop out flowers");
  EXPECT_EQ(pop.interval, 12);
  EXPECT_EQ(pop.chance, 2);
  EXPECT_EQ(pop.nodenames, std::vector<std::string>{"group:flower"});
  // Runs the action directly, past the interval, the one-in-two chance and the node name filter.
  // An upper half that survives a draw was therefore spared by the action itself.
  auto draw = [&](Pos p) { pop.action(p, world().get_node(p)); };

  // In daylight on dirt a flower stays.
  set({0, 0, 0}, "vkt_core:dirt");
  set({0, 1, 0}, "vkt_flowers:poppy");
  draw({0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "vkt_flowers:poppy");
  // Roofed over, its noon light falls below 8: dug, and the item drops.
  fill({-1, 2, -1}, {1, 2, 1}, "vkt_core:stone");
  // The roof alone would let daylight in from the sides, so the four neighbours are closed as
  // well.
  for (Pos side : {Pos{1, 1, 0}, Pos{-1, 1, 0}, Pos{0, 1, 1}, Pos{0, 1, -1}}) set(side, "vkt_core:stone");
  // Guards the case: with 8 or more light left, the flower would rightly stay and the next checks
  // would mislead.
  ASSERT_LT(world().get_light({0, 1, 0}, 0.5).value_or(0), 8);
  draw({0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "air");
  // Comparing the whole list also proves there was exactly one drop. The sites are at least four
  // cells apart, so the search radius of 2 does not pick up another site's item.
  EXPECT_EQ(dropped_near({0, 1, 0}), std::vector<std::string>{"vkt_flowers:poppy"});

  // A base flower on base grass is dug.
  set({6, 0, 0}, "default:dirt_with_grass");
  set({6, 1, 0}, "flowers:rose");
  draw({6, 1, 0});
  EXPECT_EQ(at({6, 1, 0}), "air");
  EXPECT_EQ(dropped_near({6, 1, 0}), std::vector<std::string>{"flowers:rose"});

  // A tall flower on stone: the upper half is skipped, the lower half is
  // dug and takes the upper one with it, with one drop.
  set({10, 0, 0}, "vkt_core:stone");
  set({10, 1, 0}, "vkt_flowers:lilac");
  set({10, 2, 0}, "vkt_flowers:lilac_top");
  draw({10, 2, 0});
  EXPECT_EQ(at({10, 2, 0}), "vkt_flowers:lilac_top");
  draw({10, 1, 0});
  EXPECT_EQ(at({10, 1, 0}), "air");
  EXPECT_EQ(at({10, 2, 0}), "air");
  EXPECT_EQ(dropped_near({10, 1, 0}), std::vector<std::string>{"vkt_flowers:lilac"});

  // A floor that is not loaded: nothing happens.
  const Pos edge{14, -32, 0};
  // y = -32 is the lowest layer the fixture loads, so the cell under the flower has no known node.
  // Treating that as a wrong floor would dig plants at the border of loaded terrain.
  ASSERT_FALSE(world().get_node_or_nothing(edge - kUp).has_value());
  set(edge, "vkt_flowers:poppy");
  draw(edge);
  EXPECT_EQ(at(edge), "vkt_flowers:poppy");

  // Tall grass is no flower: the rule never draws i
  EXPECT_EQ(ts.def("vkt_flowers:tallgrass").group("flower"), 0);
}

class CreativePopOut : public CreativeFlowersTest {};

TEST_F(CreativePopOut, NothingDropsInCreative) {
  set({0, 0, 0}, "vkt_core:stone");
  set({0, 1, 0}, "vkt_flowers:allium");
  // Stone is a wrong floor, so the flower is dug as in survival; the difference is that no item
  // appears.
  rule("Pop out flowers").action({0, 1, 0}, world().get_node({0, 1, 0}));
  EXPECT_EQ(at({0, 1, 0}), "air");
  EXPECT_TRUE(dropped_near({0, 1, 0}).empty());
}

class LilyPad : public FlowersTest {
protected:
  void pool(Pos p, const std::string& water) {
    // Makes a stone basin, three by three and two deep, then the centre of its upper layer is
    // replaced. The walls and bottom keep the liquid in its cell. For p = (4, 0, 0) the stone
    // spans x 3 to 5, clear of a pool at x = 0.
    fill(p + Pos{-1, -1, -1}, p + Pos{1, 0, 1}, "vkt_core:stone");
    set(p, water);
  }
};

TEST_F(LilyPad, GoesOnWaterSourcesAndIceOfEitherFamily) {
  std::set<int> facings;
  // Sixty placements in total. If the four facings are equally likely, the chance that one never
  // turns up is about one in eight million, so the exact set can be compared below.
  for (int i = 0; i < 30; ++i) {
    for (const char* water : {"default:water_source", "vkt_core:water_source"}) {
      const Pos p{std::string(water) == "default:water_source" ? 0 : 4, 0, 0};
      pool(p, water);
      set(p + kUp, "air");
      EXPECT_EQ(place("vkt_flowers:waterlily 3", p).count(), 2) << water;
      ASSERT_EQ(at(p + kUp), "vkt_flowers:waterlily") << water;
      facings.insert(param2_at(p + kUp));
    }
  }
  // Equality also rules out any param2 outside 0 to 3.
  EXPECT_EQ(facings, (std::set<int>{0, 1, 2, 3}));
  // On ice and frosted ice; the underside of ice puts it below.
  set({8, 0, 0}, "vkt_core:ice");
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {8, 0, 0}).count(), 2);
  EXPECT_EQ(at({8, 1, 0}), "vkt_flowers:waterlily");
  set({12, 5, 0}, "vkt_core:ice");
  // The face (0, -1, 0) makes the target cell (12, 4, 0), directly under the ice.
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {12, 5, 0}, Pos{0, -1, 0}).count(), 2);
  EXPECT_EQ(at({12, 4, 0}), "vkt_flowers:waterlily");
  set({16, 0, 0}, "vkt_core:frosted_ice_2");
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {16, 0, 0}).count(), 2);
  // A side face never takes i
  set({20, 0, 0}, "vkt_core:ice");
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {20, 0, 0}, Pos{1, 0, 0}).count(), 3);
  EXPECT_EQ(at({21, 0, 0}), "air");
}

TEST_F(LilyPad, RefusedOnFlowingWaterUnderLiquidOrProtected) {
  pool({0, 0, 0}, "vkt_core:water_flowing");
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {0, 0, 0}).count(), 3);
  EXPECT_EQ(at({0, 1, 0}), "air");
  // Another liquid above the water.
  pool({4, 0, 0}, "vkt_core:water_source");
  set({4, 1, 0}, "vkt_core:water_source");
  // The click names the lower source, but the target cell above already holds liquid, so the pad
  // must neither replace it nor be used up.
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {4, 0, 0}).count(), 3);
  EXPECT_EQ(at({4, 1, 0}), "vkt_core:water_source");
  // Above a solid node, nothing happens either.
  pool({8, 0, 0}, "vkt_core:water_source");
  set({8, 1, 0}, "vkt_core:stone");
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {8, 0, 0}).count(), 3);
  // Protection: a violation report and no change.
  pool({12, 0, 0}, "vkt_core:water_source");
  // Protects the cell the pad would occupy, not the water that is clicked, so the check has to
  // look at the target.
  protect({{12, 1, 0}});
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {12, 0, 0}).count(), 3);
  EXPECT_EQ(at({12, 1, 0}), "air");
  // One refused placement must give one report, naming the target cell.
  EXPECT_EQ(violations, (std::vector<Pos>{Pos{12, 1, 0}}));
}

class CreativeLilyPad : public CreativeFlowersTest {};

TEST_F(CreativeLilyPad, KeepsTheStack) {
  fill({-1, -1, -1}, {1, 0, 1}, "vkt_core:stone");
  set({0, 0, 0}, "vkt_core:water_source");
  // An unchanged count would also fit a refusal; the node check after it shows that the pad was
  // really placed.
  EXPECT_EQ(place("vkt_flowers:waterlily 3", {0, 0, 0}).count(), 3);
  EXPECT_EQ(at({0, 1, 0}), "vkt_flowers:waterlily");
}

} // namespace
