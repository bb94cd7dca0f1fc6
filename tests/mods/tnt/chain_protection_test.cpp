#include "tnt_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class ChainTest : public TntTest {
protected:
  size_t explosions() { return log_lines("A TNT explosion occurred").size(); }
};

} // namespace

// TNT hit beyond the merge cube stays and explodes 0.1 s later, through a
// delayed call; TNT beyond the edge is never reached.
TEST_F(ChainTest, HitTntExplodesOneTenthLater) {
  set({4, 0, 0}, "tnt:tnt");  // inside the always-hit core of a radius-5 blast
  set({0, 0, 9}, "tnt:tnt");  // beyond its edge
  ts.cmd("boom 0,0,0 5");
  EXPECT_EQ(at({4, 0, 0}), "tnt:tnt");
  EXPECT_EQ(ts.api().server().pending_delayed_calls(), 1u);
  ts.step(0.1);
  EXPECT_EQ(at({4, 0, 0}), "air");
  EXPECT_EQ(at({0, 0, 9}), "tnt:tnt");
  EXPECT_EQ(explosions(), 2u);
  EXPECT_EQ(ts.api().server().pending_delayed_calls(), 0u);
}

// A burning TNT in range survives and explodes when its own timer fires.
TEST_F(ChainTest, BurningTntInRangeKeepsItsFuse) {
  set({4, -1, 0}, "default:chest_locked"); // a support the blast leaves
  set({4, 0, 0}, "tnt:tnt_burning");
  ts.step(1);
  ts.cmd("boom 0,0,0 5");
  EXPECT_EQ(at({4, 0, 0}), "tnt:tnt_burning");
  EXPECT_EQ(ts.api().server().pending_delayed_calls(), 0u);
  ts.step(2.8);
  EXPECT_EQ(at({4, 0, 0}), "tnt:tnt_burning");
  ts.step(0.4);
  EXPECT_EQ(at({4, 0, 0}), "air");
  EXPECT_EQ(explosions(), 2u);
}

// A TNT hit twice before its delayed call, or merged meanwhile, explodes
// only once.
TEST_F(ChainTest, ATntExplodesAtMostOnce) {
  set({4, 0, 0}, "tnt:tnt");
  ts.cmd("boom 0,0,0 5");
  ts.cmd("boom 0,0,0 5");
  EXPECT_EQ(ts.api().server().pending_delayed_calls(), 2u);
  ts.step(0.1);
  EXPECT_EQ(explosions(), 3u);
  set({4, 0, 0}, "tnt:tnt");
  ts.cmd("boom 0,0,0 5");
  ts.cmd("boom 4,0,1"); // merges the TNT before its call runs
  ts.step(0.1);
  EXPECT_EQ(explosions(), 5u);
}

// A dense field of TNT ends: every TNT explodes at most once, and no
// delayed call is left.
TEST_F(ChainTest, ADenseFieldEnds) {
  fill({0, -1, 0}, {9, -1, 9}, "default:stone");
  fill({0, 0, 0}, {9, 0, 9}, "tnt:tnt");
  fill({0, 1, 0}, {9, 1, 9}, "tnt:tnt");
  tnt().burn({0, 0, 0});
  ts.step(4.2);
  for (int i = 0; i < 100 && (ts.api().server().pending_delayed_calls() > 0); ++i) ts.step(0.1);
  EXPECT_EQ(ts.api().server().pending_delayed_calls(), 0u);
  EXPECT_EQ(count_in({-5, -5, -5}, {15, 5, 15}, "group:tnt"), 0);
  EXPECT_EQ(count_in({-5, -5, -5}, {15, 5, 15}, "tnt:tnt_burning"), 0);
  EXPECT_GT(explosions(), 1u);
  EXPECT_LE(explosions(), 200u);
}

// Protected cells keep their nodes and give no drops; TNT in them is
// neither merged nor set off; an ownerless TNT breaks nothing protected.
TEST_F(ChainTest, ProtectionHoldsAgainstTheOwner) {
  world().set_protection_handler([](const Pos& p, const std::string& who) { return p.x >= 1 && who != "ann"; });
  fill({1, -4, -4}, {4, 4, 4}, "default:stone");
  set({2, 0, 0}, "tnt:tnt");
  set({0, 0, 0}, "tnt:tnt");
  EXPECT_EQ(tnt().boom({0, 0, 0}, tnt().kinds["tnt:tnt"]), 3);
  EXPECT_EQ(count_in({1, -4, -4}, {4, 4, 4}, "default:stone"), 4 * 9 * 9 - 1);
  EXPECT_EQ(at({2, 0, 0}), "tnt:tnt");
  EXPECT_EQ(ts.api().server().pending_delayed_calls(), 0u);
  EXPECT_TRUE(items_near({0, 0, 0}, 8).empty());
  // The owner's TNT may break what is protected against others.
  set({0, 0, 0}, "tnt:tnt");
  ts.cmd("setmeta 0,0,0 owner ann");
  EXPECT_EQ(tnt().boom({0, 0, 0}, tnt().kinds["tnt:tnt"]), 3); // the TNT at x = 2 merged
  EXPECT_EQ(at({2, 0, 0}), "air");
  EXPECT_EQ(at({1, 0, 0}), "air");
  EXPECT_FALSE(items_near({0, 0, 0}, 8).empty());
  // An explosion that ignores protection breaks it all.
  fill({1, -4, -4}, {4, 4, 4}, "default:stone");
  TntDefinition careless{.radius = 3, .ignore_protection = true};
  tnt().boom({0, 0, 0}, careless);
  EXPECT_EQ(at({1, 0, 0}), "air");
}
