// Single-item transfers between container nodes by their group "container".
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "mods/vkt_util/vkt_util_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;
using test::TestServerOptions;

// Loads the one module under test, so the container kinds, items and fuel below come from the
// fixture and not from the game.
TestServerOptions util_only() {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"vkt_util"};
  o.settings = {{"mg_name", "singlenode"}};
  return o;
}

// Each test builds small containers with put, fills their lists directly and then asks the module
// for one transfer. Slots given to the module count from 1, with -1 for its own choice, while
// list().set and slot() count from 0.
class Transfer : public ::testing::Test {
protected:
  Transfer() : s(util_only()), world(s.engine().world) {
    auto& items = s.engine().items;
    struct Kind {
      const char* name;
      int container;
    };
    // The number is the rating of group container, which is all the transfer has to tell the kinds
    // apart; the names are just labels for the tests.
    for (Kind k : {Kind{"t:chest", 2}, {"t:shulker", 3}, {"t:furnace", 4}, {"t:left", 5}, {"t:right", 6},
                   {"t:sealed", 7}, {"t:odd", 1}, {"t:stone", 0}}) {
      ItemDef d;
      d.name = k.name;
      d.type = ItemType::node;
      // Rating 0 is left out, so t:stone does not carry the group at all.
      if (k.container) d.groups["container"] = k.container;
      // Gives the furnace something for its timer to call; the tests look at the timer being
      // started, never at it running out.
      if (k.container == 4) d.on_timer = [](Pos, double) { return false; };
      items.register_node(d);
    }
    for (const char* name : {"t:lump", "t:stick"}) {
      ItemDef d;
      d.name = name;
      items.register_craftitem(d);
    }
    ItemDef box;
    box.name = "t:boxed";
    // Ratings 1 and 2 are both boxes, but a transfer treats them differently when the caller names
    // the slot.
    box.groups["shulker_box"] = 1;
    items.register_craftitem(box);
    ItemDef tinted;
    tinted.name = "t:tinted_box";
    tinted.groups["shulker_box"] = 2;
    items.register_craftitem(tinted);
    ItemDef pick;
    pick.name = "t:pick";
    items.register_tool(pick);
    // Makes the stick a fuel, while t:lump has no such recipe and stays the item that does not
    // burn.
    s.engine().crafts.add(CraftRecipe::fuel("t:stick", 5));
    // Cells outside this block stay unloaded, which the test with x at 5000 relies on.
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    util = s.engine().modules.table<VktUtil>("vkt_util");
  }
  // Checked here because an ASSERT needs a function returning void and cannot stand in a
  // constructor.
  void SetUp() override { ASSERT_NE(util, nullptr); }

  // A container node with its lists, sized as given.
  void put(Pos p, const std::string& node, std::vector<std::pair<std::string, int>> lists, uint8_t param2 = 0) {
    // The node has to stand before its lists are made. A param2 left at 0 means facing 0 for the
    // double halves.
    ASSERT_TRUE(world.set_node(p, Node{node, 0, param2}));
    for (auto& [list, size] : lists) world.meta_for_write(p)->inventory().set_size(list, size);
  }
  // The list must have been made by put before; the reference lets a test write into the container
  // itself.
  InventoryList& list(Pos p, const std::string& name) { return *world.meta_for_write(p)->inventory().list(name); }
  std::string slot(Pos p, const std::string& name, int index) { return list(p, name).get(index).to_string(); }

  // Must be declared before world, which is a reference into this server's engine and is bound in
  // declaration order.
  TestServer s;
  World& world;
  VktUtil* util = nullptr;
};

TEST_F(Transfer, DoubleContainerNeighbourFollowsTheFacing) {
  struct Case {
    int facing;
    // What a right half at the origin gets as its left half, and a left half as its right one.
    // Nothing stands for a facing outside 0 to 3.
    std::optional<Pos> left_of_right, right_of_left;
  };
  const std::vector<Case> cases = {
      {0, Pos{-1, 0, 0}, Pos{1, 0, 0}}, {1, Pos{0, 0, 1}, Pos{0, 0, -1}}, {2, Pos{1, 0, 0}, Pos{-1, 0, 0}},
      {3, Pos{0, 0, -1}, Pos{0, 0, 1}}, {4, std::nullopt, std::nullopt},  {-1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // For any one facing the two answers are opposite steps: with facing 1 the right half finds
    // its partner at z + 1, the left half at z - 1.
    EXPECT_EQ(VktUtil::get_double_container_neighbor_pos({0, 0, 0}, c.facing, "right"), c.left_of_right) << c.facing;
    EXPECT_EQ(VktUtil::get_double_container_neighbor_pos({0, 0, 0}, c.facing, "left"), c.right_of_left) << c.facing;
    // Any side other than "right" is taken as "left"; there is no error for an unknown word.
    EXPECT_EQ(VktUtil::get_double_container_neighbor_pos({0, 0, 0}, c.facing, "middle"), c.right_of_left);
  }
}

TEST_F(Transfer, SlotSearchesCountFromOne) {
  Inventory inv;
  inv.set_size("main", 4);
  EXPECT_EQ(VktUtil::get_first_occupied_inventory_slot(inv, "main"), std::nullopt);
  EXPECT_EQ(VktUtil::get_first_occupied_inventory_slot(inv, "absent"), std::nullopt);
  // Index 1 of the list is slot 2 for the module, and index 3 below is slot 4.
  inv.list("main")->set(1, ItemStack("t:lump"));
  inv.list("main")->set(3, ItemStack("t:stick"));
  EXPECT_EQ(VktUtil::get_first_occupied_inventory_slot(inv, "main"), 2);
  auto only_sticks = [](const ItemStack& st, const Inventory&, const std::string&, const Inventory*,
                        const std::string&) { return st.name() == "t:stick"; };
  // The condition passes over the lump in slot 2, though it is the first occupied one. A null
  // destination is fine here, as this condition looks at the stack alone.
  EXPECT_EQ(VktUtil::get_eligible_transfer_item_slot(inv, "main", nullptr, "", only_sticks), 4);
}

TEST_F(Transfer, MoveItemTakesOneAndRefusesBadSlots) {
  Inventory a, b;
  a.set_size("main", 3);
  b.set_size("main", 1);
  EXPECT_FALSE(util->move_item(a, "main", -1, b, "main")); // empty source
  // Slot 2 gets the worn tool and slot 3 the lumps, leaving slot 1 empty for the refusal tested
  // below.
  ItemStack worn("t:pick", 1, 300);
  a.list("main")->set(1, worn);
  a.list("main")->set(2, ItemStack("t:lump", 5));
  // The list has three slots, so 4 is the first past its end. Of the negative numbers -1 is left
  // out, since it asks for the automatic choice.
  for (int bad : {0, -2, 4, 100, -1000})
    EXPECT_FALSE(util->move_item(a, "main", bad, b, "main")) << bad;
  EXPECT_FALSE(util->move_item(a, "main", 1, b, "main")); // slot 1 is empty
  EXPECT_FALSE(util->move_item(a, "nolist", -1, b, "main"));
  EXPECT_FALSE(util->move_item(a, "main", -1, b, "nolist"));
  // The automatic choice takes the first occupied slot, which is slot 2 with the pick.
  EXPECT_TRUE(util->move_item(a, "main", -1, b, "main"));
  EXPECT_EQ(b.list("main")->get(0), worn); // wear travels with the tool
  EXPECT_TRUE(a.list("main")->get(1).empty());
  EXPECT_FALSE(util->move_item(a, "main", 3, b, "main")); // no room
  // A refused move must leave the source whole: the lump may not be taken before there is room for
  // it.
  EXPECT_EQ(a.list("main")->get(2).count(), 5);
}

TEST_F(Transfer, PlainContainersUseMainAndFurnacesTheirOwnLists) {
  put({0, 1, 0}, "t:chest", {{"main", 4}});
  put({1, 1, 0}, "t:furnace", {{"src", 1}, {"fuel", 1}, {"dst", 4}});
  // The lumps lie in the third slot, so the transfer has to search for them.
  list({0, 1, 0}, "main").set(2, ItemStack("t:lump", 3));
  ASSERT_TRUE(util->move_item_container({0, 1, 0}, {1, 1, 0}));
  // No list was named: the lump goes to the furnace's src list, and exactly one of the three
  // leaves the chest.
  EXPECT_EQ(slot({1, 1, 0}, "src", 0), "t:lump");
  EXPECT_EQ(slot({0, 1, 0}, "main", 2), "t:lump 2");
  auto timer = world.get_timer({1, 1, 0});
  ASSERT_TRUE(timer);
  // An item put into a furnace also starts its node timer, with one second to run, so that the
  // furnace takes notice of it.
  EXPECT_DOUBLE_EQ(timer->timeout, 1.0);
  // Out of a furnace comes what lies in its output.
  list({1, 1, 0}, "dst").set(0, ItemStack("t:stick", 2));
  ASSERT_TRUE(util->move_item_container({1, 1, 0}, {0, 1, 0}));
  // One of the two sticks is left, and the lump in src was not touched, although it too was there
  // to take.
  EXPECT_EQ(slot({1, 1, 0}, "dst", 0), "t:stick");
  EXPECT_EQ(slot({1, 1, 0}, "src", 0), "t:lump");
  // A list named by the caller.
  ASSERT_TRUE(util->move_item_container({1, 1, 0}, {0, 1, 0}, std::string("src")));
  EXPECT_TRUE(list({1, 1, 0}, "src").is_empty());
  // A given slot that is out of range or empty moves nothing.
  for (int bad : {0, -5, 9})
    EXPECT_FALSE(util->move_item_container({0, 1, 0}, {1, 1, 0}, std::nullopt, bad)) << bad;
}

TEST_F(Transfer, KindsThatTakeNoPart) {
  put({0, 1, 0}, "t:chest", {{"main", 2}});
  // Nine lumps, so that none of the refusals below can be blamed on an empty source.
  list({0, 1, 0}, "main").set(0, ItemStack("t:lump", 9));
  put({1, 1, 0}, "t:sealed", {{"main", 2}});
  put({2, 1, 0}, "t:stone", {{"main", 2}});
  put({3, 1, 0}, "t:odd", {{"main", 2}});
  list({1, 1, 0}, "main").set(0, ItemStack("t:lump"));
  list({2, 1, 0}, "main").set(0, ItemStack("t:lump"));
  list({3, 1, 0}, "main").set(0, ItemStack("t:lump"));
  // Rating 7 is shut in both directions, and naming the list does not open it.
  EXPECT_FALSE(util->move_item_container({1, 1, 0}, {0, 1, 0}, std::string("main")));
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {1, 1, 0}, std::nullopt, -1, std::string("main")));
  // A node without the group cannot receive even with its list named, but as a source it can give,
  // as the named move further down shows.
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {2, 1, 0}, std::nullopt, -1, std::string("main")));
  // Not a container, or another kind: only with the list named.
  EXPECT_FALSE(util->move_item_container({2, 1, 0}, {0, 1, 0}));
  EXPECT_TRUE(util->move_item_container({2, 1, 0}, {0, 1, 0}, std::string("main")));
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {3, 1, 0}));
  // Rating 1 has no list of its own to fall back on, so the same move that failed a line earlier
  // works once "main" is named.
  EXPECT_TRUE(util->move_item_container({0, 1, 0}, {3, 1, 0}, std::nullopt, -1, std::string("main")));
  // An unloaded cell takes part in nothing.
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {5000, 1, 0}, std::nullopt, -1, std::string("main")));
}

TEST_F(Transfer, ShulkerBoxesNeverGoIntoShulkerBoxes) {
  put({0, 1, 0}, "t:chest", {{"main", 3}});
  put({1, 1, 0}, "t:shulker", {{"main", 3}});
  // Rating 1 goes into slot 1 and rating 2 into slot 2, with nothing else to choose, so the first
  // automatic try finds no item at all.
  list({0, 1, 0}, "main").set(0, ItemStack("t:boxed"));
  list({0, 1, 0}, "main").set(1, ItemStack("t:tinted_box"));
  // The automatic choice skips every kind of box; a given slot refuses rating 1 only.
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {1, 1, 0}));
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {1, 1, 0}, std::nullopt, 1));
  // Empties slot 2, so the later automatic move has only the box in slot 1 to skip.
  EXPECT_TRUE(util->move_item_container({0, 1, 0}, {1, 1, 0}, std::nullopt, 2));
  list({0, 1, 0}, "main").set(2, ItemStack("t:lump"));
  // The box in slot 1 is passed over and the lump in slot 3 goes; an unfit item in front does not
  // stop the search.
  EXPECT_TRUE(util->move_item_container({0, 1, 0}, {1, 1, 0}));
  EXPECT_EQ(slot({0, 1, 0}, "main", 0), "t:boxed");
  EXPECT_TRUE(list({0, 1, 0}, "main").get(2).empty());
}

TEST_F(Transfer, DoubleContainersSearchTheLeftHalfFirst) {
  // Facing 0: the left half lies at x - 1 of the right half.
  put({0, 1, 0}, "t:left", {{"main", 2}});
  put({1, 1, 0}, "t:right", {{"main", 2}});
  put({0, 1, 3}, "t:chest", {{"main", 4}});
  // The left half is empty, so the search has to go on to the right half.
  list({1, 1, 0}, "main").set(0, ItemStack("t:stick"));
  ASSERT_TRUE(util->move_item_container({1, 1, 0}, {0, 1, 3}));
  EXPECT_EQ(slot({0, 1, 3}, "main", 0), "t:stick");
  // Now both halves hold something. Although the right half is the one addressed, the lump in the
  // left half must go first.
  list({0, 1, 0}, "main").set(1, ItemStack("t:lump"));
  list({1, 1, 0}, "main").set(0, ItemStack("t:stick"));
  ASSERT_TRUE(util->move_item_container({1, 1, 0}, {0, 1, 3}));
  // The earlier stick still fills index 0 of the chest, so the lump arrives at index 1.
  EXPECT_EQ(slot({0, 1, 3}, "main", 1), "t:lump");
  // Into a full left half, the right half takes it.
  list({0, 1, 0}, "main").set(0, ItemStack("t:lump", 99));
  list({0, 1, 0}, "main").set(1, ItemStack("t:lump", 99));
  // Takes out the stick that the previous move left behind, so the right half has its first slot
  // free.
  list({1, 1, 0}, "main").set(0, ItemStack());
  list({0, 1, 3}, "main").set(3, ItemStack("t:pick"));
  // Slot 4 is the pick at index 3. It cannot join a stack of lumps, and both slots of the left
  // half are taken.
  ASSERT_TRUE(util->move_item_container({0, 1, 3}, {1, 1, 0}, std::nullopt, 4));
  EXPECT_EQ(slot({1, 1, 0}, "main", 0), "t:pick");
}

TEST_F(Transfer, BrokenDoubleContainersFailQuietly) {
  put({0, 1, 3}, "t:chest", {{"main", 4}});
  list({0, 1, 3}, "main").set(0, ItemStack("t:lump", 4));
  // A right half whose left half is missing, or has a facing outside 0..3.
  put({1, 1, 0}, "t:right", {{"main", 2}});
  EXPECT_FALSE(util->move_item_container({0, 1, 3}, {1, 1, 0}));
  // Now the left half stands where facing 0 would look for it, but 7 and 9 are no facings, so
  // neither half can find the other.
  put({0, 1, 0}, "t:left", {{"main", 1}}, 7);
  put({1, 1, 0}, "t:right", {{"main", 2}}, 9);
  EXPECT_FALSE(util->move_item_container({0, 1, 3}, {1, 1, 0}));
  // A full left half whose facing finds no other half.
  list({0, 1, 0}, "main").set(0, ItemStack("t:stick", 99));
  EXPECT_FALSE(util->move_item_container({0, 1, 3}, {0, 1, 0}));
  list({0, 1, 0}, "main").set(0, ItemStack());
  // The same as a source: an empty left half without a partner has nothing to give.
  EXPECT_FALSE(util->move_item_container({0, 1, 0}, {0, 1, 3}));
  // After all the refusals the four lumps are still there, so no failed move lost or doubled an
  // item.
  EXPECT_EQ(slot({0, 1, 3}, "main", 0), "t:lump 4");
}

TEST_F(Transfer, FuelIsWhatBurns) {
  // The stack's count plays no part: seven sticks are as much a fuel as one.
  EXPECT_TRUE(util->is_fuel(ItemStack("t:stick", 7)));
  EXPECT_TRUE(util->is_fuel("t:stick"));
  EXPECT_FALSE(util->is_fuel("t:lump"));
  EXPECT_FALSE(util->is_fuel(ItemStack()));
  // Text that is no item string answers false like an item that does not burn.
  EXPECT_FALSE(util->is_fuel("not an item string 9 9 9"));
}

} // namespace
} // namespace vk
