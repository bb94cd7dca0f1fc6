#include "trees_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class V6Trees : public TreesTest {
protected:
  V6Trees() : TreesTest("v6") {}
  void grow_now(const Pos& p) {
    set_stage(p, 2);
    EXPECT_TRUE(grow(p));
  }
};

} // namespace

// The procedural oak: a five-node trunk under a crown without corner columns.
TEST_F(V6Trees, OakIsBuiltNodeByNode) {
  for (int i = 0; i < 6; ++i) {
    const Pos p{-20 + 8 * i, 1, 0};
    plant(p, "vkt_core:sapling");
    grow_now(p);
    for (int dy = 0; dy <= 4; ++dy) EXPECT_EQ(at(p + Pos{0, dy, 0}), "vkt_core:tree") << dy;
    EXPECT_NE(at(p + Pos{0, 5, 0}), "vkt_core:tree");
    for (int dy = 3; dy <= 6; ++dy)
      for (const Pos& corner : {Pos{2, 0, 2}, Pos{-2, 0, 2}, Pos{2, 0, -2}, Pos{-2, 0, -2}})
        EXPECT_EQ(at(p + corner + Pos{0, dy, 0}), "air");
    const auto leaves = find(p + Pos{-2, 3, -2}, p + Pos{2, 6, 2}, {"vkt_core:leaves"});
    EXPECT_GE(leaves.size(), 25u);
    EXPECT_TRUE(find(p + Pos{-3, 0, -3}, p + Pos{3, 2, 3}, {"vkt_core:leaves"}).empty());
  }
}

// The space above the sapling blocked: the procedural oak gives up, and the
// sapling is gone all the same.
TEST_F(V6Trees, ABlockedOakLeavesNothing) {
  const Pos p{0, 1, 0};
  plant(p, "vkt_core:sapling");
  set(p + Pos{0, 3, 0}, "vkt_core:stone");
  grow_now(p);
  EXPECT_EQ(at(p), "air");
  EXPECT_TRUE(find(p + Pos{-3, 0, -3}, p + Pos{3, 8, 3}, {"vkt_core:tree", "vkt_core:leaves"}).empty());
}

TEST_F(V6Trees, SpruceRisesNineToThirteenUnderLayeredNeedles) {
  for (int i = 0; i < 4; ++i) {
    const Pos p{-18 + 12 * i, 1, 0};
    plant(p, "vkt_core:sprucesapling");
    set(p + Pos{0, 2, 0}, "vkt_core:snow"); // top snow in the trunk's way gives way
    grow_now(p);
    const auto trunk = find(p, p + Pos{0, 20, 0}, {"vkt_core:sprucetree"});
    EXPECT_GE(trunk.size(), 10u);
    EXPECT_LE(trunk.size(), 14u);
    EXPECT_EQ(at(p), "vkt_core:sprucetree");
    EXPECT_EQ(at(p + Pos{0, 2, 0}), "vkt_core:sprucetree");
    const int top = trunk.back().y;
    EXPECT_EQ(at({p.x, top + 1, p.z}), "vkt_core:spruceleaves");
    EXPECT_EQ(at({p.x, top + 2, p.z}), "vkt_core:spruceleaves");
    EXPECT_GE(find(p + Pos{-3, 0, -3}, p + Pos{3, 20, 3}, {"vkt_core:spruceleaves"}).size(), 30u);
  }
}

TEST_F(V6Trees, JungleTreeHasACrownAndRoots) {
  const Pos p{0, 1, 0};
  plant(p, "vkt_core:junglesapling");
  // Soil all round, so that roots go in beside the trunk's foot.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) set(p + Pos{dx, -1, dz}, "vkt_core:dirt");
  set(p + Pos{1, -1, 0}, "air"); // a hole the root fills
  grow_now(p);
  const auto trunk = find(p, p + Pos{0, 14, 0}, {"vkt_core:jungletree"});
  EXPECT_GE(trunk.size(), 8u);
  EXPECT_LE(trunk.size(), 12u);
  const int h = trunk.back().y - p.y + 1;
  // The crown core fills the 3x3 columns from h-3 to h+1, above the trunk too.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz)
      EXPECT_EQ(at(p + Pos{dx, h, dz}), "vkt_core:jungleleaves");
  const auto roots = find(p + Pos{-1, -1, -1}, p + Pos{1, 0, 1}, {"vkt_core:jungletree"});
  EXPECT_GE(roots.size(), 2u); // the foot itself and at least one root
}

// Trees from a square and the other species keep their schematics in "v6"
// worlds too.
TEST_F(V6Trees, SquaresAndOtherSpeciesStillUseSchematics) {
  const Pos anchor{0, 1, 0};
  for (const Pos& d : {Pos{0, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{1, 0, -1}}) plant(anchor + d, "vkt_core:sprucesapling");
  grow_now(anchor);
  EXPECT_EQ(find(anchor + Pos{-5, 10, -5}, anchor + Pos{5, 10, 5}, {"vkt_core:sprucetree"}).size(), 4u);
  const Pos birch{16, 1, 0};
  plant(birch, "vkt_core:birchsapling");
  grow_now(birch);
  EXPECT_EQ(at(birch + Pos{0, 5, 0}), "vkt_core:birchtree");
}
