#include <gtest/gtest.h>

#include <map>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// The base module with stand-ins for the catalogue items whose groups the
// recipes read; a name already registered keeps its own definition.
struct BaseRecipes : ::testing::Test {
  // The server member is already running when this body starts, so the module's own items are in
  // the registry and the loop can tell which names are still free.
  BaseRecipes() {
    const std::pair<const char*, Groups> items[] = {
        {"default:tree", {{"tree", 1}}},
        {"default:jungletree", {{"tree", 1}}},
        {"default:pine_tree", {{"tree", 1}}},
        {"default:acacia_tree", {{"tree", 1}}},
        {"default:aspen_tree", {{"tree", 1}}},
        {"default:wood", {{"wood", 1}}},
        {"default:junglewood", {{"wood", 1}}},
        {"default:pine_wood", {{"wood", 1}}},
        {"default:acacia_wood", {{"wood", 1}}},
        {"default:aspen_wood", {{"wood", 1}}},
        {"default:stick", {{"stick", 1}}},
        {"default:sapling", {{"sapling", 1}}},
        {"default:blueberry_bush_sapling", {{"sapling", 1}}},
        {"default:junglesapling", {{"sapling", 1}}},
        {"default:aspen_sapling", {{"sapling", 1}}},
        {"default:leaves", {{"leaves", 1}}},
        {"default:blueberry_bush_leaves_with_berries", {{"leaves", 1}}},
        {"default:sand", {{"sand", 1}}},
        {"default:desert_sand", {{"sand", 1}}},
        {"default:silver_sand", {{"sand", 1}}},
        {"default:stone", {{"stone", 1}}},
        {"default:cobble", {{"stone", 1}}},
        {"default:desert_cobble", {{"stone", 1}}},
        {"default:sandstone", {}},
        {"default:obsidian", {}},
        {"other:planks", {{"wood", 1}}}, // another family's planks
    };
    for (const auto& [name, groups] : items) {
      if (ts.api().items().registered(name)) continue;
      ItemDef d;
      d.name = name;
      d.groups = groups;
      ts.api().items().register_node(d);
    }
  }
  CraftRegistry& crafts() { return ts.api().crafts(); }
  // A 3x3 grid drawn as rows of blank-separated cells; "-" is empty.
  std::string craft(std::initializer_list<std::vector<std::string>> rows) {
    // Cell c of row r goes to index r * 3 + c, so the third cell of the second row lands at 5.
    // Rows may be short or left out, but more than 3 rows or 3 cells in a row would miss the grid
    // or run past its 9 slots.
    CraftGrid g;
    // Fills all 9 slots with empty stacks first, so cells that are not drawn, or drawn as "-",
    // stay empty.
    g.items.assign(9, ItemStack());
    size_t r = 0;
    for (const auto& row : rows) {
      for (size_t c = 0; c < row.size(); ++c)
        if (row[c] != "-") g.items[r * 3 + c] = ItemStack(row[c], 1);
      ++r;
    }
    auto res = crafts().craft(g);
    // A fixed word stands for no match, so a case can expect a failure in the same way as an item.
    return res.found() ? res.item.to_string() : "(none)";
  }
  double burn(const std::string& item) { return crafts().fuel(ItemStack(item)).time; }

  // Members are initialised before the constructor body whatever their place in the class, so this
  // may stand last and still be ready for the loop above.
  test::TestServer ts{{.modules = std::vector<std::string>{"vkt_init", "default"}}};
};

} // namespace

TEST_F(BaseRecipes, EveryKindIsRegisteredInFull) {
  // A kind that has not been seen yet starts at 0, so a missing kind shows up as a wrong count.
  // Adding or removing a base recipe means changing the totals below.
  std::map<CraftKind, int> count;
  for (const auto& r : crafts().all()) ++count[r->kind];
  // The recipe table's 94 shaped and 1 shapeless entries, plus what the node
  // catalogue registers beside them: ten fence and rail recipes, the book copy.
  EXPECT_EQ(count[CraftKind::shaped], 94 + 10);
  EXPECT_EQ(count[CraftKind::shapeless], 1 + 1);
  EXPECT_EQ(count[CraftKind::toolrepair], 1);
  EXPECT_EQ(count[CraftKind::cooking], 12);
  EXPECT_EQ(count[CraftKind::fuel], 59);
  // Shaped and shapeless first, then tool repair, cooking and last fuel.
  CraftKind last = CraftKind::shaped;
  // Compares the enumerators as integers, so it relies on their being declared in this same order.
  // Shapeless counts as shaped, which lets those two mix freely at the front of the list.
  for (const auto& r : crafts().all()) {
    CraftKind k = r->kind == CraftKind::shapeless ? CraftKind::shaped : r->kind;
    EXPECT_GE(int(k), int(last));
    last = k;
  }
}

TEST_F(BaseRecipes, GridsGiveTheirOutputs) {
  // Short names keep the grids below legible as drawings. Note that `st` is cobble and `S` is a
  // stick.
  const std::string W = "default:wood", S = "default:stick", I = "default:steel_ingot", C = "default:copper_ingot",
                    T = "default:tin_ingot", st = "default:cobble", M = "default:mese_crystal";
  struct Case {
    // The list only refers to its elements. They live as long as the `cases` array because it is
    // brace-initialised in place; a `Case` kept beyond that array would refer to dead storage.
    std::initializer_list<std::vector<std::string>> rows;
    std::string want;
  };
  // A wanted string without a number means a single item. Several grids differ in one cell: a ring
  // of planks gives a chest, and the same ring around a steel ingot a locked one; nine copper
  // ingots give a block, but with tin in the middle nine bronze ingots. The jungle trunk in the
  // second row shows that a shape may sit anywhere in the grid, and the chest with a lone ingot
  // that some recipes ignore position altogether.
  const Case cases[] = {
      {{{"default:tree"}}, "default:wood 4"},
      {{{"-", "-", "-"}, {"-", "-", "default:jungletree"}}, "default:junglewood 4"},
      {{{"default:aspen_tree"}}, "default:aspen_wood 4"},
      {{{"default:pine_bush_stem"}}, "default:pine_wood"},
      {{{"-", "other:planks"}}, "default:stick 4"}, // any family's planks
      {{{W, W, W}, {W, W, W}, {"-", S, "-"}}, "default:sign_wall_wood 3"},
      {{{I, I, I}, {I, I, I}, {"-", S, "-"}}, "default:sign_wall_steel 3"},
      {{{"default:coal_lump"}, {S}}, "default:torch 4"},
      {{{st, st, st}, {"-", S, "-"}, {"-", S, "-"}}, "default:pick_stone"},
      {{{"default:diamond"}, {S}, {S}}, "default:shovel_diamond"},
      {{{M, M}, {M, S}, {"-", S}}, "default:axe_mese"},
      {{{"-", "default:bronze_ingot"}, {"-", "default:bronze_ingot"}, {"-", S}}, "default:sword_bronze"},
      {{{S, M}, {M, M}, {S, "-"}}, "(none)"}, // axes are matched as drawn, not mirrored
      {{{"default:gold_ingot"}}, "default:skeleton_key"},
      {{{W, W, W}, {W, "-", W}, {W, W, W}}, "default:chest"},
      {{{W, W, W}, {W, I, W}, {W, W, W}}, "default:chest_locked"},
      {{{"-", "-", "default:chest"}, {I}}, "default:chest_locked"},
      {{{st, st, st}, {st, "-", st}, {"default:stone", st, st}}, "default:furnace"},
      {{{C, C, C}, {C, T, C}, {C, C, C}}, "default:bronze_ingot 9"},
      {{{C, C, C}, {C, C, C}, {C, C, C}}, "default:copperblock"},
      {{{"default:copperblock"}}, "default:copper_ingot 9"},
      {{{"default:mese_crystal_fragment", "default:mese_crystal_fragment", "default:mese_crystal_fragment"},
        {"default:mese_crystal_fragment", "default:mese_crystal_fragment", "default:mese_crystal_fragment"},
        {"default:mese_crystal_fragment", "default:mese_crystal_fragment", "default:mese_crystal_fragment"}},
       "default:mese_crystal"},
      {{{"default:sand", "default:sand"}, {"default:sand", "default:sand"}}, "default:sandstone"},
      {{{"default:sandstone"}}, "default:sand 4"},
      {{{"default:sandstone", "default:sandstone"}, {"default:sandstone", "default:sandstone"}},
       "default:sandstonebrick 4"},
      {{{"default:desert_sandstone", "default:desert_sandstone", "default:desert_sandstone"},
        {"default:desert_sandstone", "default:desert_sandstone", "default:desert_sandstone"},
        {"default:desert_sandstone", "default:desert_sandstone", "default:desert_sandstone"}},
       "default:desert_sandstone_block 9"},
      {{{"default:obsidian", "default:obsidian"}, {"default:obsidian", "default:obsidian"}},
       "default:obsidianbrick 4"},
      {{{"default:clay_brick", "default:clay_brick"}, {"default:clay_brick", "default:clay_brick"}},
       "default:brick"},
      {{{"default:papyrus", "default:papyrus", "default:papyrus"}}, "default:paper"},
      {{{"default:paper"}, {"default:paper"}, {"default:paper"}}, "default:book"},
      {{{S, "-", S}, {S, S, S}, {S, "-", S}}, "default:ladder_wood 5"},
      {{{I, "-", I}, {I, I, I}, {I, "-", I}}, "default:ladder_steel 15"},
      {{{"-", "default:glass", "-"}, {M, M, M}, {"-", W, "-"}}, "default:mese_post_light 3"},
      {{{"default:glass"}, {M}}, "default:meselamp"},
      {{{"-", "default:cactus", "-"}, {"default:cactus", "default:cactus", "default:cactus"},
        {"-", "default:cactus", "-"}},
       "default:large_cactus_seedling"},
  };
  for (const auto& c : cases) {
    // Writes the grid out as text so that a failure names the case, for example "default:coal_lump
    // / default:stick / ".
    std::string rows;
    for (const auto& r : c.rows) {
      for (const auto& cell : r) rows += cell + " ";
      rows += "/ ";
    }
    EXPECT_EQ(craft(c.rows), c.want) << rows;
  }
}

TEST_F(BaseRecipes, StoneGroupCountsForStoneToolsButSandstoneDoesNot) {
  const std::string S = "default:stick";
  // Three different members of the stone group fill the head together, so the cells are matched by
  // group and need not be alike.
  EXPECT_EQ(craft({{"default:desert_cobble", "default:stone", "default:cobble"}, {"-", S, "-"}, {"-", S, "-"}}),
            "default:pick_stone");
  // The same shape with sandstone finds nothing, since sandstone is not a member of that group
  // despite its name.
  EXPECT_EQ(craft({{"default:sandstone", "default:sandstone", "default:sandstone"}, {"-", S, "-"}, {"-", S, "-"}}),
            "(none)");
}

TEST_F(BaseRecipes, CookingResultsAndTimes) {
  struct Case {
    const char* input;
    const char* output;
    double time;
  };
  // Entries that cook at the registry's default time name its constant, so they follow if it
  // changes. The two keys have a time of their own, 5.
  const Case cases[] = {
      {"default:sand", "default:glass", CraftRegistry::kDefaultCookTime},
      {"default:desert_sand", "default:glass", CraftRegistry::kDefaultCookTime},
      {"default:silver_sand", "default:glass", CraftRegistry::kDefaultCookTime},
      {"default:cobble", "default:stone", CraftRegistry::kDefaultCookTime},
      {"default:mossycobble", "default:stone", CraftRegistry::kDefaultCookTime},
      {"default:iron_lump", "default:steel_ingot", CraftRegistry::kDefaultCookTime},
      {"default:clay_lump", "default:clay_brick", CraftRegistry::kDefaultCookTime},
      {"default:obsidian_shard", "default:obsidian_glass", CraftRegistry::kDefaultCookTime},
      {"default:skeleton_key", "default:gold_ingot", 5},
      {"default:key", "default:gold_ingot", 5},
  };
  for (const auto& c : cases) {
    auto r = crafts().cook(ItemStack(c.input));
    // Ends the test at the first input without a result, because the lines after it read the item
    // and the time.
    ASSERT_TRUE(r.found()) << c.input;
    EXPECT_EQ(r.item.to_string(), c.output) << c.input;
    EXPECT_DOUBLE_EQ(r.time, c.time) << c.input;
  }
  EXPECT_FALSE(crafts().cook(ItemStack("default:tree")).found()); // base trunks have no cooking of their own
}

// Jungle wood and the foreign planks are both in the wood group. The planks have no entry by name
// and burn for the group's 7, while jungle wood has one and burns for 9. The trunks work alike: 38
// for the jungle tree against 30 for the plain one.
TEST_F(BaseRecipes, OwnFuelEntryBeatsTheGroupEntry) {
  const std::pair<const char*, double> cases[] = {
      {"default:jungletree", 38}, {"default:acacia_tree", 34}, {"default:pine_tree", 26},
      {"default:aspen_tree", 22}, {"default:tree", 30},        {"default:junglewood", 9},
      {"default:wood", 7},        {"default:aspen_wood", 5},   {"other:planks", 7},
      {"default:aspen_sapling", 4}, {"default:sapling", 5},    {"default:blueberry_bush_sapling", 5},
      {"default:junglesapling", 6}, {"default:emergent_jungle_sapling", 7},
      {"default:leaves", 4},      {"default:blueberry_bush_leaves_with_berries", 4},
      {"default:stick", 1},       {"default:coal_lump", 40},   {"default:coalblock", 370},
      {"default:lava_source", 60}, {"default:pick_wood", 6},   {"default:fence_rail_junglewood", 7},
      {"default:pine_bush_sapling", 2}, {"default:chest_locked", 30},
  };
  for (const auto& [item, time] : cases) EXPECT_DOUBLE_EQ(burn(item), time) << item;
  EXPECT_TRUE(crafts().fuel(ItemStack("default:coal_lump")).after.at(0).empty()); // nothing left behind
}

// Each entry added here competes with a base entry of the same kind for the same input, so only
// the order of registration can decide. If the later one won, the burn times would read 15 and the
// cooked sand would be the other glass.
TEST_F(BaseRecipes, EarlierEqualEntriesWinOverLaterOnes) {
  // Entries of a module loaded later for the same inputs (as the extended
  // family registers) do not displace the base ones.
  crafts().add(CraftRecipe::fuel("group:tree", 15));
  crafts().add(CraftRecipe::fuel("group:wood", 15));
  crafts().add(CraftRecipe::cooking("other:glass", "group:sand"));
  crafts().add(CraftRecipe::shaped("other:torch 4", {{"default:coal_lump"}, {"group:stick"}}));
  crafts().add(CraftRecipe::toolrepair(-0.05));
  EXPECT_DOUBLE_EQ(burn("default:tree"), 30);
  // The base value for these planks also comes from a group entry, so this is a tie between two
  // equally general entries and not a win of a name over a group.
  EXPECT_DOUBLE_EQ(burn("other:planks"), 7);
  EXPECT_EQ(crafts().cook(ItemStack("default:sand")).item.to_string(), "default:glass");
  EXPECT_EQ(craft({{"default:coal_lump"}, {"default:stick"}}), "default:torch 4");
  CraftGrid worn;
  worn.items.assign(9, ItemStack());
  // Two equal worn tools match both repair entries, the base one and the one just added.
  worn.items[0] = worn.items[1] = ItemStack("default:axe_wood", 1, 60000);
  // Reads the bonus from the matched recipe itself: -0.02 belongs to the base entry, -0.05 to the
  // later one. A negative additional wear is a gain in uses.
  EXPECT_DOUBLE_EQ(crafts().craft(worn).recipe->additional_wear, -0.02);
}

TEST_F(BaseRecipes, ToolRepairAddsABonus) {
  CraftGrid g;
  g.items.assign(9, ItemStack());
  // The two tools lie in slots 0 and 4, not side by side in a row, so repair does not depend on
  // where they are put. Both are worn enough that the repaired tool still falls short of new,
  // which keeps the whole bonus visible.
  g.items[0] = ItemStack("default:pick_steel", 1, 40000);
  g.items[4] = ItemStack("default:pick_steel", 1, 40000);
  auto r = crafts().craft(g);
  ASSERT_TRUE(r.found());
  ASSERT_EQ(r.item.name(), "default:pick_steel");
  // Two tools of 25535 uses left each, plus 2 % of a whole tool.
  EXPECT_NEAR(65535 - r.item.wear(), 2 * 25535 + 0.02 * 65535, 2);
}
