/*
 * Checks the furnace tables of the recipes module: what an input cooks into, how long that takes,
 * and how long an item burns. Tests go straight to `crafts().cook` and `crafts().fuel`, so no
 * furnace node or running time is involved. A result carries the output, the time and the stacks
 * left in the input cells, and `found()` is false when there is no entry.
 */
#include <gtest/gtest.h>

#include "recipes_fixture.h"

using namespace vk;

namespace {

class ExtendedFurnace : public test::RecipesTest {
protected:
  // Starts the modules before each test, since `crafts()` is needed from the first line on.
  void SetUp() override { start(); }
};

} // namespace

TEST_F(ExtendedFurnace, EveryCookingEntryTakesTenSecondsForOneItem) {
  const std::pair<const char*, const char*> cases[] = {
      {"vkt_core:sand", "vkt_core:glass"},
      {"vkt_core:redsand", "vkt_core:glass"},
      {"vkt_core:cobble", "vkt_core:stone"},
      {"vkt_core:stone", "vkt_core:stone_smooth"},
      {"vkt_core:stonebrick", "vkt_core:stonebrickcracked"},
      {"vkt_core:stone_with_iron", "vkt_core:iron_ingot"},
      {"vkt_core:stone_with_gold", "vkt_core:gold_ingot"},
      {"vkt_core:stone_with_coal", "vkt_core:coal_lump"},
      {"vkt_core:stone_with_diamond", "vkt_core:diamond"},
      {"vkt_core:stone_with_emerald", "vkt_core:emerald"},
      {"vkt_core:stone_with_lapis", "vkt_dye:blue"},
      {"vkt_core:clay_lump", "vkt_core:brick"},
      {"vkt_core:tree", "vkt_core:charcoal_lump"},
      {"vkt_core:birchtree", "vkt_core:charcoal_lump"},
      {"mobs_qd:iron_horse_armor", "vkt_core:iron_nugget"},
      {"mobs_qd:gold_horse_armor", "vkt_core:gold_nugget"},
  };
  for (const auto& [input, output] : cases) {
    CraftResult r = crafts().cook(ItemStack(input, 3));
    // Stops at a missing entry, because the output and the remaining stack below mean something
    // only when one was found.
    ASSERT_TRUE(r.found()) << input;
    EXPECT_EQ(r.item.to_string(), output) << input;
    EXPECT_DOUBLE_EQ(r.time, 10) << input;
    // Three go in and two are left, so one cooking uses one item whatever the stack size.
    EXPECT_EQ(r.after.at(0), ItemStack(input, 2)) << input;
  }
  // Nothing else cooks: the ore stays when there is no entry for it.
  EXPECT_FALSE(crafts().cook(ItemStack("vkt_core:stone_with_redstone")).found());
  EXPECT_FALSE(crafts().cook(ItemStack("vkt_core:wood")).found());
}

TEST_F(ExtendedFurnace, FuelBurnTimes) {
  // At ten seconds an item, a lump's 80 seconds cook eight items, a log's 15 one and a half, and a
  // stick's 5 half of one. A coal block burns for 800, ten times as long as a lump.
  const std::pair<const char*, double> cases[] = {
      {"vkt_core:coalblock", 800}, {"vkt_core:coal_lump", 80}, {"vkt_core:charcoal_lump", 80},
      {"vkt_core:tree", 15},       {"vkt_core:jungletree", 15}, {"vkt_core:wood", 15},
      {"vkt_core:darkwood", 15},   {"vkt_core:ladder", 15},    {"vkt_core:sapling", 5},
      {"vkt_core:birchsapling", 5}, {"vkt_core:bowl", 5},      {"vkt_core:stick", 5},
  };
  for (const auto& [item, time] : cases) {
    // A count of one makes the empty fuel slot below a proof that the item was used up.
    CraftResult r = crafts().fuel(ItemStack(item));
    ASSERT_TRUE(r.found()) << item;
    EXPECT_DOUBLE_EQ(r.time, time) << item;
    EXPECT_TRUE(r.after.at(0).empty()) << item << ": nothing is left in the fuel slot";
  }
  // Paper and bowls both come from plants, but only bowls have a fuel entry; an item without one
  // is simply not found.
  for (const char* item : {"vkt_core:stone", "vkt_core:paper", "vkt_core:apple", "vkt_core:iron_ingot"})
    EXPECT_FALSE(crafts().fuel(ItemStack(item)).found()) << item;
}
