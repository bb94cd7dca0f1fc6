/*
 * Checks the liquid level the map reports for sources, flowing liquid, other nodes and unloaded
 * cells, and that the server's node command reports the same number.
 */
#include <gtest/gtest.h>

#include "map_fixture.h"

namespace vk::test {
namespace {

class LiquidLevel : public MapTest {
protected:
  LiquidLevel() {
    ItemDef source = node_def("t:water_source");
    source.liquidtype = LiquidType::source;
    source.liquid_alternative_source = "t:water_source";
    source.liquid_alternative_flowing = "t:water_flowing";
    reg(source);
    // Copied from the source, so both kinds name the same pair of alternatives.
    ItemDef flowing = source;
    flowing.name = "t:water_flowing";
    flowing.liquidtype = LiquidType::flowing;
    flowing.paramtype2 = ParamType2::flowingliquid;
    reg(flowing);
    emerge({0, 0, 0}, {15, 15, 15});
  }
};

TEST_F(LiquidLevel, SourceEightFlowingItsLevelElseNothing) {
  struct Case {
    Node node;
    int level;
  };
  // A flowing level is the low three bits of param2: 12 is 8 + 4, which leaves 4. A source gives 8
  // whatever its param2.
  const Case cases[] = {
      {{"t:water_source", 0, 0}, 8},  {{"t:water_source", 0, 3}, 8},  {{"t:water_flowing", 0, 7}, 7},
      {{"t:water_flowing", 0, 1}, 1}, {{"t:water_flowing", 0, 12}, 4}, // falling flag kept out
      {{"t:stone", 0, 5}, 0},         {{"air", 0, 0}, 0},
  };
  for (const auto& c : cases) {
    world.swap_node({2, 2, 2}, c.node);
    EXPECT_EQ(world.liquid_level({2, 2, 2}), c.level) << c.node.name << " " << int(c.node.param2);
  }
  EXPECT_EQ(world.liquid_level({100, 100, 100}), 0); // not loaded
  world.swap_node({2, 2, 2}, {"t:water_flowing", 0, 5});
  EXPECT_EQ(server.cmd("node 2,2,2")["liquid_level"], 5);
}

} // namespace
} // namespace vk::test
