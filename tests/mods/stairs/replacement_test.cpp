/*
 * Checks the optional conversion of old "upside_down" placeholder nodes into turned stairs and
 * slabs. Without the setting, neither the placeholders nor a periodic rule exist. With it, the
 * tests look at the placeholder definitions, then set some in the world and step the server's time
 * until the rule has replaced them.
 */
#include <gtest/gtest.h>

#include "stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class LegacyReplacement : public StairsTest {
protected:
  // The setting has to reach the base constructor, ahead of start(), because it decides what gets
  // registered.
  LegacyReplacement() : StairsTest({{"enable_stairs_replace_abm", "true"}}) {
    start();
    player_at({0, 0, 0});
  }
};

} // namespace

TEST_F(StairsTest, WithoutTheSettingThereAreNoPlaceholdersAndNoRule) {
  start();
  EXPECT_FALSE(items().registered("stairs:slab_stoneupside_down"));
  EXPECT_FALSE(items().registered("stairs:stair_stoneupside_down"));
  EXPECT_EQ(world().node_rules().periodic_count(), 0u);
}

TEST_F(LegacyReplacement, PlaceholdersExistForStairsAndSlabsOnly) {
  const ItemDef& slab = def("stairs:slab_stoneupside_down");
  EXPECT_EQ(slab.groups, (Groups{{"slabs_replace", 1}}));
  // The replacement's name travels in the placeholder's own definition.
  EXPECT_EQ(slab.field<std::string>("replace_name", ""), "stairs:slab_stone");
  EXPECT_EQ(def("stairs:stair_woodupside_down").field<std::string>("replace_name", ""), "stairs:stair_wood");
  EXPECT_FALSE(items().registered("stairs:stair_inner_woodupside_down"));
  EXPECT_FALSE(items().registered("stairs:stair_outer_woodupside_down"));
}

TEST_F(LegacyReplacement, PlaceholdersTurnIntoUpsideDownShapesWithinSixteenSeconds) {
  struct Case {
    Pos pos;
    const char* placeholder;
    uint8_t param2;
    const char* becomes;
    int param2_after;
  };
  // The upside-down value is 20 plus the opposite turn: 0 gives 20, 1 gives 23, 2 gives 22 and 3
  // gives 21. For the stored 9 the horizontal part is 9 % 4 = 1, hence 23.
  const Case cases[] = {
      {{0, 0, 0}, "stairs:slab_stoneupside_down", 1, "stairs:slab_stone", 23},
      {{1, 0, 0}, "stairs:stair_woodupside_down", 0, "stairs:stair_wood", 20},
      {{2, 0, 0}, "stairs:stair_woodupside_down", 3, "stairs:stair_wood", 21},
      {{3, 0, 0}, "stairs:slab_stoneupside_down", 2, "stairs:slab_stone", 22},
      // A stored facing beyond the horizontal ones keeps only its horizontal part.
      {{4, 0, 0}, "stairs:slab_stoneupside_down", 9, "stairs:slab_stone", 23},
  };
  for (const auto& c : cases) world().set_node(c.pos, Node{c.placeholder, 0, c.param2});
  // After 15 seconds the rule must not have run yet; the next step brings the total to 16.5, by
  // which time all five nodes must have changed.
  server.step(15);
  EXPECT_EQ(world().get_node({0, 0, 0}).name, "stairs:slab_stoneupside_down");
  server.step(1.5);
  for (const auto& c : cases) {
    Node n = world().get_node(c.pos);
    EXPECT_EQ(n.name, c.becomes) << pos_to_string(c.pos);
    EXPECT_EQ(n.param2, c.param2_after) << pos_to_string(c.pos);
  }
}
