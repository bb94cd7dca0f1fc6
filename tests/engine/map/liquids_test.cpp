/*
 * Checks how liquids spread, drain, renew, meet other nodes and differ in pace, on a strip of
 * stone one cell wide with open sides. The fixture registers the liquids and lays the floor; a
 * test then places sources, runs passes by hand and compares node names and the level kept in the
 * low three bits of param2. The last test steps the server instead, to show that its step runs the
 * passes too.
 */
#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class LiquidTest : public MapTest {
protected:
  LiquidTest() {
    // Water has the longest range and is the only one that renews; lava alone is viscous, and the
    // web's range of 0 keeps it in its own cell.
    liquid("t:water", 8, true, 0);
    liquid("t:river", 2, false, 0);
    liquid("t:lava", 3, false, 2);
    liquid("t:web", 0, false, 0);
    // The blocks have to be there before the floor is laid, since fill asserts that each set_node
    // succeeds.
    emerge({-16, -16, -16}, {31, 15, 15});
    fill({-16, -1, 0}, {31, -1, 0}, "t:stone"); // a one-cell wide channel floor along x
  }
  void liquid(const std::string& name, int range, bool renewable, int viscosity) {
    for (auto kind : {LiquidType::source, LiquidType::flowing}) {
      ItemDef d = clear_node(name + (kind == LiquidType::source ? "_source" : "_flowing"));
      d.sunlight_propagates = false;
      d.buildable_to = true;
      d.pointable = d.diggable = false;
      d.liquidtype = kind;
      d.liquid_alternative_source = name + "_source";
      d.liquid_alternative_flowing = name + "_flowing";
      d.liquid_range = range;
      d.liquid_renewable = renewable;
      d.liquid_viscosity = viscosity;
      reg(d);
    }
  }
  // Runs a fixed number of passes and does not look for a steady state, so a longer flow or a
  // slower liquid may need a higher count.
  void settle(int passes = 40) {
    for (int i = 0; i < passes; ++i) world.run_liquid_pass();
  }
  // The flowing levels along the floor to +x of x = 0.
  std::vector<int> levels_to_plus_x(int count) {
    std::vector<int> out;
    for (int x = 1; x <= count; ++x) {
      Node n = world.get_node({x, 0, 0});
      // Level 0 is still liquid, so -1 marks a cell that isn't flowing, be it air or a source.
      out.push_back(n.name.find("_flowing") != std::string::npos ? n.param2 & 7 : -1);
    }
    return out;
  }
};

} // namespace

TEST_F(LiquidTest, SourceSpreadsOverItsRangeAndDrainsWhenRemoved) {
  world.set_node({0, 0, 0}, Node{"t:water_source"});
  settle();
  EXPECT_EQ(levels_to_plus_x(9), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, -1}));
  // Falls off the channel's side: the cell beside the floor's end gets falling liquid.
  EXPECT_EQ(name_at({0, 0, 1}), "t:water_flowing");
  EXPECT_EQ(world.get_node({0, -1, 1}).param2, 7 | LIQUID_FALLING);
  world.remove_node({0, 0, 0});
  settle(60);
  EXPECT_EQ(levels_to_plus_x(9), std::vector<int>(9, -1));
  EXPECT_EQ(name_at({0, -1, 1}), "air");
}

TEST_F(LiquidTest, RangeZeroNeverSpreadsAndShortRangesStopEarly) {
  world.set_node({0, 0, 0}, Node{"t:web_source"});
  world.set_node({10, 0, 0}, Node{"t:river_source"});
  settle();
  EXPECT_EQ(name_at({1, 0, 0}), "air");
  EXPECT_EQ(name_at({0, -1, 1}), "air");
  EXPECT_EQ(world.get_node({11, 0, 0}).param2, 7);
  EXPECT_EQ(world.get_node({12, 0, 0}).param2, 6);
  EXPECT_EQ(name_at({13, 0, 0}), "air");
}

TEST_F(LiquidTest, RenewableSourcesFormBetweenTwoSourcesOverSolidGround) {
  world.set_node({0, 0, 0}, Node{"t:water_source"});
  world.set_node({2, 0, 0}, Node{"t:water_source"});
  world.set_node({20, 0, 0}, Node{"t:river_source"});
  world.set_node({22, 0, 0}, Node{"t:river_source"});
  settle();
  EXPECT_EQ(name_at({1, 0, 0}), "t:water_source");
  EXPECT_EQ(name_at({21, 0, 0}), "t:river_flowing"); // not renewable
  EXPECT_EQ(name_at({1, -2, 1}), "t:water_flowing"); // over air below the channel: no renewal
}

TEST_F(LiquidTest, DifferentLiquidsDoNotMerge) {
  world.set_node({0, 0, 0}, Node{"t:water_source"});
  world.set_node({4, 0, 0}, Node{"t:river_source"});
  settle();
  for (int x = 1; x <= 3; ++x) {
    std::string n = name_at({x, 0, 0});
    EXPECT_TRUE(n == "t:water_flowing" || n == "t:river_flowing") << n;
  }
  // The river's range of 2 reaches only x = 3 and x = 2, so x = 1 can hold nothing but water; at x
  // = 2 either liquid may win.
  EXPECT_EQ(name_at({1, 0, 0}), "t:water_flowing");
  EXPECT_EQ(name_at({3, 0, 0}), "t:river_flowing");
  EXPECT_EQ(name_at({4, 0, 0}), "t:river_source");
}

TEST_F(LiquidTest, FloodableNodesAskTheirFloodOperationAndSolidNodesBlock) {
  std::vector<std::string> flooded;
  ItemDef snow = clear_node("t:snow");
  snow.floodable = true;
  snow.on_flood = [&](Pos p, const Node& old, const Node& incoming) {
    flooded.push_back(old.name + " by " + incoming.name);
    // Returning true keeps the node and stops the flow there; false at x = -1 lets the water
    // replace the snow and run on to x = -2.
    return p.x == 1; // the first one holds
  };
  reg(snow);
  world.set_node({1, 0, 0}, Node{"t:snow"});
  world.set_node({-1, 0, 0}, Node{"t:snow"});
  world.set_node({0, 0, 1}, Node{"t:stone"});
  world.set_node({0, 0, -1}, Node{"t:stone"});
  world.set_node({0, 0, 0}, Node{"t:water_source"});
  settle();
  EXPECT_EQ(name_at({1, 0, 0}), "t:snow");
  EXPECT_EQ(name_at({2, 0, 0}), "air");
  EXPECT_EQ(name_at({-1, 0, 0}), "t:water_flowing");
  EXPECT_EQ(name_at({-2, 0, 0}), "t:water_flowing");
  ASSERT_FALSE(flooded.empty());
  EXPECT_EQ(flooded[0], "t:snow by t:water_flowing");
}

TEST_F(LiquidTest, ViscousLiquidSpreadsSlower) {
  world.set_node({0, 0, 0}, Node{"t:water_source"});
  world.set_node({10, 0, 0}, Node{"t:lava_source"});
  settle(4);
  int water = 0, lava = 0;
  // Counts on the outer sides, -1 to -3 and 11 to 13, where the two liquids can't meet. Three
  // cells is also lava's whole range.
  for (int x = 1; x <= 3; ++x) {
    water += name_at({-x, 0, 0}) != "air";
    lava += name_at({10 + x, 0, 0}) != "air";
  }
  EXPECT_GT(water, lava);
  settle(40);
  EXPECT_EQ(name_at({13, 0, 0}), "t:lava_flowing");
}

TEST_F(LiquidTest, RunsAsAnEnginePhase) {
  world.set_node({0, 0, 0}, Node{"t:water_source"});
  server.step(5);
  EXPECT_EQ(name_at({1, 0, 0}), "t:water_flowing");
}
