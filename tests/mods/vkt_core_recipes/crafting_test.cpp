/*
 * Checks the crafting recipes by laying items in a grid and comparing the output. Most tests write
 * the grid as rows of names and pass it to `craft`, which answers with the item string or
 * "(none)"; the last two build a `CraftGrid` themselves, because they need stack counts, wear and
 * the cells left after a craft. Shaped recipes, storage blocks, shapeless recipes and tool repair
 * are covered in turn, each with grids that must not match.
 */
#include <gtest/gtest.h>

#include "recipes_fixture.h"

using namespace vk;

namespace {

class ExtendedCrafting : public test::RecipesTest {
protected:
  void SetUp() override { start(); }
};

using Rows = std::vector<std::vector<std::string>>;

// One grid and the text it should give. `want` carries a count only above one, as in
// "vkt_core:wood 4", and is "(none)" when no recipe may match.
struct Case {
  Rows rows;
  std::string want;
};

Rows square2(const std::string& a) { return {{a, a}, {a, a}}; }
// Fills the whole grid, whereas `square2` leaves the third row and column empty.
Rows square3(const std::string& a) { return {{a, a, a}, {a, a, a}, {a, a, a}}; }

const std::string S = "vkt_core:stick", W = "vkt_core:wood", Q = "vkt_nether:quartz", C = "vkt_core:cobble",
                  D = "vkt_core:dirt", G = "vkt_core:gravel", gold = "vkt_core:gold_ingot";

} // namespace

TEST_F(ExtendedCrafting, ShapedGridsGiveTheirOutputs) {
  // In a grid "-" is an empty cell, and cells or rows left off the end are empty too: {{"-"},
  // {"-", "vkt_core:reeds"}} puts one reed in the centre.
  const Case cases[] = {
      {{{"vkt_core:tree"}}, "vkt_core:wood 4"},
      {{{"-", "-", "-"}, {"-", "-", "vkt_core:darktree"}}, "vkt_core:darkwood 4"},
      {{{"vkt_core:jungletree"}}, "vkt_core:junglewood 4"},
      {{{"vkt_core:acaciatree"}}, "vkt_core:acaciawood 4"},
      {{{"vkt_core:sprucetree"}}, "vkt_core:sprucewood 4"},
      {{{"vkt_core:birchtree"}}, "vkt_core:birchwood 4"},
      {{{"-", W}, {"-", "vkt_core:birchwood"}}, "vkt_core:stick 4"}, // any two planks of group wood
      {{{W, "-", W}, {"-", "vkt_core:sprucewood", "-"}}, "vkt_core:bowl 4"},
      {{{"-", "-", "-"}, {W, "-", W}, {"-", W, "-"}}, "vkt_core:bowl 4"}, // anywhere it fits
      {{{S, "-", S}, {S, S, S}, {S, "-", S}}, "vkt_core:ladder 3"},
      {square2("vkt_core:stone"), "vkt_core:stonebrick 4"},
      {square2("vkt_core:granite"), "vkt_core:granite_smooth 4"},
      {square2("vkt_core:andesite"), "vkt_core:andesite_smooth 4"},
      {square2("vkt_core:diorite"), "vkt_core:diorite_smooth 4"},
      {square2("vkt_core:sand"), "vkt_core:sandstone"},
      {square2("vkt_core:redsand"), "vkt_core:redsandstone"},
      {square2("vkt_core:sandstone"), "vkt_core:sandstonesmooth 4"},
      {square2("vkt_core:redsandstone"), "vkt_core:redsandstonesmooth 4"},
      {{{C, Q}, {Q, C}}, "vkt_core:diorite 2"},
      {{{Q, C}, {C, Q}}, "vkt_core:diorite 2"},
      {{{D, G}, {G, D}}, "vkt_core:coarse_dirt 4"},
      {{{"-", G, D}, {"-", D, G}}, "vkt_core:coarse_dirt 4"},
      {square2("vkt_core:clay_lump"), "vkt_core:clay"},
      {square2("vkt_core:brick"), "vkt_core:brick_block"},
      {square2("vkt_throwing:snowball"), "vkt_core:snowblock"}, // a name no module defines
      {{{"vkt_core:snowblock", "vkt_core:snowblock", "vkt_core:snowblock"}}, "vkt_core:snow 6"},
      {{{"vkt_core:reeds", "vkt_core:reeds", "vkt_core:reeds"}}, "vkt_core:paper 3"},
      {{{"-"}, {"-", "vkt_core:reeds"}}, "vkt_core:sugar"},
      {{{gold, gold, gold}, {gold, "vkt_core:apple", gold}, {gold, gold, gold}}, "vkt_core:apple_gold"},
  };
  // The grid is printed with a failure, as the loop gives no other hint about which case went
  // wrong.
  for (const auto& c : cases) EXPECT_EQ(craft(c.rows), c.want) << describe(c.rows);
}

TEST_F(ExtendedCrafting, StorageBlocksAndTheirNineItemsBack) {
  // Gold and iron ingots appear on both sides: nine nuggets make an ingot and nine ingots make a
  // block, while a single ingot splits into nine nuggets.
  const std::pair<const char*, const char*> blocks[] = {
      {"vkt_core:coalblock", "vkt_core:coal_lump"},   {"vkt_core:ironblock", "vkt_core:iron_ingot"},
      {"vkt_core:goldblock", "vkt_core:gold_ingot"},  {"vkt_core:diamondblock", "vkt_core:diamond"},
      {"vkt_core:emeraldblock", "vkt_core:emerald"},  {"vkt_core:lapisblock", "vkt_dye:blue"},
      {"vkt_core:bone_block", "vkt_dye:white"},       {"vkt_core:gold_ingot", "vkt_core:gold_nugget"},
      {"vkt_core:iron_ingot", "vkt_core:iron_nugget"},
  };
  for (const auto& [block, unit] : blocks) {
    EXPECT_EQ(craft(square3(unit)), block) << unit;
    // The block lies alone at the right end of the middle row, so unpacking does not depend on its
    // cell.
    EXPECT_EQ(craft({{"-", "-", "-"}, {"-", "-", block}}), std::string(unit) + " 9") << block;
    Rows eight = square3(unit);
    // A hole in the centre has to break the recipe. For gold ingots this is the golden apple's
    // ring without its apple, which must not match either.
    eight[1][1] = "-";
    EXPECT_EQ(craft(eight), "(none)") << "eight " << unit;
  }
}

TEST_F(ExtendedCrafting, ShapesAreNotMirroredOrRearranged) {
  // Both diagonals of diorite and coarse dirt are accepted in the shaped test, so these cases show
  // that the same items in straight rows or columns are not.
  const Case cases[] = {
      // The two alike items side by side, not on a diagonal.
      {{{D, D}, {G, G}}, "(none)"},
      {{{D, G}, {D, G}}, "(none)"},
      {{{C, C}, {Q, Q}}, "(none)"},
      // An upside-down bowl, a lone plank pair side by side, a short ladder.
      {{{"-", W, "-"}, {W, "-", W}}, "(none)"},
      {{{W, W}}, "(none)"},
      {{{S, "-", S}, {S, S, S}}, "(none)"},
      // A golden apple needs the apple in the centre.
      {{{"vkt_core:apple", gold, gold}, {gold, gold, gold}, {gold, gold, gold}}, "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(craft(c.rows), c.want) << describe(c.rows);
}

TEST_F(ExtendedCrafting, ShapelessInputsLieAnywhere) {
  // The same pair is given in different cells and in either order; the recipe looks at which items
  // are present, not where they lie.
  const Case cases[] = {
      {{{"vkt_core:vine"}, {"-", "-", C}}, "vkt_core:mossycobble"},
      {{{"-", "vkt_core:stonebrick", "vkt_core:vine"}}, "vkt_core:stonebrickmossy"},
      {{{Q}, {"-"}, {"-", "-", "vkt_core:diorite"}}, "vkt_core:granite"},
      {{{C, "vkt_core:diorite"}}, "vkt_core:andesite 2"},
      {{{"vkt_core:diorite"}, {C}}, "vkt_core:andesite 2"},
      {{{C, "vkt_core:diorite", C}}, "(none)"}, // no extra items
  };
  for (const auto& c : cases) EXPECT_EQ(craft(c.rows), c.want) << describe(c.rows);
}

TEST_F(ExtendedCrafting, ACraftTakesOneItemFromEachCell) {
  CraftGrid g;
  // Nine cells, row by row: index 1 is the top middle and index 4 the centre, so the two plank
  // stacks stand one above the other as sticks need.
  g.items.assign(9, ItemStack());
  g.items[1] = ItemStack(W, 5);
  g.items[4] = ItemStack(W, 2);
  CraftResult r = crafts().craft(g);
  ASSERT_TRUE(r.found());
  // The output is that of a single craft, four sticks, even though the stacks would allow two.
  EXPECT_EQ(r.item.to_string(), "vkt_core:stick 4");
  // One item goes from each filled cell: 5 becomes 4 and 2 becomes 1.
  EXPECT_EQ(r.after[1], ItemStack(W, 4));
  EXPECT_EQ(r.after[4], ItemStack(W, 1));
}

TEST_F(ExtendedCrafting, ToolRepairAddsFivePercentUpToNew) {
  // Puts two tools in opposite corners, cells 2 and 6, so repair has to work wherever they lie.
  // Wear counts up from 0, which is new, towards 65536.
  auto repair = [&](int wear_a, int wear_b, const std::string& other = "stand_in:pick") {
    CraftGrid g;
    g.items.assign(9, ItemStack());
    g.items[2] = ItemStack("stand_in:pick", 1, wear_a);
    g.items[6] = ItemStack(other, 1, wear_b);
    return crafts().craft(g);
  };
  CraftResult r = repair(40000, 50000);
  ASSERT_TRUE(r.found());
  // Negative, because the repair bonus takes wear away: 5 % of a full tool.
  EXPECT_DOUBLE_EQ(r.recipe->additional_wear, -0.05);
  ASSERT_EQ(r.item.name(), "stand_in:pick");
  EXPECT_EQ(r.item.count(), 1);
  // Both remaining durabilities plus 5 % of a whole tool.
  EXPECT_NEAR(65536 - r.item.wear(), (65536 - 40000) + (65536 - 50000) + 0.05 * 65536, 1);
  EXPECT_TRUE(r.after[2].empty());
  EXPECT_TRUE(r.after[6].empty());

  // 62536 + 64536 is already more than a whole tool, so the wear stops at 0 instead of going
  // negative.
  EXPECT_EQ(repair(3000, 1000).item.wear(), 0); // never more than new
  EXPECT_FALSE(repair(3000, 1000, "vkt_core:stick").found()); // two tools of one name only
}
