// What may enter and leave a furnace, the dig guard, and explosions.
#include "furnace_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Tests reach the furnace by two routes. Setup with fill writes straight into a list, so no guard
// is asked and no timer starts, while move and the inherited put and take go through the engine's
// actions as a player's would. That is how a test can stock the output list, which refuses puts.
class FurnaceGuards : public FurnaceTest {
protected:
  // The metadata is dereferenced unchecked, so a furnace with its lists must stand at kAt.
  void fill(const std::string& list, ItemStack stack, int index = 0) {
    world.meta_for_write(kAt)->inventory().list(list)->set(index, std::move(stack));
  }
  // Moves inside the furnace.
  int move(const std::string& from, int from_index, const std::string& to, int to_index) {
    // The final 0 is the count and asks for the whole stack, so the answer is the stack's size
    // when allowed and 0 when refused.
    return server.api().actions().move(*ann, {node_list(from), node_list(to), from_index, to_index, 0}).moved;
  }
};

} // namespace

TEST_F(FurnaceGuards, OnlyFuelEntersTheFuelSlotAndNothingEntersTheOutput) {
  EXPECT_EQ(put("fuel", ItemStack("default:iron_lump", 5)), 0);
  EXPECT_EQ(put("dst", ItemStack("default:iron_lump", 5)), 0);
  EXPECT_EQ(put("src", ItemStack("default:dirt", 5)), 5); // anything may wait in the source
  EXPECT_EQ(put("fuel", ItemStack("default:wood", 4), 1), 4);
  // Moves inside the furnace are judged as puts of the whole moved-from stack.
  fill("dst", ItemStack("default:coal_lump", 2), 1);
  fill("dst", ItemStack("default:steel_ingot", 2), 2);
  EXPECT_EQ(move("dst", 2, "fuel", 0), 0);
  EXPECT_EQ(move("src", 0, "dst", 0), 0);
  // The dirt has to leave source slot 0 before the ingots can move there. It lands in main slot
  // 20, which is why the wood taken next goes to slot 21.
  take("src");
  EXPECT_EQ(move("dst", 2, "src", 0), 2);
  take("fuel", 0, 21);
  EXPECT_EQ(move("dst", 1, "fuel", 0), 2);
}

TEST_F(FurnaceGuards, PuttingOrMovingWakesTheIdleFurnaceButTakingDoesNot) {
  fill("dst", ItemStack("default:steel_ingot", 3));
  take("dst");
  EXPECT_FALSE(world.get_timer(kAt));
  put("src", ItemStack("default:dirt"));
  ASSERT_TRUE(world.get_timer(kAt));
  EXPECT_EQ(world.get_timer(kAt)->timeout, 1.0);
  // One step of 1.5 s covers the 1 s timer. With the fuel list empty there is nothing to light, so
  // the run leaves no timer behind.
  server.step(1.5);
  EXPECT_FALSE(world.get_timer(kAt));
  // Slot 22 is used because the ingots taken earlier sit in main slot 20. Emptying the source also
  // makes room for the move below.
  take("src", 0, 22);
  fill("dst", ItemStack("default:steel_ingot", 3), 1);
  ASSERT_EQ(move("dst", 1, "src", 0), 3);
  EXPECT_TRUE(world.get_timer(kAt)); // a move inside the furnace wakes it too
}

TEST_F(FurnaceGuards, AProtectedFurnaceRefusesPutsMovesAndTakes) {
  fill("dst", ItemStack("default:steel_ingot", 3));
  fill("src", ItemStack("default:iron_lump", 3));
  // The handler answers true when the player is to be refused, so naming ann here locks her out,
  // and naming bob further down lets her in.
  world.set_protection_handler([](const Pos&, const std::string& player) { return player == "ann"; });
  EXPECT_EQ(put("src", ItemStack("default:iron_lump", 5), 2), 0);
  EXPECT_EQ(put("fuel", ItemStack("default:coal_lump", 5), 3), 0);
  EXPECT_EQ(take("dst"), 0);
  fill("dst", ItemStack("default:coal_lump", 2), 1);
  EXPECT_EQ(move("dst", 1, "fuel", 0), 0);
  EXPECT_EQ(slot("dst").count(), 3);
  EXPECT_EQ(slot("src").count(), 3);
  EXPECT_FALSE(world.get_timer(kAt));
  // Somebody the protection lets in may.
  world.set_protection_handler([](const Pos&, const std::string& player) { return player == "bob"; });
  EXPECT_EQ(take("dst"), 3);
  EXPECT_EQ(move("dst", 1, "fuel", 0), 2);
}

TEST_F(FurnaceGuards, DiggingIsRefusedWhileAnyListHoldsSomething) {
  Actions& actions = server.api().actions();
  for (const char* list : {"src", "fuel", "dst"}) {
    fill(list, ItemStack("default:coal_lump"));
    EXPECT_FALSE(def("default:furnace").can_dig(kAt, ann.get())) << list;
    EXPECT_FALSE(actions.node_dig(kAt, world.get_node(kAt), ann.get())) << list;
    EXPECT_EQ(node(), "default:furnace");
    // Emptying the list again makes each round test one list alone.
    fill(list, ItemStack());
  }
  // The burning node has the same guard, and drops the idle furnace.
  world.swap_node(kAt, Node{"default:furnace_active", 0, 2});
  fill("dst", ItemStack("default:steel_ingot"));
  EXPECT_FALSE(actions.node_dig(kAt, world.get_node(kAt), ann.get()));
  fill("dst", ItemStack());
  main().set(0, ItemStack());
  EXPECT_TRUE(actions.node_dig(kAt, world.get_node(kAt), ann.get()));
  EXPECT_EQ(node(), "air");
  // The burning node was dug, yet the item received is the idle furnace.
  EXPECT_EQ(main().get(0), ItemStack("default:furnace"));
}

TEST_F(FurnaceGuards, ExplosionsDropTheListsAndTheFurnaceForBothNodes) {
  for (const char* name : {"default:furnace", "default:furnace_active"}) {
    // The burning node builds no lists of its own, so each round places an idle furnace first and
    // swaps the name in. Placing anew is also needed because the blast of the round before left
    // air.
    ASSERT_TRUE(world.set_node(kAt, Node{"default:furnace"}));
    world.swap_node(kAt, Node{name});
    fill("src", ItemStack("default:iron_lump", 4));
    fill("fuel", ItemStack("default:coal_lump", 2));
    fill("dst", ItemStack("default:steel_ingot", 1), 1);
    fill("dst", ItemStack("default:steel_ingot", 7), 3);
    const ItemDef& furnace = def(name);
    ASSERT_TRUE(furnace.on_blast) << name;
    const std::vector<ItemStack> drops = furnace.on_blast(kAt, 4.0);
    // The order matters in this comparison: source, fuel, output by slot, then the furnace itself.
    // Output slots 0 and 2 are empty and add no stacks.
    const std::vector<ItemStack> expected = {ItemStack("default:iron_lump", 4), ItemStack("default:coal_lump", 2),
                                             ItemStack("default:steel_ingot", 1), ItemStack("default:steel_ingot", 7),
                                             ItemStack("default:furnace")};
    EXPECT_EQ(drops, expected) << name;
    EXPECT_EQ(node(), "air") << name;
    EXPECT_EQ(world.find_meta(kAt), nullptr) << name;
  }
}

TEST_F(FurnaceGuards, TheTwoNodesDifferInLightDropAndCreativeListing) {
  const ItemDef& idle = def("default:furnace");
  const ItemDef& burning = def("default:furnace_active");
  EXPECT_EQ(idle.description, "Furnace");
  EXPECT_EQ(burning.description, "Furnace");
  EXPECT_EQ(idle.light_source, 0);
  EXPECT_EQ(burning.light_source, 8);
  EXPECT_EQ(idle.groups, (Groups{{"cracky", 2}}));
  EXPECT_EQ(burning.groups, (Groups{{"cracky", 2}, {"not_in_creative_inventory", 1}}));
  EXPECT_EQ(world.node_drops(Node{"default:furnace_active"}), std::vector<ItemStack>{ItemStack("default:furnace")});
  EXPECT_EQ(world.node_drops(Node{"default:furnace"}), std::vector<ItemStack>{ItemStack("default:furnace")});
  EXPECT_FALSE(burning.on_construct); // only the idle node builds its lists
  EXPECT_FALSE(burning.on_metadata_inventory_put);
}

TEST_F(FurnaceGuards, ACraftResultNeverEntersTheOutputList) {
  ann->inventory().list("craft")->set(0, ItemStack("default:tree", 1));
  MoveAnswer r = server.api().actions().move(*ann, {"craftpreview", node_list("dst"), 0, 0, 0});
  EXPECT_EQ(r.moved, 0);
  EXPECT_EQ(output_count("default:wood"), 0);
  // A refused result must not use up its ingredients, so the tree is still in the grid and can
  // serve the fuel move below.
  EXPECT_EQ(ann->inventory().list("craft")->get(0), ItemStack("default:tree", 1));
  // Fuel may go in as a craft result: wood burns.
  EXPECT_EQ(server.api().actions().move(*ann, {"craftpreview", node_list("fuel"), 0, 0, 0}).moved, 4);
  // One tree makes four wood, and all four arrive in the fuel slot.
  EXPECT_EQ(slot("fuel"), ItemStack("default:wood", 4));
}
