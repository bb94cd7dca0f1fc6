#include "core_fixture.h"

using namespace vk;

namespace {

// Wall mountings of vines: the vine hangs on the node in that direction.
constexpr uint8_t kWallPlusX = 2;
constexpr uint8_t kWallFloor = 1;

class Rules : public test::CoreTest {
protected:
  Node vine(uint8_t wall = kWallPlusX) { return Node{"vkt_core:vine", 0, wall}; }
  void allow_searches() { core->leafdecay_trunk_find_allow_accumulator = 1000; }
  void decay(const Pos& p) { core->leafdecay(p, world().get_node(p)); }
};

} // namespace

TEST_F(Rules, VinesHoldOnFullCubesAndBelowVinesOfTheSameMounting) {
  EXPECT_TRUE(core->supports_vines("vkt_core:stone"));
  EXPECT_FALSE(core->supports_vines("vkt_core:grass_path")); // a box, not a full cube
  EXPECT_FALSE(core->supports_vines("vkt_core:snow"));
  EXPECT_FALSE(core->supports_vines("air"));
  EXPECT_FALSE(core->supports_vines("nobody:knows"));

  set({1, 5, 0}, "vkt_core:stone");
  for (int y = 5; y >= 2; --y) set({0, y, 0}, "vkt_core:vine", kWallPlusX);
  for (int y = 5; y >= 2; --y) EXPECT_TRUE(core->check_vines_supported({0, y, 0}, vine())) << y;
  // A different mounting under the chain is not held by it.
  set({0, 1, 0}, "vkt_core:vine", 4);
  EXPECT_FALSE(core->check_vines_supported({0, 1, 0}, world().get_node({0, 1, 0})));
  // A floor mounting never hangs from the vine above.
  EXPECT_FALSE(core->check_vines_supported({0, 1, 0}, vine(kWallFloor)));
  // A mounting value no vine can have counts as held.
  EXPECT_TRUE(core->check_vines_supported({0, 1, 0}, vine(200)));

  // With the wall gone the top vine decays; the chain follows one by one.
  world().remove_node({1, 5, 0});
  core->vines_decay({0, 5, 0}, vine());
  EXPECT_EQ(name_at({0, 5, 0}), "air");
  EXPECT_EQ(name_at({0, 4, 0}), "vkt_core:vine");
  core->vines_decay({0, 4, 0}, vine());
  EXPECT_EQ(name_at({0, 4, 0}), "air");
}

TEST_F(Rules, VinesGrowDownFreelyButNotSidewaysWhenCrowded) {
  fill({1, 0, -6}, {1, 10, 6}, "vkt_core:stone");
  set({0, 5, 0}, "vkt_core:vine", kWallPlusX);
  for (int i = 0; i < 400; ++i) core->vines_growth({0, 5, 0}, vine());
  EXPECT_EQ(name_at({0, 4, 0}), "vkt_core:vine");
  // Never onto the wall itself, never where the wall beside is missing.
  EXPECT_EQ(name_at({1, 5, 0}), "vkt_core:stone");
  EXPECT_EQ(name_at({-1, 5, 0}), "air");

  // Five vines in the box stop sideways and upward growth.
  fill({0, -10, 0}, {0, -10, 0}, "air");
  const Pos lone{0, -10, 0};
  fill({1, -11, -6}, {1, -9, 6}, "vkt_core:stone");
  for (int z : {-4, -3, 3, 4}) set({0, -10, z}, "vkt_core:vine", kWallPlusX);
  set(lone, "vkt_core:vine", kWallPlusX);
  for (int i = 0; i < 400; ++i) core->vines_growth(lone, vine());
  EXPECT_EQ(name_at(lone + Pos{0, 0, 1}), "air");
  EXPECT_EQ(name_at(lone + Pos{0, 0, -1}), "air");
  EXPECT_EQ(name_at(lone + Pos{0, 1, 0}), "air");
  EXPECT_EQ(name_at(lone - Pos{0, 1, 0}), "vkt_core:vine");
}

TEST_F(Rules, LeavesDecayBeyondTheirDistanceFromTrunks) {
  allow_searches();
  set({0, 0, 0}, "stand_in:tree");
  set({4, 4, -4}, "stand_in:leaves"); // within the cube of distance 4
  set({5, 0, 0}, "stand_in:leaves");  // one too far
  set({-5, 0, 0}, "stand_in:leaves", 1); // placed by a player
  decay({4, 4, -4});
  decay({5, 0, 0});
  decay({-5, 0, 0});
  EXPECT_EQ(name_at({4, 4, -4}), "stand_in:leaves");
  EXPECT_EQ(name_at({5, 0, 0}), "air");
  EXPECT_EQ(name_at({-5, 0, 0}), "stand_in:leaves");
  EXPECT_EQ(ts.api().objects().objects_in_radius({5, 0, 0}, 1.5).size(), 1u); // its sapling
}

TEST_F(Rules, CachedTrunkIsCheckedAgainAndBoundByTheLeafDistance) {
  allow_searches();
  set({0, 0, 0}, "stand_in:tree");
  set({0, 3, 0}, "stand_in:tree");
  set({2, 2, 0}, "stand_in:leaves");
  decay({2, 2, 0});
  ASSERT_EQ(core->leafdecay_trunk_cache.size(), 1u);
  // Without any allowance a cached trunk still keeps the leaf.
  core->leafdecay_trunk_find_allow_accumulator = 0;
  decay({2, 2, 0});
  EXPECT_EQ(name_at({2, 2, 0}), "stand_in:leaves");
  // Its trunk dug, the leaf searches again and finds the other one.
  allow_searches();
  Pos cached = core->leafdecay_trunk_cache.begin()->second;
  world().remove_node(cached);
  decay({2, 2, 0});
  EXPECT_EQ(name_at({2, 2, 0}), "stand_in:leaves");
  EXPECT_NE(core->leafdecay_trunk_cache.begin()->second, cached);

  // A shorter-reach leaf in a cached cell does not trust a trunk out of its reach.
  world().remove_node({0, 0, 0});
  world().remove_node({0, 3, 0});
  set({4, 0, 0}, "stand_in:tree");
  set({0, 4, 4}, "stand_in:leaves");
  decay({0, 4, 4});
  ASSERT_EQ(name_at({0, 4, 4}), "stand_in:leaves");
  set({0, 4, 4}, "stand_in:short_leaves");
  decay({0, 4, 4});
  EXPECT_EQ(name_at({0, 4, 4}), "air");
}

// The leaf's reach comes from the node handed to the rule, whatever its cell
// holds; a cached trunk whose block left memory still keeps it.
TEST_F(Rules, TheLeafGivenSetsTheReachAndAnUnloadedCachedTrunkKeepsIt) {
  allow_searches();
  set({0, 0, 0}, "stand_in:tree");
  struct Case {
    const char* cell;
    const char* given;
    const char* after;
  };
  for (Case c : {Case{"stand_in:leaves", "stand_in:leaves", "stand_in:leaves"},
                 Case{"stand_in:short_leaves", "stand_in:leaves", "stand_in:short_leaves"},
                 Case{"stand_in:leaves", "stand_in:short_leaves", "air"},
                 Case{"stand_in:short_leaves", "stand_in:tree", "stand_in:short_leaves"}}) {
    set({4, 0, 0}, c.cell); // the trunk is 4 away
    core->leafdecay({4, 0, 0}, Node{c.given});
    EXPECT_EQ(name_at({4, 0, 0}), c.after) << c.cell << " given as " << c.given;
  }

  set({-17, 0, 0}, "stand_in:tree");
  set({-16, 0, 0}, "stand_in:leaves");
  decay({-16, 0, 0});
  ASSERT_EQ(core->leafdecay_trunk_cache.size(), 1u);
  ASSERT_TRUE(world().unload_block(node_to_block(Pos{-17, 0, 0})));
  core->leafdecay_trunk_find_allow_accumulator = 0;
  decay({-16, 0, 0});
  EXPECT_EQ(name_at({-16, 0, 0}), "stand_in:leaves");
  ASSERT_EQ(core->leafdecay_trunk_cache.size(), 1u) << "the cached trunk still counts";
  EXPECT_EQ(core->leafdecay_trunk_cache.begin()->second, Pos(-17, 0, 0));
}

TEST_F(Rules, AllowanceIsSetEachStepAndLimitsSearches) {
  core->leafdecay_step(0.1);
  EXPECT_EQ(core->leafdecay_trunk_find_allow_accumulator, 500);
  core->leafdecay_step(0.0001);
  EXPECT_EQ(core->leafdecay_trunk_find_allow_accumulator, 0);
  set({9, 9, 9}, "stand_in:leaves");
  decay({9, 9, 9});
  EXPECT_EQ(name_at({9, 9, 9}), "stand_in:leaves"); // waits for a later firing
}

TEST_F(Rules, DecayedLeafTakesItsUnheldVinesAlong) {
  allow_searches();
  set({0, 0, 0}, "stand_in:leaves");
  // A vine on the leaf's -x side hangs on the leaf (wall direction +x).
  set({-1, 0, 0}, "vkt_core:vine", kWallPlusX);
  decay({0, 0, 0});
  EXPECT_EQ(name_at({0, 0, 0}), "air");
  EXPECT_EQ(name_at({-1, 0, 0}), "air");
}

TEST_F(Rules, LeavesFarFromTrunksDecayWhileThePlayerIsNear) {
  join();
  set({0, 0, 0}, "stand_in:tree");
  set({1, 0, 0}, "stand_in:leaves");
  set({8, 0, 0}, "stand_in:leaves");
  ts.step(120);
  EXPECT_EQ(name_at({1, 0, 0}), "stand_in:leaves");
  EXPECT_EQ(name_at({8, 0, 0}), "air");
}

TEST_F(Rules, OnlyOneLayerSnowAndIceMeltNearBrightLight) {
  set({0, 0, 0}, "stand_in:lamp");
  set({2, 0, 0}, "vkt_core:snow");
  set({0, 0, 2}, "vkt_core:snow_2");
  set({1, 0, 1}, "vkt_core:ice");
  set({8, 0, 8}, "vkt_core:snow");
  for (Pos p : {Pos{2, 0, 0}, Pos{0, 0, 2}, Pos{1, 0, 1}, Pos{8, 0, 8}}) core->melt(p, world().get_node(p));
  EXPECT_EQ(name_at({2, 0, 0}), "air");
  EXPECT_EQ(name_at({0, 0, 2}), "vkt_core:snow_2");
  EXPECT_EQ(name_at({1, 0, 1}), "air"); // ice leaves air, not water
  EXPECT_EQ(name_at({8, 0, 8}), "vkt_core:snow");
}

TEST_F(Rules, MeltingAndVineDecayRunAsPeriodicRules) {
  join();
  set({0, 0, 0}, "stand_in:lamp");
  set({2, 0, 0}, "vkt_core:snow");
  set({0, 0, 2}, "vkt_core:snow_2");
  set({4, 4, 4}, "vkt_core:vine", kWallPlusX); // nothing to hang on
  ts.step(800, 0.5);
  EXPECT_EQ(name_at({2, 0, 0}), "air");
  EXPECT_EQ(name_at({0, 0, 2}), "vkt_core:snow_2");
  EXPECT_EQ(name_at({4, 4, 4}), "air");
}
