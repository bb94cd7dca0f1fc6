#include "trees_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class Growth : public TreesTest {};

struct Species {
  const char* sapling;
  const char* trunk;
  const char* leaves;
};

const Species kAlone[] = {
    {"vkt_core:sapling", "vkt_core:tree", "vkt_core:leaves"},
    {"vkt_core:birchsapling", "vkt_core:birchtree", "vkt_core:birchleaves"},
    {"vkt_core:acaciasapling", "vkt_core:acaciatree", "vkt_core:acacialeaves"},
    {"vkt_core:sprucesapling", "vkt_core:sprucetree", "vkt_core:spruceleaves"},
    {"vkt_core:junglesapling", "vkt_core:jungletree", "vkt_core:jungleleaves"},
};

} // namespace

// Driven by the clock: the growth rule counts stages 1 and 2 in the sapling's
// metadata, one per successful firing, and the third grows the species' tree.
TEST_F(Growth, ASaplingGrowsThroughItsStagesIntoItsTree) {
  int x = -24;
  for (const Species& s : kAlone) {
    SCOPED_TRACE(s.sapling);
    const Pos p{x, 1, 0};
    x += 12;
    plant(p, s.sapling);
    EXPECT_EQ(world().find_meta(p)->get_string("stage"), "0");
    std::vector<int64_t> seen{0};
    // Windows shorter than the rule's interval see one firing at most.
    for (int window = 0; window < 400 && at(p) == s.sapling; ++window) {
      ts.step(5, 1);
      if (at(p) == s.sapling && stage(p) != seen.back()) seen.push_back(stage(p));
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(at(p), s.trunk);
    EXPECT_EQ(at(p + Pos{0, 1, 0}), s.trunk);
    auto leaves = find(p + Pos{-5, 0, -5}, p + Pos{5, 30, 5}, {s.leaves});
    ASSERT_GE(leaves.size(), 20u);
    for (const Pos& l : leaves) EXPECT_EQ(world().get_node(l).param2, 0) << "grown leaves decay";
    EXPECT_EQ(at(p - Pos{0, 1, 0}), "vkt_core:dirt_with_grass"); // the soil stays
  }
}

// Light and soil gate every step; a failed test leaves the stage alone, and
// the sapling advances as soon as both suffice.
TEST_F(Growth, GrowthWaitsInTheDarkAndOnPoorSoilAndRetries) {
  const Pos oak{0, 1, 0};
  plant(oak, "vkt_core:sapling");
  // Dawn: a sunlit cell gets 8, a little later 9.
  ts.api().clock().set_time_of_day(0.254);
  ASSERT_EQ(world().get_light(oak), 8);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(grow(oak));
  EXPECT_EQ(stage(oak), 0);
  ts.api().clock().set_time_of_day(0.26);
  ASSERT_EQ(world().get_light(oak), 9);
  EXPECT_TRUE(grow(oak));
  EXPECT_EQ(stage(oak), 1);
  EXPECT_TRUE(grow(oak));
  EXPECT_EQ(stage(oak), 2);
  EXPECT_TRUE(grow(oak));
  EXPECT_EQ(at(oak), "vkt_core:tree");

  // On a soil of rating 1 oak advances, acacia and dark oak do not.
  ts.api().clock().set_time_of_day(0.5);
  const Pos poor_oak{6, 1, 0}, acacia{9, 1, 0}, dark{12, 1, 0};
  plant(poor_oak, "vkt_core:sapling", "stand_in:farmland");
  plant(acacia, "vkt_core:acaciasapling", "stand_in:farmland");
  plant(dark, "vkt_core:darksapling", "stand_in:farmland");
  for (const Pos& p : {poor_oak, acacia, dark}) grow(p);
  EXPECT_EQ(stage(poor_oak), 1);
  EXPECT_EQ(stage(acacia), 0);
  EXPECT_EQ(stage(dark), 0);
  // Coarse dirt and sand rate nothing; dirt and podzol rate 2.
  for (const char* soil : {"vkt_core:coarse_dirt", "vkt_core:sand"}) {
    set(poor_oak - Pos{0, 1, 0}, soil);
    grow(poor_oak);
    EXPECT_EQ(stage(poor_oak), 1) << soil;
  }
  set(acacia - Pos{0, 1, 0}, "vkt_core:podzol");
  grow(acacia);
  EXPECT_EQ(stage(acacia), 1);

  // Walled in, a sapling waits through many firings; light lets it go on.
  const Pos shut{0, 1, 10};
  plant(shut, "vkt_core:birchsapling");
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = 0; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz)
        if (Pos{dx, dy, dz} != Pos{0, 0, 0}) set(shut + Pos{dx, dy, dz}, "vkt_core:stone");
  ASSERT_LT(world().get_light(shut).value_or(0), 9);
  ts.step(500, 1);
  EXPECT_EQ(at(shut), "vkt_core:birchsapling");
  EXPECT_EQ(stage(shut), 0);
  world().remove_node(shut + Pos{0, 1, 0});
  ts.step(2000, 1);
  EXPECT_EQ(at(shut), "vkt_core:birchtree");
}

TEST_F(Growth, GrowSaplingAnswersOnlyForExtendedSaplings) {
  const Pos p{0, 1, 0};
  plant(p, "vkt_core:junglesapling");
  set(p + Pos{0, 1, 0}, "vkt_core:stone"); // darkness
  set(p + Pos{1, 0, 0}, "vkt_core:stone");
  set(p + Pos{-1, 0, 0}, "vkt_core:stone");
  set(p + Pos{0, 0, 1}, "vkt_core:stone");
  set(p + Pos{0, 0, -1}, "vkt_core:stone");
  EXPECT_TRUE(grow(p));
  EXPECT_EQ(stage(p), 0);
  EXPECT_FALSE(core->grow_sapling(p, Node{"default:sapling"}));
  EXPECT_FALSE(core->grow_sapling(p, Node{"vkt_core:stone"}));
  EXPECT_EQ(at(p), "vkt_core:junglesapling");
}

TEST_F(Growth, DamagedStagesStillCount) {
  const Pos p{0, 1, 0};
  plant(p, "vkt_core:birchsapling");
  world().meta_for_write(p)->set_string("stage", "many");
  grow(p);
  EXPECT_EQ(stage(p), 1); // unreadable counts as 0
  set_stage(p, -40);
  grow(p);
  EXPECT_EQ(stage(p), 1); // below 0 counts as 0
  set_stage(p, 9);
  grow(p);
  EXPECT_EQ(at(p), "vkt_core:birchtree");
}

// Schematic trees fill only free cells: a block in the way stays.
TEST_F(Growth, SchematicTreesGrowAroundObstacles) {
  const Pos p{0, 1, 0};
  plant(p, "vkt_core:sapling");
  set(p + Pos{0, 3, 0}, "vkt_core:stone");
  set_stage(p, 2);
  grow(p);
  EXPECT_EQ(at(p), "vkt_core:tree");
  EXPECT_EQ(at(p + Pos{0, 3, 0}), "vkt_core:stone");
  EXPECT_FALSE(find(p + Pos{-4, 0, -4}, p + Pos{4, 15, 4}, {"vkt_core:leaves"}).empty());
}

// Grown leaves decay once cut off from their trunk; leaves a player places
// carry node parameter 1 and never do.
TEST_F(Growth, GrownLeavesDecayPlacedOnesStay) {
  EXPECT_EQ(ts.api().items().find("vkt_core:leaves")->place_param2, 1);
  const Pos p{0, 1, 0};
  plant(p, "vkt_core:birchsapling");
  set_stage(p, 2);
  grow(p);
  set({8, 10, 8}, "vkt_core:birchleaves", 1); // as placed by a player
  auto trunk = find(p, p + Pos{0, 20, 0}, {"vkt_core:birchtree"});
  ASSERT_FALSE(trunk.empty());
  for (const Pos& t : trunk) world().remove_node(t);
  core->leafdecay_trunk_find_allow_accumulator = 100000;
  for (const Pos& l : find(p + Pos{-3, 0, -3}, p + Pos{3, 20, 3}, {"vkt_core:birchleaves"}))
    core->leafdecay(l, world().get_node(l));
  core->leafdecay({8, 10, 8}, world().get_node({8, 10, 8}));
  EXPECT_TRUE(find(p + Pos{-3, 0, -3}, p + Pos{3, 20, 3}, {"vkt_core:birchleaves"}).empty());
  EXPECT_EQ(at({8, 10, 8}), "vkt_core:birchleaves");
}

// A tree's position not loaded: nothing is placed.
TEST_F(Growth, NoTreeWhereTheMapIsNotLoaded) {
  const Pos far{1000, 1, 1000};
  ASSERT_FALSE(world().get_light(far));
  core->generate_tree(far, kOakTree, false);
  EXPECT_FALSE(world().get_light(far));
  EXPECT_FALSE(world().get_node_or_nothing(far).has_value());
}
