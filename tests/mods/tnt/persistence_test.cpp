#include "tnt_fixture.h"

using namespace vk;
using namespace vk::test;

// A burning TNT saved and loaded again keeps its owner and timer, and
// explodes when the rest of its fuse is over.
TEST(TntPersistence, BurningTntSurvivesARestart) {
  TempDir dir;
  {
    TestServer ts(tnt_options({}, dir.path()));
    ts.cmd("emerge -16,-16,-16 15,15,15");
    ts.cmd("setnode 0,-1,0 default:stone");
    ts.cmd("setnode 0,0,0 tnt:tnt");
    ts.cmd("setmeta 0,0,0 owner ann");
    ts.api().modules().table<TntTable>("tnt")->burn({0, 0, 0});
    ts.step(1.5);
    ASSERT_TRUE(ts.cmd("save")["ok"].get<bool>());
  }
  TestServer ts(tnt_options({}, dir.path()));
  ts.cmd("emerge -16,-16,-16 15,15,15");
  EXPECT_EQ(ts.cmd("node 0,0,0")["name"], "tnt:tnt_burning");
  EXPECT_EQ(ts.cmd("meta 0,0,0")["fields"]["owner"], "ann");
  Json timer = ts.cmd("timer 0,0,0");
  EXPECT_TRUE(timer["running"].get<bool>());
  EXPECT_NEAR(timer["elapsed"].get<double>(), 1.5, 0.11);
  ts.step(2.3);
  EXPECT_EQ(ts.cmd("node 0,0,0")["name"], "tnt:tnt_burning");
  ts.step(0.4);
  EXPECT_EQ(ts.cmd("node 0,0,0")["name"], "air");
  EXPECT_TRUE(ts.log.contains("TNT owned by ann detonated at (0,0,0) with radius 3"));
}
