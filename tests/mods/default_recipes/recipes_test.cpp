/*
 * Checks the base module's crafting, cooking and fuel registrations by asking the craft registry
 * questions and comparing its answers with tables written out here. Shaped recipes are kept as
 * text drawings: the case builders return drawing and output pairs, and the fixture turns a
 * drawing into a 3x3 grid, crafts it and gives back an item string. Two builders together cover
 * the shaped table, so their combined size is asserted before any case is tried. Later tests probe
 * what a plain table cannot show: placement in the grid, group ingredients, what remains after a
 * craft, and tool repair.
 */
#include <gtest/gtest.h>

#include <array>
#include <iterator>

#include "recipes_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

using BaseRecipes = BaseRecipesTest;

// Letters of the drawings below; every other cell is an item name. Group
// ingredients are drawn with one base item of the group.
const std::map<std::string, std::string> kLegend = {
    {"W", "default:wood"},          // group:wood
    {"S", "default:stick"},         // group:stick
    {"T", "default:cobble"},        // group:stone
    {"I", "default:steel_ingot"},   {"G", "default:glass"},
    {"M", "default:mese_crystal"},  {"B", "default:book"},
    {"C", "default:copper_ingot"},  {"N", "default:tin_ingot"},
};

// One recipe as a question and its answer. Both are plain strings, so a failed comparison prints
// something readable.
struct ShapedCase {
  // Written in the notation of the fixture's grid(). Letters are looked up in kLegend when the
  // case is run, and a cell missing from the legend is taken as an item name.
  std::string drawing;
  // Compared with the whole item string, so the count matters: "default:stick 4" is four sticks,
  // while a single item has no number, as in "default:chest".
  std::string makes;
};

// The recipe table's shaped recipes but the tools, as drawn there.
std::vector<ShapedCase> shaped_cases() {
  // These literal rows are 30 cases. The loops below add 22 for storage, 12 for sands and 6 for
  // stones, making 70; the 24 tools bring the total to 94.
  std::vector<ShapedCase> cases = {
      // Wood, sticks, signs and torch.
      {"default:tree", "default:wood 4"},
      {"default:jungletree", "default:junglewood 4"},
      {"default:pine_tree", "default:pine_wood 4"},
      {"default:acacia_tree", "default:acacia_wood 4"},
      {"default:aspen_tree", "default:aspen_wood 4"},
      {"default:bush_stem", "default:wood"},
      {"default:acacia_bush_stem", "default:acacia_wood"},
      {"default:pine_bush_stem", "default:pine_wood"},
      {"W", "default:stick 4"},
      {"I I I / I I I / - S -", "default:sign_wall_steel 3"},
      {"W W W / W W W / - S -", "default:sign_wall_wood 3"},
      {"default:coal_lump / S", "default:torch 4"},
      // Key, chests and furnace.
      {"default:gold_ingot", "default:skeleton_key"},
      {"W W W / W - W / W W W", "default:chest"},
      {"W W W / W I W / W W W", "default:chest_locked"},
      {"T T T / T - T / T T T", "default:furnace"},
      // Bronze alloy.
      {"C C C / C N C / C C C", "default:bronze_ingot 9"},
      // Clay and brick.
      {"default:clay_lump default:clay_lump / default:clay_lump default:clay_lump", "default:clay"},
      {"default:clay", "default:clay_lump 4"},
      {"default:clay_brick default:clay_brick / default:clay_brick default:clay_brick", "default:brick"},
      {"default:brick", "default:clay_brick 4"},
      // Paper, books, ladders, lights and plants.
      {"default:papyrus default:papyrus default:papyrus", "default:paper"},
      {"default:paper / default:paper / default:paper", "default:book"},
      {"W W W / B B B / W W W", "default:bookshelf"},
      {"S - S / S S S / S - S", "default:ladder_wood 5"},
      {"I - I / I I I / I - I", "default:ladder_steel 15"},
      {"G / M", "default:meselamp"},
      {"- G - / M M M / - W -", "default:mese_post_light 3"},
      {"default:junglesapling default:junglesapling default:junglesapling / "
       "default:junglesapling default:junglesapling default:junglesapling / "
       "default:junglesapling default:junglesapling default:junglesapling",
       "default:emergent_jungle_sapling"},
      {"- default:cactus - / default:cactus default:cactus default:cactus / - default:cactus -",
       "default:large_cactus_seedling"},
  };
  // Draws an n by n square of one item. For n = 2 and "default:clay" it gives "default:clay
  // default:clay / default:clay default:clay". Separators go in before every row and cell but the
  // first, since a trailing " / " or blank has no place in the drawing.
  auto square = [](const std::string& a, int n) {
    std::string out;
    for (int r = 0; r < n; ++r) {
      // grid() splits on whitespace, so the blanks around the slash are needed; without them the
      // slash would become part of an item name.
      if (r) out += " / ";
      for (int c = 0; c < n; ++c) out += (c ? " " : "") + a;
    }
    return out;
  };
  // Storage blocks: the block from a 3x3 of its unit, 9 units from the block.
  const std::pair<const char*, const char*> storage[] = {
      {"default:coalblock", "default:coal_lump"},       {"default:steelblock", "default:steel_ingot"},
      {"default:copperblock", "default:copper_ingot"},  {"default:tinblock", "default:tin_ingot"},
      {"default:bronzeblock", "default:bronze_ingot"},  {"default:goldblock", "default:gold_ingot"},
      {"default:diamondblock", "default:diamond"},      {"default:mese", "default:mese_crystal"},
      {"default:mese_crystal", "default:mese_crystal_fragment"}, {"default:obsidian", "default:obsidian_shard"},
      {"default:snowblock", "default:snow"},
  };
  // Each pair is tested in both directions. Mese crystals take part twice, as the unit of
  // default:mese and as the block made from nine fragments, so a lone crystal must give fragments
  // and nine crystals a mese block.
  for (const auto& [block, unit] : storage) {
    cases.push_back({square(unit, 3), block});
    cases.push_back({block, std::string(unit) + " 9"});
  }
  // Sand and sandstone: compact from 2x2 loose, loose back, bricks, blocks.
  const std::array<const char*, 5> sands[] = {
      {"default:sand", "default:sandstone", "default:sandstonebrick", "default:sandstone_block"},
      {"default:desert_sand", "default:desert_sandstone", "default:desert_sandstone_brick",
       "default:desert_sandstone_block"},
      {"default:silver_sand", "default:silver_sandstone", "default:silver_sandstone_brick",
       "default:silver_sandstone_block"},
  };
  // Four cases per family, by position in the row: s[0] is the loose sand, s[1] the sandstone,
  // s[2] the brick and s[3] the block. The same sandstone gives 4 bricks from a 2x2 square but 9
  // blocks from a 3x3 one, so the size of the square alone decides the result.
  for (const auto& s : sands) {
    cases.push_back({square(s[0], 2), s[1]});
    cases.push_back({s[1], std::string(s[0]) + " 4"});
    cases.push_back({square(s[1], 2), std::string(s[2]) + " 4"});
    cases.push_back({square(s[1], 3), std::string(s[3]) + " 9"});
  }
  // Stone, desert stone and obsidian bricks and blocks.
  const std::array<const char*, 3> stones[] = {
      {"default:stone", "default:stonebrick", "default:stone_block"},
      {"default:desert_stone", "default:desert_stonebrick", "default:desert_stone_block"},
      {"default:obsidian", "default:obsidianbrick", "default:obsidian_block"},
  };
  // Two cases per family, again told apart only by the size of the square: 4 stones give 4 bricks
  // and 9 stones give 9 blocks.
  for (const auto& s : stones) {
    cases.push_back({square(s[0], 2), std::string(s[1]) + " 4"});
    cases.push_back({square(s[0], 3), std::string(s[2]) + " 9"});
  }
  return cases;
}

// The tools: one pick, shovel, axe and sword per material, as drawn.
std::vector<ShapedCase> tool_cases() {
  // The first string is the ending of the tool names and the second the ingredient. They differ
  // for stone, where the tools end in "_stone" but are drawn with cobble, one member of the group
  // the recipe accepts.
  const std::pair<const char*, const char*> materials[] = {
      {"wood", "default:wood"},          {"stone", "default:cobble"},     {"steel", "default:steel_ingot"},
      {"bronze", "default:bronze_ingot"}, {"mese", "default:mese_crystal"}, {"diamond", "default:diamond"},
  };
  std::vector<ShapedCase> cases;
  for (const auto& [id, material] : materials) {
    const std::string m = material, tool = std::string("_") + id;
    // For wood this becomes "default:wood default:wood default:wood / - S - / - S -" and
    // "default:pick_wood". S stays a legend letter, so these cases must be run with kLegend.
    cases.push_back({m + " " + m + " " + m + " / - S - / - S -", "default:pick" + tool});
    cases.push_back({m + " / S / S", "default:shovel" + tool});
    // The axe has its head on the left and its handle in the second column. The mirrored drawing
    // is a different shape, which another test expects to make nothing.
    cases.push_back({m + " " + m + " / " + m + " S / - S", "default:axe" + tool});
    cases.push_back({m + " / " + m + " / S", "default:sword" + tool});
  }
  return cases;
}

} // namespace

// Guards the registry's contents by number and by sequence, so an entry added, lost or registered
// twice shows up even if no other test asks for it.
TEST_F(BaseRecipes, EveryKindIsRegisteredInFullAndInOrder) {
  std::map<CraftKind, int> count;
  // Indexing the map creates a missing kind with a count of 0, so a kind without recipes fails its
  // comparison below as 0.
  for (const auto& r : crafts().all()) ++count[r->kind];
  // The recipe table's 94 shaped and 1 shapeless entries, plus what the node
  // catalogue registers beside them: ten fence and rail recipes, the book copy.
  EXPECT_EQ(count[CraftKind::shaped], 94 + 10);
  // One is the locked chest made from a chest and an ingot, the other the book copy.
  EXPECT_EQ(count[CraftKind::shapeless], 1 + 1);
  EXPECT_EQ(count[CraftKind::toolrepair], 1);
  EXPECT_EQ(count[CraftKind::cooking], 12);
  EXPECT_EQ(count[CraftKind::fuel], 59);
  // Shaped and shapeless first, then tool repair, cooking and last fuel.
  CraftKind last = CraftKind::shaped;
  // Compares each recipe with the one before it, so a single entry out of place is enough to fail.
  // This leans on the numeric order of the CraftKind values, which has to follow the order of
  // registration.
  for (const auto& r : crafts().all()) {
    // Shapeless counts as shaped here because the two may alternate; without this a shaped recipe
    // following a shapeless one could look like a step backwards.
    CraftKind k = r->kind == CraftKind::shapeless ? CraftKind::shaped : r->kind;
    EXPECT_GE(int(k), int(last));
    last = k;
  }
}

// Runs each drawing at the top left of the grid. The drawing is added to the failure message
// because several recipes share an ingredient and the output alone would not tell which one broke.
TEST_F(BaseRecipes, EveryShapedRecipeMakesItsOutput) {
  std::vector<ShapedCase> cases = shaped_cases();
  const std::vector<ShapedCase> tools = tool_cases();
  cases.insert(cases.end(), tools.begin(), tools.end());
  // Fatal on purpose: 70 general cases and 24 tools must add up to the table, otherwise a dropped
  // row would go unnoticed while the remaining ones pass.
  ASSERT_EQ(cases.size(), 94u); // the whole table
  for (const auto& c : cases) EXPECT_EQ(craft(c.drawing, kLegend), c.makes) << c.drawing;
}

TEST_F(BaseRecipes, ShapesMatchAnywhereInTheGridButOnlyAsDrawn) {
  // Shifted right by 2 and down by 1, the single cell lands at index 1 * 3 + 2 = 5 of the grid.
  EXPECT_EQ(craft("default:jungletree", {}, 2, 1), "default:junglewood 4");
  // The coal goes to index 5 and the stick to index 8, the lowest place in which this two-row
  // shape still fits.
  EXPECT_EQ(craft("default:coal_lump / S", kLegend, 2, 1), "default:torch 4");
  // The axe is two columns wide, so a shift of 1 puts it against the right edge.
  EXPECT_EQ(craft("M M / M S / - S", kLegend, 1), "default:axe_mese");
  EXPECT_EQ(craft("M M / S M / S -", kLegend), "(none)"); // axes are not mirrored
  EXPECT_EQ(craft("default:coal_lump S", kLegend), "(none)"); // the torch stands upright
  // Ingredients of a group come from either family.
  EXPECT_EQ(craft("other:planks", {}, 1, 2), "default:stick 4");
  // No legend is passed because every filled cell is a full item name. The sticks are another
  // module's, and the ladder still comes out as the base one.
  EXPECT_EQ(craft("other:stick - other:stick / other:stick other:stick other:stick / other:stick - other:stick"),
            "default:ladder_wood 5");
}

// The chest and ingot may lie in any cells, but the number of items is fixed: the last case has
// one chest too many and must give nothing.
TEST_F(BaseRecipes, TheShapelessLockedChestTakesAnyArrangement) {
  EXPECT_EQ(craft("- - default:chest / I", kLegend), "default:chest_locked");
  EXPECT_EQ(craft("I - - / - - - / - - default:chest", kLegend), "default:chest_locked");
  EXPECT_EQ(craft("default:chest default:chest / I", kLegend), "(none)");
}

// Nine copper ingots alone are a recipe of their own, so the centre cell decides between bronze
// and a copper block. With the tin moved to a corner neither shape fits, and no partial match may
// be accepted.
TEST_F(BaseRecipes, BronzeNeedsTinInTheCentre) {
  EXPECT_EQ(craft("C C C / C N C / C C C", kLegend), "default:bronze_ingot 9");
  EXPECT_EQ(craft("N C C / C C C / C C C", kLegend), "(none)");
  EXPECT_EQ(craft("C C C / C C C / C C C", kLegend), "default:copperblock");
}

// Mixes different members of the stone group in one recipe, which shows that each cell is matched
// on its own and the cells need not hold the same item.
TEST_F(BaseRecipes, StoneGroupCountsForStoneToolsAndTheFurnaceButSandstoneDoesNot) {
  EXPECT_EQ(craft("default:desert_cobble default:stone default:mossycobble / - S - / - S -", kLegend),
            "default:pick_stone");
  EXPECT_EQ(craft("default:desert_stone T T / T - T / T T default:stone", kLegend), "default:furnace");
  EXPECT_EQ(craft("default:sandstone default:sandstone default:sandstone / - S - / - S -", kLegend), "(none)");
  EXPECT_EQ(craft("default:obsidian / S / S", kLegend), "(none)");
}

// Crafts once from stacks of three to separate what one craft consumes from what it leaves behind
// in the grid.
TEST_F(BaseRecipes, ACraftTakesOneItemFromEachCell) {
  CraftGrid g = grid("S - S / S S S / S - S", kLegend);
  // Empty cells are skipped so that the two gaps of the ladder stay empty; only the 7 stick cells
  // are raised to 3.
  for (auto& s : g.items)
    if (!s.empty()) s.set_count(3);
  auto r = crafts().craft(g);
  ASSERT_TRUE(r.found());
  EXPECT_EQ(r.item.to_string(), "default:ladder_wood 5");
  // Summing over the grid after the craft gives 7 cells of 3 - 1 = 2, thus 14. Taking the whole
  // stacks would leave 0 and taking nothing would leave 21.
  int sticks = 0;
  for (const auto& s : r.after) sticks += s.count();
  EXPECT_EQ(sticks, 7 * 2);
  // Nothing in this recipe gives back a by-product, so no items may be handed out beside the
  // ladder.
  EXPECT_TRUE(r.extra.empty());
}

// Has 14 rows for the 12 cooking entries, because the three sands are all answered by the one
// entry for group:sand.
TEST_F(BaseRecipes, EveryCookingEntryGivesItsResultInItsTime) {
  const double kDefault = CraftRegistry::kDefaultCookTime;
  const struct {
    const char* input;
    const char* output;
    double time;
  } cases[] = {
      {"default:sand", "default:glass", kDefault}, // group:sand
      {"default:desert_sand", "default:glass", kDefault},
      {"default:silver_sand", "default:glass", kDefault},
      {"default:obsidian_shard", "default:obsidian_glass", kDefault},
      {"default:cobble", "default:stone", kDefault},
      {"default:mossycobble", "default:stone", kDefault},
      {"default:desert_cobble", "default:desert_stone", kDefault},
      {"default:iron_lump", "default:steel_ingot", kDefault},
      {"default:copper_lump", "default:copper_ingot", kDefault},
      {"default:tin_lump", "default:tin_ingot", kDefault},
      {"default:gold_lump", "default:gold_ingot", kDefault},
      {"default:clay_lump", "default:clay_brick", kDefault},
      {"default:skeleton_key", "default:gold_ingot", 5},
      {"default:key", "default:gold_ingot", 5},
  };
  // Pins the constant itself. The rows above compare against kDefault, so they would go on passing
  // if its value changed.
  EXPECT_DOUBLE_EQ(kDefault, 3);
  for (const auto& c : cases) {
    auto r = crafts().cook(ItemStack(c.input));
    // Stops the test here on a miss, since the checks below read the result and its first
    // remaining slot.
    ASSERT_TRUE(r.found()) << c.input;
    EXPECT_EQ(r.item.to_string(), c.output) << c.input;
    EXPECT_DOUBLE_EQ(r.time, c.time) << c.input;
    // A single item goes in, so an empty slot shows both that it was used up and that nothing was
    // put back in its place.
    EXPECT_TRUE(r.after.at(0).empty()) << c.input;
  }
  // Base trunks have no cooking entry of their own.
  EXPECT_FALSE(crafts().cook(ItemStack("default:tree")).found());
}

// Covers named entries and group entries together. Where both apply, the named one must win:
// default:aspen_tree is in group tree but burns for 22, not the group's 30. A wrong order of
// preference would therefore show up in the tree and wood rows.
TEST_F(BaseRecipes, EveryFuelEntryBurnsItsTimeAndLeavesNothing) {
  // One line per entry of the fuel table; a group entry is asked with a
  // base item that has no entry of its own.
  const std::pair<const char*, double> cases[] = {
      {"default:aspen_tree", 22}, {"default:pine_tree", 26}, {"default:tree", 30} /* group:tree */,
      {"default:acacia_tree", 34}, {"default:jungletree", 38},
      {"default:aspen_wood", 5}, {"default:pine_wood", 6}, {"default:wood", 7} /* group:wood */,
      {"default:acacia_wood", 8}, {"default:junglewood", 9},
      {"default:aspen_sapling", 4}, {"default:pine_sapling", 5}, {"default:sapling", 5} /* group:sapling */,
      {"default:acacia_sapling", 6}, {"default:junglesapling", 6},
      {"default:fence_aspen_wood", 5}, {"default:fence_pine_wood", 6}, {"default:fence_wood", 7},
      {"default:fence_acacia_wood", 8}, {"default:fence_junglewood", 9},
      {"default:fence_rail_aspen_wood", 3}, {"default:fence_rail_pine_wood", 4}, {"default:fence_rail_wood", 5},
      {"default:fence_rail_acacia_wood", 6}, {"default:fence_rail_junglewood", 7},
      {"default:pine_bush_stem", 6}, {"default:bush_stem", 7}, {"default:acacia_bush_stem", 8},
      {"default:pine_bush_sapling", 2}, {"default:bush_sapling", 3}, {"default:acacia_bush_sapling", 4},
      {"default:emergent_jungle_sapling", 7},
      {"default:leaves", 4} /* group:leaves */, {"default:stick", 1} /* group:stick */,
      {"default:junglegrass", 3}, {"default:grass_1", 2}, {"default:dry_grass_1", 2}, {"default:fern_1", 2},
      {"default:marram_grass_1", 2}, {"default:dry_shrub", 2}, {"default:papyrus", 3}, {"default:cactus", 15},
      {"default:large_cactus_seedling", 5}, {"default:paper", 1}, {"default:book", 3},
      {"default:book_written", 3}, {"default:bookshelf", 30}, {"default:ladder_wood", 7},
      {"default:sign_wall_wood", 10}, {"default:chest", 30}, {"default:chest_locked", 30}, {"default:torch", 4},
      {"default:pick_wood", 6}, {"default:shovel_wood", 4}, {"default:axe_wood", 6}, {"default:sword_wood", 5},
      {"default:coal_lump", 40}, {"default:coalblock", 370}, {"default:lava_source", 60},
  };
  // A row per table entry, the same number that the registration test expects, so a forgotten row
  // cannot pass silently.
  ASSERT_EQ(std::size(cases), 59u); // the whole table
  for (const auto& [item, time] : cases) {
    // Asks with a single item, which makes an empty slot the expected remainder, even for
    // default:lava_source.
    auto r = crafts().fuel(ItemStack(item));
    ASSERT_TRUE(r.found()) << item;
    EXPECT_DOUBLE_EQ(r.time, time) << item;
    EXPECT_TRUE(r.after.at(0).empty()) << item; // no replacement is left in the fuel slot
  }
  // The group entries take any family's items; items of no entry are no fuel.
  EXPECT_DOUBLE_EQ(burn("other:planks"), 7);
  EXPECT_DOUBLE_EQ(burn("other:leaves"), 4);
  EXPECT_DOUBLE_EQ(burn("other:stick"), 1);
  // These two have no row above, so their times come through their groups: 5 from group:sapling
  // and 4 from group:leaves.
  EXPECT_DOUBLE_EQ(burn("default:blueberry_bush_sapling"), 5);
  EXPECT_DOUBLE_EQ(burn("default:blueberry_bush_leaves_with_berries"), 4);
  // Checks found() rather than a time, so the test distinguishes having no fuel entry from having
  // one with an unexpected burn time.
  EXPECT_FALSE(crafts().fuel(ItemStack("default:cobble")).found());
  EXPECT_FALSE(crafts().fuel(ItemStack("default:sign_wall_steel")).found());
}

// Repair has no drawing: two worn tools of the same name anywhere in the grid combine into one.
// The grid is built by hand because the notation cannot express wear.
TEST_F(BaseRecipes, ToolRepairAddsATwoPercentBonus) {
  CraftGrid g;
  g.items.assign(9, ItemStack());
  // Wear counts up to 65535, so 40000 leaves 65535 - 40000 = 25535 uses. Cells 0 and 4 touch only
  // at a corner, which shows that the two need not be side by side.
  g.items[0] = ItemStack("default:pick_steel", 1, 40000);
  g.items[4] = ItemStack("default:pick_steel", 1, 40000);
  auto r = crafts().craft(g);
  ASSERT_TRUE(r.found());
  ASSERT_EQ(r.item.name(), "default:pick_steel");
  // Negative because it is added to wear: -0.02 takes wear away and so lengthens the tool's life.
  EXPECT_DOUBLE_EQ(r.recipe->additional_wear, -0.02);
  // Two tools of 25535 uses left each, plus 2 % of a whole tool.
  EXPECT_NEAR(65535 - r.item.wear(), 2 * 25535 + 0.02 * 65535, 2);
  // Both inputs are used up; a tool left in either cell would be duplicated by the repair.
  EXPECT_TRUE(r.after[0].empty() && r.after[4].empty());
  // Two different tools do not combine.
  g.items[4] = ItemStack("default:pick_bronze", 1, 40000);
  // Only cell 4 has changed, so the different name is what stops the repair.
  EXPECT_FALSE(crafts().craft(g).found());
}
