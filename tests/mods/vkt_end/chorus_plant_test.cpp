// The chorus nodes' definitions, the flower's placement rule and the detach
// search that digs what no longer reaches end stone.
#include "end_fixture.h"

using namespace vk;

using ChorusPlant = test::EndTest;

// Checks the chorus nodes' definitions, then where a held flower may be placed, then what falls
// when part of a plant is dug. The placement tests set up the cells, click with a flower in hand,
// and read the target cell and the click's effect on the stack or the chest. The detach tests use
// a second fixture that builds the same plant for each test; they dig one cell, count the plant
// cells left with standing(), and in places read the tally of dropped items.
TEST_F(ChorusPlant, Definitions) {
  for (const char* name : {kChorusFlower, kChorusFlowerDead, kChorusStem}) {
    const ItemDef& d = def(name);
    EXPECT_EQ(d.group("chorus_plant"), 1) << name;
    EXPECT_EQ(d.field<double>("_vkt_hardness", 0), 0.4) << name;
    EXPECT_EQ(d.field<double>("_vkt_blast_resistance", 0), 2) << name;
    EXPECT_TRUE(d.after_dig_node) << name;
    EXPECT_TRUE(d.sunlight_propagates) << name;
  }
  EXPECT_EQ(def(kChorusFlower).node_placement_prediction, "");
  EXPECT_EQ(def(kChorusFlower).node_box.fixed.size(), 7u);
  EXPECT_EQ(def(kChorusFlowerDead).drop.item, kChorusFlower);
  const ItemDef& stem = def(kChorusStem);
  EXPECT_EQ(stem.group("not_in_creative_inventory"), 1);
  ASSERT_EQ(stem.drop.entries.size(), 1u);
  EXPECT_EQ(stem.drop.entries[0].rarity, 2);
  const Box down = stem.node_box.connected.at("connect_bottom").at(0);
  // A box holds its low corner at indexes 0 to 2 and its high corner at 3 to 5, so this is the
  // width along x and the next line the depth along z.
  EXPECT_DOUBLE_EQ(down[3] - down[0], 6.0 / 16);
  EXPECT_DOUBLE_EQ(down[5] - down[2], 8.0 / 16);
  EXPECT_EQ(stem.connects_to.size(), 4u);
  EXPECT_EQ(def("vkt_end:chorus_fruit_popped").field<std::string>("_doc_items_longdesc", ""),
            "This item is primarily used for crafting other items.");
}

TEST_F(ChorusPlant, FlowerPlacementRule) {
  struct Case {
    const char* what;
    std::vector<std::pair<Pos, std::string>> nodes;
    Pos under, above;
    bool placed;
  };
  const Pos target{0, 5, 0};
  // Upright placement needs end stone or a living stem below. Sideways placement needs exactly one
  // stem beside the target and air under it, so a second stem at 0,5,1 or stone at 0,4,0 is enough
  // to refuse it.
  const Case cases[] = {
      {"on end stone", {{{0, 4, 0}, kEndStone}}, {0, 4, 0}, target, true},
      {"on a stem", {{{0, 4, 0}, kChorusStem}}, {0, 4, 0}, target, true},
      {"on a dead flower", {{{0, 4, 0}, kChorusFlowerDead}}, {0, 4, 0}, target, false},
      {"on stone", {{{0, 4, 0}, "vkt_core:stone"}}, {0, 4, 0}, target, false},
      {"beside one stem", {{{1, 5, 0}, kChorusStem}}, {1, 5, 0}, target, true},
      {"beside two stems", {{{1, 5, 0}, kChorusStem}, {{0, 5, 1}, kChorusStem}}, {1, 5, 0}, target, false},
      {"beside one stem, not on air", {{{1, 5, 0}, kChorusStem}, {{0, 4, 0}, "vkt_core:stone"}}, {1, 5, 0},
       target, false},
  };
  for (const Case& c : cases) {
    // Clears each cell the cases use, so a stem or flower from the case before cannot count as a
    // neighbour.
    for (const Pos& p : {Pos{0, 4, 0}, Pos{0, 5, 0}, Pos{1, 5, 0}, Pos{0, 5, 1}}) set(p, "air");
    for (const auto& [p, name] : c.nodes) set(p, name);
    hold("vkt_end:chorus_flower 5");
    place(c.under, c.above);
    EXPECT_EQ(at(target), c.placed ? kChorusFlower : "air") << c.what;
    // A refused placement must leave all five flowers in the hand.
    EXPECT_EQ(player->wielded_item().count(), c.placed ? 4 : 5) << c.what;
    if (c.placed) {
      EXPECT_EQ(world().get_node(target).param2, 0) << c.what;
    }
  }
}

TEST_F(ChorusPlant, ARightClickableNodeTakesTheClick) {
  set({0, 4, 0}, "stand_in:chest");
  set({0, 3, 0}, kEndStone);
  hold(kChorusFlower);
  place({0, 4, 0}, {0, 5, 0});
  EXPECT_EQ(test::g_chest_clicks, 1);
  // The end stone under the chest makes no difference, as the chest was clicked and no flower is
  // placed.
  EXPECT_EQ(at({0, 5, 0}), "air");
}

// End stone with a stem column of three, a side branch, a flower and a dead flower.
class ChorusDetach : public test::EndTest {
protected:
  ChorusDetach() {
    set({0, 0, 0}, kEndStone);
    for (int y = 1; y <= 3; ++y) set({0, y, 0}, kChorusStem);
    set({0, 4, 0}, kChorusFlower);
    set({1, 3, 0}, kChorusStem);
    set({1, 4, 0}, kChorusFlowerDead);
  }
  // The six cells of the plant without the end stone, so a plant that has wholly fallen counts 0.
  const std::vector<Pos> plant_cells{{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {1, 3, 0}, {1, 4, 0}};
  int standing() {
    int n = 0;
    // Anything other than air counts as standing, whatever the node is.
    for (const Pos& p : plant_cells) n += at(p) != "air";
    return n;
  }
};

TEST_F(ChorusDetach, DiggingTheBaseStemDropsTheWholePlant) {
  dig({0, 1, 0});
  EXPECT_EQ(standing(), 0);
  // A dead flower drops a living one, so both tips add to the same count.
  EXPECT_EQ(dropped[kChorusFlower], 2) << "the flower and the dead flower";
  // The plant has four stems, three in the column and one at the side, and a fruit drops only by
  // chance.
  EXPECT_LE(dropped[kChorusFruit], 4);
  EXPECT_EQ(at({0, 0, 0}), kEndStone);
}

TEST_F(ChorusDetach, DiggingTheEndStoneDropsThePlant) {
  dig({0, 0, 0});
  EXPECT_EQ(standing(), 0);
}

TEST_F(ChorusDetach, AGroupStillTouchingEndStoneStaysWhole) {
  set({2, 3, 0}, kEndStone);
  dig({0, 1, 0});
  // The new end stone touches the side stem at 1,3,0, which holds up the rest. Only the dug stem
  // is gone, so 6 becomes 5.
  EXPECT_EQ(standing(), 5);
  EXPECT_EQ(dropped[kChorusFlower], 0);
}

TEST_F(ChorusDetach, DiggingAMiddleStemOfAPlantThatStillReachesEndStoneDropsNothingElse) {
  set({2, 0, 0}, kEndStone);
  set({2, 1, 0}, kChorusStem);
  set({2, 2, 0}, kChorusStem);
  set({2, 3, 0}, kChorusStem);
  // The lower stem still stands on the first end stone. The upper part hangs on through 1,3,0 and
  // 2,3,0 down the second column, so the search has to follow a path that goes sideways and then
  // down.
  dig({0, 2, 0});
  EXPECT_EQ(standing(), 5);
  EXPECT_EQ(at({2, 3, 0}), kChorusStem);
}

TEST_F(ChorusDetach, AGroupReachingAnUnloadedCellCountsAsAttached) {
  for (int y = 5; y <= top_loaded_y(); ++y) set({0, y, 0}, kChorusStem); // up to the edge of the loaded area
  dig({0, 0, 0});
  // The search cannot tell what lies past the loaded area, so it leaves the plant alone even
  // though its end stone is gone.
  EXPECT_EQ(standing(), 6);
}

TEST_F(ChorusDetach, ALargePlantIsDugWithoutNesting) {
  // A solid block of stems far larger than a nested search could handle.
  for (int x = -10; x <= 10; ++x)
    for (int y = 1; y <= 20; ++y)
      for (int z = -10; z <= 10; ++z) set({x, y, z}, kChorusStem);
  // The block is 21 by 20 by 21, or 8820 stems, and replaces the small plant. This end stone is
  // its only support, so one dig must bring down all of it.
  dig({0, 0, 0});
  EXPECT_TRUE(world().find_nodes_in_area({-10, 1, -10}, {10, 20, 10}, {kChorusStem}).positions.empty());
  // Fruit drops are random, so only their presence is checked.
  EXPECT_GT(dropped[kChorusFruit], 0);
}
