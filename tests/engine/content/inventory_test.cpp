/*
 * Tests stack handling in inventory lists and the guarded moves between inventories. The list
 * functions add, find and remove items directly. A move first asks the guards of both sides how
 * much they permit, then changes the stacks, and then reports to both sides. Detached inventories
 * carry their own guards, while those of a node are built from its definition, and both kinds pass
 * through the same move function.
 */
#include <gtest/gtest.h>

#include "engine/content/detached_inventories.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/node_inventory_guards.h"
#include "engine/content/registry.h"

using namespace vk;

namespace {

struct InventoryFixture : ::testing::Test {
  InventoryFixture() {
    ItemDef dirt;
    dirt.name = "m:dirt";
    // A small maximum keeps the sums in the tests below short.
    dirt.stack_max = 10;
    items.register_node(dirt);
  }
  ItemRegistry items;
};

} // namespace

TEST_F(InventoryFixture, AddFillsMatchingStacksFirstAndAnswersTheLeftover) {
  InventoryList list(3);
  list.set(2, ItemStack("m:dirt", 8));
  // Two of the five top up slot 2 from 8 to 10, and the other three go to the first empty slot.
  EXPECT_TRUE(add_item(list, ItemStack("m:dirt", 5), items).empty());
  EXPECT_EQ(list.get(2).count(), 10);
  EXPECT_EQ(list.get(0).count(), 3);
  // Slot 0 has room for 7 and slot 1 for 10, so 17 of the 20 fit and 3 come back.
  EXPECT_EQ(add_item(list, ItemStack("m:dirt", 20), items), ItemStack("m:dirt", 3));
  EXPECT_FALSE(room_for_item(list, ItemStack("m:dirt", 1), items));
}

TEST_F(InventoryFixture, RoomAndContainsRespectWearAndMetadata) {
  InventoryList list(1);
  ItemStack owned("m:dirt", 4);
  owned.set_meta("owner", "ann");
  list.set(0, owned);
  // Four of ten leaves space, but stacks with different metadata do not merge, and there is no
  // empty slot.
  EXPECT_FALSE(room_for_item(list, ItemStack("m:dirt", 1), items));
  EXPECT_TRUE(room_for_item(list, owned, items));
  // By default the search ignores metadata. The third argument below makes it count.
  EXPECT_TRUE(contains_item(list, ItemStack("m:dirt", 4)));
  EXPECT_FALSE(contains_item(list, ItemStack("m:dirt", 5)));
  EXPECT_FALSE(contains_item(list, ItemStack("m:dirt", 1), true));
  EXPECT_TRUE(contains_item(list, owned, true));
}

TEST_F(InventoryFixture, RemoveTakesFromTheLastSlotsAndSetSizeKeepsStacks) {
  InventoryList list(3);
  list.set(0, ItemStack("m:dirt", 5));
  list.set(2, ItemStack("m:dirt", 2));
  // Takes both items from slot 2 first and the other two from slot 0, which leaves 3 there.
  EXPECT_EQ(remove_item(list, ItemStack("m:dirt", 4)), ItemStack("m:dirt", 4));
  EXPECT_TRUE(list.get(2).empty());
  EXPECT_EQ(list.get(0).count(), 3);
  // Removing an item that is not there answers an empty stack, so the result tells what was really
  // taken.
  EXPECT_EQ(remove_item(list, ItemStack("m:stone", 1)), ItemStack());
  list.set_size(5);
  EXPECT_EQ(list.get(0).count(), 3);
  EXPECT_TRUE(list.get(4).empty());
  // An index beyond the size is refused by the return value, without growing the list.
  EXPECT_FALSE(list.set(9, ItemStack("m:dirt")));
}

namespace {

// Two detached inventories with two slots each and no guards set, so a test adds just the guards
// it is about.
struct Moves : InventoryFixture {
  Moves() {
    a.inventory.set_size("main", 2);
    b.inventory.set_size("main", 2);
  }
  DetachedInventory a{"a"}, b{"b"};
  std::vector<std::string> reports;
  // A count of 0 asks for the whole stack. No player is passed, so the guards in these tests
  // receive a null one.
  MoveOutcome move(DetachedInventory& from, int fi, DetachedInventory& to, int ti, int count = 0) {
    return move_items(from.guarded(), to.guarded(), {"main", fi, "main", ti, count}, nullptr, items);
  }
};

} // namespace

TEST_F(Moves, GuardsLimitTheCountAndReportsFollow) {
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 6));
  // The limits apply one after the other. Of 6 offered, the source permits 4, and the target is
  // then asked about those 4 and permits one less, so 3 move. Had it been asked about the full 6,
  // it would have permitted 5 and 4 would have moved.
  a.guards.allow_take = [](const std::string&, int, const ItemStack& s, ObjectRef*) { return 4; };
  b.guards.allow_put = [](const std::string&, int, const ItemStack& s, ObjectRef*) { return s.count() - 1; };
  a.guards.on_take = [this](const std::string&, int, const ItemStack& s, ObjectRef*) { reports.push_back("take " + s.to_string()); };
  b.guards.on_put = [this](const std::string&, int, const ItemStack& s, ObjectRef*) { reports.push_back("put " + s.to_string()); };

  MoveOutcome out = move(a, 0, b, 0);
  EXPECT_EQ(out.moved, 3);
  EXPECT_EQ(a.inventory.list("main")->get(0).count(), 3);
  EXPECT_EQ(b.inventory.list("main")->get(0).count(), 3);
  // The target hears of the move before the source, and both are told the count really moved.
  EXPECT_EQ(reports, (std::vector<std::string>{"put m:dirt 3", "take m:dirt 3"}));
}

TEST_F(Moves, RefusalMovesNothingAndEndlessSourceKeepsItsStack) {
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 6));
  b.guards.allow_put = [](const std::string&, int, const ItemStack&, ObjectRef*) { return 0; };
  MoveOutcome out = move(a, 0, b, 0);
  EXPECT_EQ(out.moved, 0);
  // A guard's 0 is reported as an error, so the caller can tell a refusal from a move.
  EXPECT_FALSE(out.error.empty());
  EXPECT_EQ(a.inventory.list("main")->get(0).count(), 6);

  b.guards = {};
  // A negative answer marks the source as endless: the target receives its 2 and the source still
  // holds 6.
  a.guards.allow_take = [](const std::string&, int, const ItemStack&, ObjectRef*) { return -1; };
  EXPECT_EQ(move(a, 0, b, 1, 2).moved, 2);
  EXPECT_EQ(a.inventory.list("main")->get(0).count(), 6);
  EXPECT_EQ(b.inventory.list("main")->get(1).count(), 2);
}

TEST_F(Moves, InsideOneInventoryTheMoveGuardApplies) {
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 6));
  int asked = 0;
  a.guards.allow_move = [&](const std::string&, int, const std::string&, int, int count, ObjectRef*) {
    ++asked;
    return count / 2;
  };
  // Would block the move if it were asked. Inside one inventory the move guard alone decides, and
  // permits 6 / 2 = 3.
  a.guards.allow_take = [](const std::string&, int, const ItemStack&, ObjectRef*) { return 0; };
  EXPECT_EQ(move(a, 0, a, 1).moved, 3);
  // Asked once, because the target slot is empty and no stack has to travel back.
  EXPECT_EQ(asked, 1);
}

// A swap inside one inventory also moves the other stack: an output slot
// that refuses every move into it cannot be reached by swapping.
TEST_F(Moves, SwapInsideOneInventoryAsksTheGuardBothWays) {
  ItemDef stone;
  stone.name = "m:stone";
  items.register_node(stone);
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 2));
  a.inventory.list("main")->set(1, ItemStack("m:stone", 3));
  // Slot 0 is an output: nothing may be moved into it.
  a.guards.allow_move = [](const std::string&, int, const std::string&, int to, int count, ObjectRef*) {
    // Dirt going to slot 1 is permitted, but the swap would also bring the stone into slot 0, and
    // that second question is answered with 0.
    return to == 0 ? 0 : count;
  };
  MoveOutcome out = move(a, 0, a, 1);
  EXPECT_FALSE(out.swapped);
  // Both stacks must be untouched, since a swap done halfway would lose or double items.
  EXPECT_EQ(a.inventory.list("main")->get(0), ItemStack("m:dirt", 2));
  EXPECT_EQ(a.inventory.list("main")->get(1), ItemStack("m:stone", 3));
  // An unset guard permits the full count, so the same swap now works.
  a.guards.allow_move = nullptr;
  EXPECT_TRUE(move(a, 0, a, 1).swapped);
}

TEST_F(Moves, MergeStopsAtStackMaxAndDifferentItemsSwapWholeStacks) {
  ItemDef stone;
  stone.name = "m:stone";
  items.register_node(stone);
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 6));
  b.inventory.list("main")->set(0, ItemStack("m:dirt", 7));
  // The target holds 7 of at most 10, so 3 of the 6 move and the rest stays behind.
  EXPECT_EQ(move(a, 0, b, 0).moved, 3);
  EXPECT_EQ(a.inventory.list("main")->get(0).count(), 3);

  b.inventory.list("main")->set(1, ItemStack("m:stone", 2));
  EXPECT_EQ(move(a, 0, b, 1, 1).moved, 0); // part of a stack cannot swap
  // The count of 0 takes the whole remaining stack of 3, which makes a swap possible.
  MoveOutcome out = move(a, 0, b, 1);
  EXPECT_TRUE(out.swapped);
  EXPECT_EQ(a.inventory.list("main")->get(0), ItemStack("m:stone", 2));
  EXPECT_EQ(b.inventory.list("main")->get(1), ItemStack("m:dirt", 3));
}

// Four different mistakes: a list the target lacks, a slot past its end, an empty source slot, and
// a slot moved onto itself.
TEST_F(Moves, BadSlotsAndListsAreErrors) {
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 1));
  EXPECT_FALSE(move_items(a.guarded(), b.guarded(), {"main", 0, "craft", 0, 1}, nullptr, items).error.empty());
  EXPECT_FALSE(move(a, 0, b, 5).error.empty());
  EXPECT_FALSE(move(a, 1, b, 0).error.empty());
  EXPECT_FALSE(move(a, 0, a, 0).error.empty());
}

TEST(DetachedInventories, CreateReplacesAndOwnerLimitsUse) {
  DetachedInventories all;
  all.create("creative_ann", {}, "ann").inventory.set_size("main", 4);
  EXPECT_TRUE(all.usable_by("creative_ann", "ann"));
  EXPECT_FALSE(all.usable_by("creative_ann", "bob"));
  // Created without an owner, so any player may use it.
  all.create("trash").inventory.set_size("main", 1);
  EXPECT_TRUE(all.usable_by("trash", "bob"));
  all.find("trash")->inventory.list("main")->set(0, ItemStack("m:dirt"));
  // Creating under a name already in use starts from an empty inventory: the main list and its
  // stack are gone. It is looked up afresh afterwards, because a pointer from before may no longer
  // be valid.
  all.create("trash");
  EXPECT_FALSE(all.find("trash")->inventory.has_list("main"));
  EXPECT_TRUE(all.remove("trash"));
  EXPECT_EQ(all.find("trash"), nullptr);
}

TEST_F(Moves, NodeInventoryGuardsComeFromTheDefinition) {
  ItemDef chest;
  chest.name = "m:chest";
  std::vector<std::string> seen;
  // Records the position and slot it is asked about, and permits a single item whatever is
  // offered.
  chest.allow_metadata_inventory_put = [&](Pos p, const std::string& list, int index, const ItemStack& s, ObjectRef*) {
    seen.push_back(pos_to_string(p) + " " + list + " " + std::to_string(index));
    return 1;
  };
  chest.on_metadata_inventory_put = [&](Pos, const std::string&, int, const ItemStack& s, ObjectRef*) {
    seen.push_back("put " + s.to_string());
  };
  const ItemDef& stored = items.register_node(chest);
  Inventory node_inv;
  node_inv.set_size("main", 4);
  // Ties the definition's callbacks to one position, which is how they learn which node is meant
  // though a move names just lists and slots.
  InventoryGuards guards = node_inventory_guards(stored, {1, 2, 3});
  a.inventory.list("main")->set(0, ItemStack("m:dirt", 5));
  // The node side is passed as the addresses of an inventory and its guards, so both must outlive
  // the call. Five are offered and the guard lets 1 through.
  MoveOutcome out = move_items(a.guarded(), {&node_inv, &guards}, {"main", 0, "main", 3, 0}, nullptr, items);
  EXPECT_EQ(out.moved, 1);
  // The question comes before the report, and the report names the 1 moved, not the 5 offered.
  EXPECT_EQ(seen, (std::vector<std::string>{"(1,2,3) main 3", "put m:dirt"}));
}
