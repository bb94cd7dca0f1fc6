// Death: the modes, where the bones go, what drops, and the log and chat lines.
#include "bones_world.h"
#include "mods/bones/bones_table.h"
#include "engine/modules/modules.h"

using namespace vk;

namespace {

using test::BonesWorld;
using test::bones_options;

// The flag goes in through the constructor so that it is set when the server loads the module.
struct Messages : BonesWorld {
  Messages() : BonesWorld(bones_options({{"bones_position_message", "true"}})) {}
};

TEST_F(BonesWorld, DeathFillsBonesFacingTheLookAndEmptiesTheLists) {
  // The order of this table is the order in which the lists are emptied into the bones.
  EXPECT_EQ(server.api().modules().table<BonesTable>("bones")->player_inventory_lists,
            (std::vector<std::string>{"main", "craft"}));
  // Rounds to the cell (0,0,0), which is where the bones are expected.
  ann->set_pos({0.4, 0.3, -0.2});
  ann->set_look(-1.5708, 0); // towards +x
  // Both stacks leave gaps on purpose. Bones are filled from slot 0 without gaps, so main slot 3
  // becomes slot 0 and craft slot 0 becomes slot 1.
  list(*ann, "main").set(3, ItemStack("test:item1", 5));
  list(*ann, "craft").set(0, ItemStack("test:item2", 1));
  die(*ann);
  const Pos cell{0, 0, 0};
  ASSERT_EQ(at(cell), "bones:bones");
  // Facedir 1 is the direction +x, matching a yaw of minus a quarter turn.
  EXPECT_EQ(world.get_node(cell).param2, 1);
  EXPECT_EQ(stacks_in(*ann), 0);
  EXPECT_EQ(bones(cell).size(), 32);
  EXPECT_EQ(bones(cell).get(0), ItemStack("test:item1", 5));
  EXPECT_EQ(bones(cell).get(1), ItemStack("test:item2", 1));
  EXPECT_EQ(meta(cell).get_string("owner"), "ann");
  EXPECT_EQ(meta(cell).get_string("infotext"), "ann's fresh bones");
  // The age starts at 0 because the cell is not protected against Ann.
  EXPECT_EQ(meta(cell).get_string("time"), "0");
  // The text contains the position of the node, so it must be built for each block. The 8 by 4
  // grid shows the 32 slots checked above.
  EXPECT_EQ(meta(cell).get_string("formspec"),
            "size[8,9]list[nodemeta:0,0,0;main;0,0.3;8,4;]list[current_player;main;0,4.85;8,1;]"
            "list[current_player;main;0,6.08;8,3;8]listring[nodemeta:0,0,0;main]listring[current_player;main]"
            "image[0,4.85;1,1;gui_hb_bg.png]image[1,4.85;1,1;gui_hb_bg.png]image[2,4.85;1,1;gui_hb_bg.png]"
            "image[3,4.85;1,1;gui_hb_bg.png]image[4,4.85;1,1;gui_hb_bg.png]image[5,4.85;1,1;gui_hb_bg.png]"
            "image[6,4.85;1,1;gui_hb_bg.png]image[7,4.85;1,1;gui_hb_bg.png]");
  auto timer = world.get_timer(cell);
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->timeout, 10);
  EXPECT_TRUE(server.log.contains("ann dies at (0,0,0). Bones placed"));
  EXPECT_TRUE(chat_to("ann").empty()); // the message flag is off by default
  EXPECT_TRUE(dropped_items().empty());
}

TEST_F(BonesWorld, FortyStacksFillThirtyTwoSlotsAndTheRestDrops) {
  fill(*ann, 40);
  die(*ann);
  EXPECT_EQ(stacks_in(*ann), 0);
  int kept = 0;
  for (const auto& s : bones({0, 0, 0}).stacks()) kept += !s.empty();
  EXPECT_EQ(kept, 32);
  // 40 stacks less 32 slots leaves 8.
  EXPECT_EQ(dropped_items().size(), 8u);
  for (Entity* e : dropped_items()) {
    EXPECT_EQ(e->velocity().y, 5);
    EXPECT_LE(std::abs(e->velocity().x), 10.0 / 9);
    // The sideways speed is a whole number from -10 to 10 divided by 9, so nine times it must be
    // whole again; 7/9 gives 7, for instance.
    EXPECT_DOUBLE_EQ(e->velocity().x * 9, std::round(e->velocity().x * 9));
  }
}

TEST_F(BonesWorld, BonesReplaceLiquidsButNotAFilledChest) {
  world.set_node({0, 0, 0}, Node{"default:water_source"});
  list(*ann, "main").set(0, ItemStack("test:item0"));
  die(*ann);
  EXPECT_EQ(at({0, 0, 0}), "bones:bones");

  // A chest with something inside stays; the bones go next to it.
  PlayerPtr cy = join("cy", {4, 0, 4});
  world.set_node({4, 0, 4}, Node{"default:chest"});
  // The content is what protects the chest, so it has to be in place before Cy dies.
  world.meta_for_write({4, 0, 4})->inventory().list("main")->set(0, ItemStack("test:item5"));
  list(*cy, "main").set(0, ItemStack("test:item1"));
  die(*cy);
  EXPECT_EQ(at({4, 0, 4}), "default:chest");
  auto found = world.find_nodes_in_area({3, -1, 3}, {5, 1, 5}, {"bones:bones"});
  // Stops the test when no bones were found, since the next line reads the first position.
  ASSERT_EQ(found.positions.size(), 1u);
  EXPECT_EQ(bones(found.positions[0]).get(0), ItemStack("test:item1"));
}

TEST_F(Messages, WalledInOrProtectedTheInventoryDrops) {
  // Stone all around a stone death cell: no cell takes the bones.
  for (int y = 0; y <= 3; ++y)
    for (int z = -1; z <= 1; ++z)
      for (int x = -1; x <= 1; ++x) world.set_node({x, y, z}, Node{"default:stone"});
  // Every cell within one node of (0,1,0) is now stone. The layer at y = 3 is there for Bob, who
  // dies one node higher.
  ann->set_pos({0, 1, 0});
  list(*ann, "main").set(0, ItemStack("test:item0", 3));
  list(*ann, "craft").set(8, ItemStack("test:item1"));
  die(*ann);
  EXPECT_TRUE(world.find_nodes_in_area({-2, -1, -2}, {2, 3, 2}, {"bones:bones"}).positions.empty());
  auto names = dropped_names();
  // Sorted so that the check does not depend on the order in which the entities are listed. The
  // bones item comes on top of the two carried stacks.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bones:bones", "test:item0", "test:item1"}));
  EXPECT_EQ(stacks_in(*ann), 0);
  EXPECT_TRUE(server.log.contains("ann dies at (0,1,0). Inventory dropped"));
  EXPECT_EQ(chat_to("ann"), (std::vector<std::string>{"ann died at (0,1,0), and dropped their inventory."}));

  // Bob dies in an opening whose only air cell is protected against him.
  world.set_node({0, 1, 0}, Node{"air"});
  protect({{0, 1, 0}});
  // Bob's own cell (0,2,0) is still stone, which leaves (0,1,0) as the one candidate, and
  // protection rules that out. This differs from dying inside a protected air cell, where the
  // bones are placed.
  bob->set_pos({0, 2, 0});
  list(*bob, "main").set(0, ItemStack("test:item2"));
  die(*bob);
  EXPECT_EQ(at({0, 1, 0}), "air");
  EXPECT_EQ(stacks_in(*bob), 0);
  EXPECT_EQ(chat_to("bob"), (std::vector<std::string>{"bob died at (0,2,0), and dropped their inventory."}));
}

TEST_F(Messages, TheChatLineNamesTheDeathCellWhenTheBonesGoNextToIt) {
  world.set_node({0, 0, 0}, Node{"default:stone"});
  ann->set_pos({0.2, 0.1, 0});
  list(*ann, "main").set(0, ItemStack("test:item0"));
  die(*ann);
  EXPECT_EQ(at({0, 0, 0}), "default:stone");
  EXPECT_EQ(world.find_nodes_in_area({-1, -1, -1}, {1, 1, 1}, {"bones:bones"}).positions.size(), 1u);
  // Names the rounded death cell, which is still stone, and not the neighbour that holds the
  // bones.
  EXPECT_EQ(chat_to("ann"), (std::vector<std::string>{"ann died at (0,0,0), and bones were placed."}));
}

struct ModeCase {
  const char* mode;
  bool creative;
  bool bones_placed, dropped;
  const char* log;
};
// The default fixture is enough here, unlike for the sharing settings, because the mode can be
// changed after the server has started.
struct BonesModes : BonesWorld, ::testing::WithParamInterface<ModeCase> {};

// The setting is read at each death; anything unknown counts as "bones".
TEST_P(BonesModes, DecideWhereTheInventoryGoes) {
  const ModeCase& c = GetParam();
  server.api().settings().set("bones_mode", c.mode);
  if (c.creative) server.api().players().grant("ann", {"creative"}, "test");
  list(*ann, "main").set(0, ItemStack("test:item0"));
  die(*ann);
  EXPECT_EQ(at({0, 0, 0}) == "bones:bones", c.bones_placed);
  EXPECT_EQ(!dropped_items().empty(), c.dropped);
  // The single stack either went into bones or onto the ground, which leaves 0, or it stayed with
  // Ann, which leaves 1.
  EXPECT_EQ(stacks_in(*ann), c.bones_placed || c.dropped ? 0 : 1);
  EXPECT_TRUE(server.log.contains(std::string("ann dies at (0,0,0)") + c.log));
}

// The last row shows that the creative privilege wins over the mode: Ann keeps her stack although
// the mode is "bones". An unknown mode gives the same result as the first row.
INSTANTIATE_TEST_SUITE_P(Settings, BonesModes,
                         ::testing::Values(ModeCase{"bones", false, true, false, ". Bones placed"},
                                           ModeCase{"nonsense", false, true, false, ". Bones placed"},
                                           ModeCase{"drop", false, false, true, ". Inventory dropped"},
                                           ModeCase{"keep", false, false, false, ". No bones placed"},
                                           ModeCase{"bones", true, false, false, ". No bones placed"}));

TEST_F(Messages, EmptyListsLeaveNothing) {
  die(*ann);
  // The mode is still "bones", so it is the empty lists that prevent the block, and no bones item
  // is dropped either.
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_TRUE(dropped_items().empty());
  EXPECT_TRUE(server.log.contains("ann dies at (0,0,0). No bones placed"));
  EXPECT_EQ(chat_to("ann"), (std::vector<std::string>{"ann died at (0,0,0)."}));
}

TEST_F(BonesWorld, DropModeScattersEveryStackAndOneBonesItem) {
  server.api().settings().set("bones_mode", "drop");
  fill(*ann, 3);
  die(*ann);
  EXPECT_EQ(stacks_in(*ann), 0);
  auto items = dropped_items();
  // Three stacks and one bones item. The count is asserted first because back() needs a list that
  // is not empty.
  ASSERT_EQ(items.size(), 4u);
  // Expects the bones item to be dropped after the stacks and the entities to be listed in that
  // order.
  EXPECT_EQ(item_entity::get_item(*items.back()).name(), "bones:bones");
  for (Entity* e : items) {
    EXPECT_EQ(e->velocity().y, 5);
    EXPECT_LE(std::abs(e->velocity().z), 10.0 / 9);
  }
}

// Nothing that could not land somewhere leaves the player.
TEST_F(BonesWorld, WhatCannotBeDroppedStaysInTheLists) {
  // Death in unloaded space: no bones, no dropped item, nothing lost.
  ann->set_pos({500, 0, 500});
  list(*ann, "main").set(2, ItemStack("test:item0", 4));
  list(*ann, "craft").set(1, ItemStack("test:item1"));
  die(*ann);
  EXPECT_TRUE(dropped_items().empty());
  // Far outside the area the fixture loaded, so the cell reads as "ignore" and can take no node.
  EXPECT_EQ(at({500, 0, 500}), "ignore");
  // Checked after the respawn, to show that coming back to life does not clear the lists either.
  server.api().players().respawn(*ann);
  EXPECT_EQ(list(*ann, "main").get(2), ItemStack("test:item0", 4));
  EXPECT_EQ(list(*ann, "craft").get(1), ItemStack("test:item1"));

  // Full bones where no dropped item can be made: the overflow stays.
  refuse_dropped_items();
  bob->set_pos({3, 0, 3});
  fill(*bob, 40);
  die(*bob);
  EXPECT_EQ(at({3, 0, 3}), "bones:bones");
  server.api().players().respawn(*bob);
  // The bones took main slots 0 to 31. What is left stays where it was: four stacks in main 32 to
  // 35 and four in craft 0 to 3, with no moving up.
  EXPECT_EQ(stacks_in(*bob), 8);
  for (int i = 32; i < 36; ++i) EXPECT_EQ(list(*bob, "main").get(i).name(), "test:item" + std::to_string(i));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list(*bob, "craft").get(i).name(), "test:item" + std::to_string(36 + i));
}

} // namespace

namespace {

// Through the console with every module loaded: the bones keep what the dead
// player carried, and the owner punches everything back after respawning.
TEST(BonesGame, DieRespawnAndPunchTheBonesBack) {
  test::TestServer ts(test::TestServerOptions{.settings = {{"mg_name", "singlenode"}}});
  // The area has to be loaded before the console can set a node in it.
  ASSERT_EQ(ts.cmd("emerge 0,0,0 15,15,15")["ok"], true);
  ASSERT_EQ(ts.cmd("setnode 4,3,4 default:stone")["ok"], true);
  ASSERT_EQ(ts.cmd("join sam")["ok"], true);
  ASSERT_EQ(ts.cmd("pos sam 4,4,4")["ok"], true);
  ASSERT_EQ(ts.cmd("setstack sam main 1 default:cobble 20")["ok"], true);
  // Console slots count from 1 while the JSON lists below count from 0. The dirt's craft slot is
  // not kept: it follows the cobble into bones slot 1.
  ASSERT_EQ(ts.cmd("setstack sam craft 5 default:dirt 3")["ok"], true);
  ASSERT_EQ(ts.cmd("die sam")["ok"], true);
  Json bones = ts.cmd("meta 4,4,4");
  EXPECT_EQ(bones["fields"]["owner"], "sam");
  EXPECT_EQ(bones["inventory"]["main"][0], "default:cobble 20");
  EXPECT_EQ(bones["inventory"]["main"][1], "default:dirt 3");
  ASSERT_EQ(ts.cmd("respawn sam")["ok"], true);
  // Brings Sam back near the bones, two nodes away, before the punch.
  ASSERT_EQ(ts.cmd("pos sam 4,4,6")["ok"], true);
  ASSERT_EQ(ts.cmd("punch sam 4,4,4")["ok"], true);
  EXPECT_EQ(ts.cmd("node 4,4,4")["name"], "air");
  Json main = ts.cmd("inv sam main")["lists"]["main"]["items"];
  EXPECT_EQ(main[0], "default:cobble 20");
  EXPECT_EQ(main[1], "default:dirt 3");
  // Sam's main list was empty, so the two stacks take slots 0 and 1 and the bones item follows in
  // 2.
  EXPECT_EQ(main[2], "bones:bones");
}

} // namespace
