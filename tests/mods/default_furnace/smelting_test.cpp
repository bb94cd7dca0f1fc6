// The furnace smelts through the engine's cooking and fuel entries at their
// rates (iron lump 3 s, coal lump burns 40 s), also for time its block spent
// unloaded.
#include "furnace_fixture.h"

#include "engine/craft/craft_registry.h"

using namespace vk;
using namespace vk::test;

namespace {

class Smelting : public FurnaceTest {
protected:
  // Quarter-second steps add up exactly, so the timer sees whole seconds.
  void run(double seconds) { server.step(seconds, 0.25); }
  // Saves the furnace's block and drops it from memory while `seconds`
  // pass, then loads it back from the store.
  void away_for(double seconds) {
    ASSERT_TRUE(server.api().players().leave("ann"));
    ASSERT_TRUE(world.save_changed_blocks());
    world.update_active_blocks();
    world.unload_unused_blocks(0);
    ASSERT_FALSE(world.loaded_block({0, 0, 0}));
    run(seconds);
    ASSERT_FALSE(world.loaded_block({0, 0, 0}));
    ASSERT_TRUE(world.load_block({0, 0, 0}));
  }
};

} // namespace

TEST_F(Smelting, OreAndFuelSmeltAtTheirRatesUntilTheFuelEnds) {
  ASSERT_EQ(put("src", ItemStack("default:iron_lump", 10)), 10);
  ASSERT_EQ(put("fuel", ItemStack("default:coal_lump", 2)), 2);
  run(1);
  EXPECT_EQ(node(), "default:furnace_active");
  EXPECT_EQ(world.get_node(kAt).param2, 2); // the swap keeps the facing
  EXPECT_EQ(slot("fuel").count(), 1); // one lump lit, the other waits
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 33%; Fuel: 2%)");
  run(2);
  EXPECT_EQ(output_count("default:steel_ingot"), 1);
  EXPECT_EQ(slot("src").count(), 9);
  run(27);
  EXPECT_EQ(output_count("default:steel_ingot"), 10);
  EXPECT_TRUE(slot("src").empty());
  // The run that took the last lump still shows it as the item it cooked.
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 0%; Fuel: 75%)");
  run(1);
  // The burning lump burns on to its end; the second one is not lit for nothing.
  EXPECT_EQ(infotext(), "Furnace active\n(Item: Empty; Fuel: 77%)");
  run(9);
  EXPECT_EQ(infotext(), "Furnace active\n(Item: Empty; Fuel: 100%)");
  run(1);
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_EQ(world.get_node(kAt).param2, 2);
  EXPECT_EQ(slot("fuel").count(), 1);
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: Empty; Fuel: 0%)");
  EXPECT_FALSE(world.get_timer(kAt));
}

TEST_F(Smelting, UnloadedTimeIsCaughtUpInTheFirstRunAfterReload) {
  put("src", ItemStack("default:iron_lump", 10));
  put("fuel", ItemStack("default:coal_lump", 1));
  run(1);
  ASSERT_EQ(node(), "default:furnace_active");
  away_for(600);
  EXPECT_EQ(output_count("default:steel_ingot"), 0); // nothing happened while away
  run(1);
  EXPECT_EQ(output_count("default:steel_ingot"), 10);
  EXPECT_TRUE(slot("src").empty());
  EXPECT_TRUE(slot("fuel").empty());
  run(1);
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: Empty; Fuel: Empty)");
}

TEST_F(Smelting, CatchUpStopsWhereTheFuelEndsAndTheHalfCookedItemIsLost) {
  put("src", ItemStack("default:iron_lump", 20));
  put("fuel", ItemStack("default:coal_lump", 1));
  run(1);
  away_for(300);
  run(1);
  // 40 s of fuel: 13 ingots in 39 s, the 14th one second along when it ran out.
  EXPECT_EQ(output_count("default:steel_ingot"), 13);
  EXPECT_EQ(slot("src").count(), 7);
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_FALSE(world.get_timer(kAt));
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: 0%; Fuel: Empty)");
  EXPECT_EQ(meta().get_float("src_time"), 0);
  EXPECT_EQ(meta().get_float("fuel_totaltime"), 0);
}

TEST_F(Smelting, CatchUpTakesOneFuelItemAfterAnotherAndStopsAtTheSourceEnd) {
  put("src", ItemStack("default:cobble", 30));     // 3 s each: 90 s of cooking
  put("fuel", ItemStack("default:pine_wood", 20)); // 6 s each
  run(1);
  away_for(1000);
  run(1);
  EXPECT_EQ(output_count("default:stone"), 30);
  // 90 s took fifteen planks; the fifteenth ended with the last stone.
  EXPECT_EQ(slot("fuel").count(), 5);
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: Empty; Fuel: 0%)");
}

TEST_F(Smelting, AFullOutputPausesCookingAndBurningUntilRoomIsMade) {
  InventoryList& dst = *world.meta_for_write(kAt)->inventory().list("dst");
  for (int i = 0; i < 4; ++i) dst.set(i, ItemStack("default:steel_ingot", 64));
  put("src", ItemStack("default:iron_lump", 5));
  put("fuel", ItemStack("default:coal_lump", 1));
  run(10);
  EXPECT_EQ(node(), "default:furnace_active"); // the timer keeps running
  EXPECT_TRUE(world.get_timer(kAt));
  EXPECT_EQ(slot("src").count(), 5);
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 100%; Fuel: 7%)"); // stopped at 3 s of 40
  run(10);
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 100%; Fuel: 7%)");
  ASSERT_EQ(take("dst", 0), 64);
  run(1);
  EXPECT_EQ(output_count("default:steel_ingot"), 3 * 64 + 1);
  EXPECT_EQ(slot("src").count(), 4);
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 33%; Fuel: 10%)");
}

TEST_F(Smelting, AFasterItemSwappedInMidCookNeverTurnsTheFuelBack) {
  put("src", ItemStack("default:key")); // 5 s
  put("fuel", ItemStack("default:coal_lump", 1));
  run(4);
  ASSERT_EQ(infotext(), "Furnace active\n(Item: 80%; Fuel: 10%)");
  InventoryList& dst = *world.meta_for_write(kAt)->inventory().list("dst");
  for (int i = 0; i < 4; ++i) dst.set(i, ItemStack("default:steel_ingot", 64));
  ASSERT_EQ(take("src"), 1);
  ASSERT_EQ(put("src", ItemStack("default:iron_lump", 2)), 2); // 3 s, already past with 4 s
  run(1);
  // The lump counts as done and waits for room; the fuel stays where it was.
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 100% (output full); Fuel: 10%)");
  EXPECT_EQ(meta().get_float("fuel_time"), 4);
  world.meta_for_write(kAt)->inventory().list("dst")->set(0, ItemStack());
  run(1);
  EXPECT_EQ(output_count("default:steel_ingot"), 3 * 64 + 1);
  EXPECT_EQ(infotext(), "Furnace active\n(Item: 66%; Fuel: 12%)");
}
