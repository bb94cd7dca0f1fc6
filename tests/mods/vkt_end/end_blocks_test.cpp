// The End's blocks: their definitions, the end rod's facing, the pillar's
// axis, the falling dragon egg and the recipes.
#include "engine/craft/craft_registry.h"
#include "end_fixture.h"

using namespace vk;

using EndBlocks = test::EndTest;

// Checks the End's blocks in three ways: definitions against a table, placement by a player who
// clicks a face, and recipes through the craft registry. The placement tests put down a support
// block, give the player an item and click, then read the facing from param2 of the new node. The
// dragon egg test also steps the server, since the fall happens after the placement.
TEST_F(EndBlocks, Definitions) {
  struct Row {
    const char* name;
    const char* description;
    double hardness, blast;
    int light;
    bool ground;
  };
  const Row rows[] = {
      {"vkt_end:end_stone", "End Stone", 3, 45, 0, true},
      {"vkt_end:end_bricks", "End Stone Bricks", 0.8, 4, 0, false},
      {"vkt_end:purpur_block", "Purpur Block", 1.5, 30, 0, false},
      {"vkt_end:purpur_pillar", "Purpur Pillar", 1.5, 30, 0, false},
      {"vkt_end:end_rod", "End Rod", 0, 0, 14, false},
      {"vkt_end:dragon_egg", "Dragon Egg", 3, 45, 1, false},
  };
  for (const Row& r : rows) {
    const ItemDef& d = def(r.name);
    EXPECT_EQ(d.description, r.description);
    // The default is -1, so a missing field cannot pass for the 0 expected of the end rod.
    EXPECT_EQ(d.field<double>("_vkt_hardness", -1), r.hardness) << r.name;
    EXPECT_EQ(d.field<double>("_vkt_blast_resistance", -1), r.blast) << r.name;
    EXPECT_EQ(d.light_source, r.light) << r.name;
    EXPECT_EQ(d.is_ground_content, r.ground) << r.name;
    EXPECT_EQ(d.stack_max, 64) << r.name;
    EXPECT_FALSE(d.field<std::string>("_doc_items_longdesc", "").empty()) << r.name;
  }
  EXPECT_TRUE(def("vkt_end:end_stone").after_dig_node);
  EXPECT_EQ(def("vkt_end:purpur_pillar").group("purpur_block"), 1);
  EXPECT_EQ(def("vkt_end:purpur_block").group("purpur_block"), 1);
  EXPECT_EQ(def("vkt_end:dragon_egg").node_box.fixed.size(), 9u);
  EXPECT_EQ(def("vkt_end:end_rod").collision_box.fixed.size(), 1u);
}

TEST_F(EndBlocks, AnEndRodPointsAwayFromTheFaceItIsPutOn) {
  struct Case {
    const char* face;
    Pos side; // from the clicked block to the rod
    uint8_t facing;
  };
  // These values are four times an axis number with no turn added: 20 is axis 5 and 4 is axis 1.
  const Case cases[] = {{"ceiling", {0, -1, 0}, 20}, {"-x", {-1, 0, 0}, 16}, {"+x", {1, 0, 0}, 12},
                        {"-z", {0, 0, -1}, 8},       {"+z", {0, 0, 1}, 4}};
  const Pos block{0, 5, 0};
  for (const Case& c : cases) {
    set(block, "vkt_core:stone");
    set(block + c.side, "air");
    hold("vkt_end:end_rod");
    place(block, block + c.side);
    EXPECT_EQ(at(block + c.side), "vkt_end:end_rod") << c.face;
    // The player is not moved between these cases, so the facing comes from the clicked face.
    EXPECT_EQ(world().get_node(block + c.side).param2, c.facing) << c.face;
  }
  // On a floor the rod stands up, turned toward the placer's side.
  for (const auto& [from, turn] : {std::pair{Vec3d{0, 6, -3}, 0}, std::pair{Vec3d{-3, 6, 0}, 1},
                                   std::pair{Vec3d{0, 6, 3}, 2}, std::pair{Vec3d{3, 6, 0}, 3}}) {
    set(block + Pos{0, 1, 0}, "air");
    // The player must be moved before placing, as the turn is taken from where they stand at that
    // moment.
    player->set_pos(from);
    hold("vkt_end:end_rod");
    place(block, block + Pos{0, 1, 0});
    EXPECT_EQ(world().get_node(block + Pos{0, 1, 0}).param2, turn) << from.x << " " << from.z;
  }
}

TEST_F(EndBlocks, APurpurPillarFollowsTheClickedFace) {
  const Pos block{0, 5, 0};
  set(block, "vkt_core:stone");
  hold("vkt_end:purpur_pillar 3");
  place(block, block + Pos{0, 1, 0});
  place(block, block + Pos{1, 0, 0});
  place(block, block + Pos{0, 0, 1});
  // Dividing by 4 drops the turn and leaves the axis, so any param2 from 0 to 3 counts as upright.
  EXPECT_EQ(world().get_node(block + Pos{0, 1, 0}).param2 / 4, 0) << "upright";
  EXPECT_EQ(world().get_node(block + Pos{1, 0, 0}).param2 / 4 >= 3, true) << "along x";
  const int z_axis = world().get_node(block + Pos{0, 0, 1}).param2 / 4;
  // A pillar looks along z either way round, so param2 from 4 to 11 is accepted.
  EXPECT_TRUE(z_axis == 1 || z_axis == 2) << "along z";
  // Started with three, so each of the three clicks must have placed one.
  EXPECT_EQ(player->wielded_item().count(), 0);
}

TEST_F(EndBlocks, ADragonEggOverAirFalls) {
  set({1, 0, 0}, "vkt_core:stone");
  set({0, 4, 0}, "vkt_core:stone");
  hold("vkt_end:dragon_egg");
  // The egg goes against the side of the block at 0,4,0, into a cell with nothing under it until
  // the stone at 1,0,0.
  place({0, 4, 0}, {1, 4, 0});
  // Gives the egg time to fall from y 4 and settle at y 1, on top of that stone.
  ts.step(3);
  EXPECT_EQ(at({1, 4, 0}), "air");
  EXPECT_EQ(at({1, 1, 0}), "vkt_end:dragon_egg");
}

TEST_F(EndBlocks, Recipes) {
  CraftGrid grid;
  // Four items in a grid two wide form a two by two square. The same grid serves the second
  // recipe, with only its items replaced.
  grid.width = 2;
  grid.items = {ItemStack(kEndStone), ItemStack(kEndStone), ItemStack(kEndStone), ItemStack(kEndStone)};
  EXPECT_EQ(ts.api().crafts().craft(grid).item.to_string(), "vkt_end:end_bricks 4");
  const std::string popped = "vkt_end:chorus_fruit_popped";
  grid.items = {ItemStack(popped), ItemStack(popped), ItemStack(popped), ItemStack(popped)};
  EXPECT_EQ(ts.api().crafts().craft(grid).item.to_string(), "vkt_end:purpur_block 4");
  // The inputs of creature items are not registered yet; the recipes are.
  EXPECT_EQ(ts.api().crafts().recipes_for("vkt_end:end_rod").size(), 1u);
  EXPECT_EQ(ts.api().crafts().recipes_for("vkt_end:ender_eye").size(), 1u);
}
