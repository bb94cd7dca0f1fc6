/*
 * Tests recipe matching and its side effects against a small set of items, without a running
 * server. Recipes go into a CraftRegistry that reads groups and aliases from an ItemRegistry, and
 * grids or stacks are then queried for a result, a time and the items left over. Several tests
 * change the items, aliases or recipes between queries, since answers must follow the current
 * state of both registries. The last ones run the craft callbacks on an inventory list.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"

using namespace vk;

namespace {

// Each test gets a fresh fixture, so recipes and aliases do not leak from one test to the next.
// The constructor registers items but no recipes.
struct Crafting : ::testing::Test {
  Crafting() {
    item("m:wood", {{"wood", 1}});
    item("m:pine_wood", {{"wood", 1}});
    item("m:stick", {{"stick", 1}});
    item("m:coal", {{"coal", 1}});
    item("m:dye_red", {{"dye", 1}, {"color_red", 1}});
    item("m:dye_blue", {{"dye", 1}, {"color_blue", 1}});
    item("m:flower_red", {{"flower", 1}, {"color_red", 1}});
    item("m:sand", {{"sand", 1}});
    item("m:tree", {{"tree", 1}});
    ItemDef pick;
    pick.name = "m:pick";
    items.register_tool(pick);
    ItemDef hoe;
    hoe.name = "m:hoe";
    // This group excludes the hoe from repair, while the pick has no such group and can be
    // repaired.
    hoe.groups = {{"disable_repair", 1}};
    items.register_tool(hoe);
  }
  void item(const std::string& name, Groups groups) {
    ItemDef d;
    d.name = name;
    d.groups = std::move(groups);
    items.register_node(d);
  }
  // A 3x3 grid from 9 names, "" for empty cells.
  static CraftGrid grid(std::vector<std::string> cells) {
    CraftGrid g;
    for (auto& c : cells) g.items.push_back(c.empty() ? ItemStack() : ItemStack(c, 1));
    return g;
  }
  // A grid that matches nothing gives an empty stack, whose text is "". The tables below use that
  // as the expected result for a miss.
  std::string result(const CraftGrid& g) { return crafts.craft(g).item.to_string(); }

  ItemRegistry items;
  // Built from items, so items has to be declared before it: members are initialised in
  // declaration order.
  CraftRegistry crafts{items};
};

} // namespace

TEST_F(Crafting, ShapedMatchesAtEveryOffsetAsDrawn) {
  crafts.add(CraftRecipe::shaped("m:torch 4", {{"m:coal"}, {"m:stick"}}));
  crafts.add(CraftRecipe::shaped("m:planks 4", {{"m:tree"}}));
  crafts.add(CraftRecipe::shaped("m:diagonal", {{"m:wood", ""}, {"", "m:wood"}}));
  // Moves each pattern over the positions where it fits: nine for one cell, six for the two-high
  // torch, four for the two-by-two diagonal.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      std::vector<std::string> cells(9);
      cells[size_t(row * 3 + col)] = "m:tree";
      EXPECT_EQ(result(grid(cells)), "m:planks 4") << row << "," << col;
      if (row < 2) {
        // Coal overwrites the tree left in this cell by the check above, so the grid holds just
        // the torch pattern.
        cells[size_t(row * 3 + col)] = "m:coal";
        cells[size_t((row + 1) * 3 + col)] = "m:stick";
        EXPECT_EQ(result(grid(cells)), "m:torch 4") << row << "," << col;
      }
      if (row < 2 && col < 2) {
        std::vector<std::string> d(9);
        d[size_t(row * 3 + col)] = d[size_t((row + 1) * 3 + col + 1)] = "m:wood";
        EXPECT_EQ(result(grid(d)), "m:diagonal") << row << "," << col;
      }
    }
  // Near misses that must give nothing: a pattern may be shifted, but not turned, mirrored,
  // stretched or joined by another item.
  struct Miss {
    const char* why;
    std::vector<std::string> cells;
  } misses[] = {
      {"upside down", {"m:stick", "", "", "m:coal", "", "", "", "", ""}},
      {"mirrored diagonal", {"", "m:wood", "", "m:wood", "", "", "", "", ""}},
      {"extra item", {"m:coal", "m:coal", "", "m:stick", "", "", "", "", ""}},
      {"gap between", {"m:coal", "", "", "", "", "", "m:stick", "", ""}},
      {"empty grid", std::vector<std::string>(9)},
  };
  for (const auto& m : misses) EXPECT_EQ(result(grid(m.cells)), "") << m.why;
}

TEST_F(Crafting, GroupsAndMultiGroups) {
  crafts.add(CraftRecipe::shaped("m:slab 6", {{"group:wood", "group:wood", "group:wood"}}));
  // Groups joined by a comma must all be present on one item. A red flower has color_red but not
  // dye, so it cannot take the place of red dye.
  crafts.add(CraftRecipe::shapeless("m:dye_violet 2", {"group:dye,color_red", "group:dye,color_blue"}));
  crafts.add(CraftRecipe::shapeless("m:dye_red 4", {"group:flower,color_red"}));
  // The violet case puts blue first and red last, the reverse of the recipe, because shapeless
  // ingredients match in any order. Two blue dyes fail, as nothing fills the red ingredient. The
  // redstone item is not registered and so has no groups to match.
  struct Case {
    std::vector<std::string> cells;
    const char* out;
  } cases[] = {
      {{"", "", "", "m:wood", "m:pine_wood", "m:wood", "", "", ""}, "m:slab 6"},
      {{"m:wood", "m:stick", "m:wood", "", "", "", "", "", ""}, ""},
      {{"m:dye_blue", "", "", "", "", "", "", "", "m:dye_red"}, "m:dye_violet 2"},
      {{"m:dye_blue", "m:dye_blue", "", "", "", "", "", "", ""}, ""},
      {{"m:flower_red", "", "", "", "", "", "", "", ""}, "m:dye_red 4"},
      {{"m:dye_red", "m:flower_red", "", "", "", "", "", "", ""}, ""}, // flower is no dye
      {{"mesecons:redstone", "m:dye_blue", "", "", "", "", "", "", ""}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(result(grid(c.cells)), c.out) << Json(c.cells).dump();
}

TEST_F(Crafting, ItemBeatsGroupAndFirstRegisteredWinsTies) {
  // A lone pine_wood fits this entry and the next two. The group entry loses although it came
  // first, and of the two that name the item the shaped one wins by being earlier.
  crafts.add(CraftRecipe::shaped("m:generic", {{"group:wood"}}));
  crafts.add(CraftRecipe::shaped("m:pine_special", {{"m:pine_wood"}}));
  crafts.add(CraftRecipe::shapeless("m:shapeless_pine", {"m:pine_wood"}));
  // Two item-only entries for one grid, shaped after shapeless: the first wins.
  crafts.add(CraftRecipe::shapeless("m:first", {"m:wood", "m:stick"}));
  crafts.add(CraftRecipe::shaped("m:second", {{"m:wood", "m:stick"}}));
  // Two group entries (the torch case): the first wins.
  crafts.add(CraftRecipe::shaped("m:base_torch", {{"m:coal"}, {"group:stick"}}));
  // Both torch entries contain a group, one for the stick and one for the coal, so neither is more
  // exact and order decides.
  crafts.add(CraftRecipe::shaped("m:other_torch", {{"group:coal"}, {"m:stick"}}));
  struct Case {
    std::vector<std::string> cells;
    const char* out;
  } cases[] = {
      {{"m:pine_wood", "", "", "", "", "", "", "", ""}, "m:pine_special"},
      {{"m:wood", "", "", "", "", "", "", "", ""}, "m:generic"},
      {{"m:wood", "m:stick", "", "", "", "", "", "", ""}, "m:first"},
      {{"m:coal", "", "", "m:stick", "", "", "", "", ""}, "m:base_torch"},
  };
  for (const auto& c : cases) EXPECT_EQ(result(grid(c.cells)), c.out) << Json(c.cells).dump();
}

TEST_F(Crafting, GridAfterOneCraftWithReplacements) {
  item("m:bucket_water", {});
  crafts.add(CraftRecipe::shapeless("m:clay", {"m:sand", "m:bucket_water"}, {{"m:bucket_water", "m:bucket"}}));
  CraftGrid g = grid({"m:sand", "", "", "", "m:bucket_water", "", "", "", ""});
  // Five sand shows that one craft takes a single item from a stack, leaving four. The lone water
  // bucket is used up, so its cell is free for the empty bucket.
  g.items[0].set_count(5);
  CraftResult r = crafts.craft(g);
  EXPECT_EQ(r.item.to_string(), "m:clay");
  EXPECT_EQ(r.after[0], ItemStack("m:sand", 4));
  EXPECT_EQ(r.after[4], ItemStack("m:bucket"));
  EXPECT_TRUE(r.extra.empty());
  // A replacement with no free cell is handed back separately.
  g.items[4].set_count(2);
  // With two water buckets one stays in the cell, so the empty bucket has no place there and moves
  // to extra.
  r = crafts.craft(g);
  EXPECT_EQ(r.after[4], ItemStack("m:bucket_water"));
  ASSERT_EQ(r.extra.size(), 1u);
  EXPECT_EQ(r.extra[0], ItemStack("m:bucket"));
}

TEST_F(Crafting, ToolRepairAddsRemainingUsesAndTheExtraWear) {
  // A negative value takes wear off the repaired tool as a bonus.
  crafts.add(CraftRecipe::toolrepair(-0.02));
  CraftGrid g = grid({"m:pick", "", "", "", "", "", "", "", "m:pick"});
  // Wear counts up towards 65536, so these picks have 25536 and 15536 uses left, 41072 together.
  // The bonus is 0.02 * 65536 = 1310.72, rounded to 1311, and the repaired pick ends with wear
  // 23153.
  g.items[0].set_wear(40000);
  g.items[8].set_wear(50000);
  CraftResult r = crafts.craft(g);
  // 65536 - (25536 + 15536) - round(0.02 * 65536)
  EXPECT_EQ(r.item, ItemStack("m:pick", 1, 65536 - 41072 - 1311));
  EXPECT_TRUE(r.after[0].empty() && r.after[8].empty());
  EXPECT_EQ(result(grid({"m:hoe", "m:hoe", "", "", "", "", "", "", ""})), "");   // repair disabled
  EXPECT_EQ(result(grid({"m:coal", "m:coal", "", "", "", "", "", "", ""})), ""); // not tools
  // Repair takes exactly two tools, so three picks give nothing.
  EXPECT_EQ(result(grid({"m:pick", "m:pick", "m:pick", "", "", "", "", "", ""})), "");
  // Any recipe for the grid beats repair.
  crafts.add(CraftRecipe::shapeless("m:pick_pair", {"m:pick", "m:pick"}));
  // The same worn picks are still in g, because craft reports leftovers in its result and leaves
  // the grid as it was.
  EXPECT_EQ(result(g), "m:pick_pair");
}

TEST_F(Crafting, CookingAndFuel) {
  item("m:glass", {});
  item("m:lava_bucket", {});
  crafts.add(CraftRecipe::cooking("m:glass", "group:sand"));
  // Same input as the entry above but a longer time. The earlier entry must win, which the default
  // cook time below confirms.
  crafts.add(CraftRecipe::cooking("m:other_glass", "group:sand", 10));
  crafts.add(CraftRecipe::cooking("m:charcoal", "m:tree", 7));
  crafts.add(CraftRecipe::fuel("group:wood", 15));
  // Names the item itself, so pine wood burns for 4 and not for the 15 of the earlier group entry.
  crafts.add(CraftRecipe::fuel("m:pine_wood", 4));
  crafts.add(CraftRecipe::fuel("group:wood", 30));
  crafts.add(CraftRecipe::fuel("m:lava_bucket", 60, {{"m:lava_bucket", "m:bucket"}}));

  CraftResult c = crafts.cook(ItemStack("m:sand", 3));
  EXPECT_EQ(c.item.to_string(), "m:glass");
  EXPECT_DOUBLE_EQ(c.time, CraftRegistry::kDefaultCookTime);
  EXPECT_EQ(c.after, std::vector<ItemStack>{ItemStack("m:sand", 2)});
  EXPECT_DOUBLE_EQ(crafts.cook(ItemStack("m:tree")).time, 7);
  EXPECT_FALSE(crafts.cook(ItemStack("m:coal")).found());
  // Two different inputs do not cook, even though each has a recipe of its own.
  EXPECT_FALSE(crafts.cook(std::vector<ItemStack>{ItemStack("m:sand"), ItemStack("m:tree")}).found());

  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:wood")).time, 15);
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:pine_wood")).time, 4);
  CraftResult f = crafts.fuel(ItemStack("m:lava_bucket"));
  EXPECT_DOUBLE_EQ(f.time, 60);
  EXPECT_EQ(f.after, std::vector<ItemStack>{ItemStack("m:bucket")});
  // With a second lava bucket left in the cell, the empty bucket goes to extra, as in the crafting
  // grid.
  f = crafts.fuel(ItemStack("m:lava_bucket", 2));
  EXPECT_EQ(f.after, std::vector<ItemStack>{ItemStack("m:lava_bucket")});
  EXPECT_EQ(f.extra, std::vector<ItemStack>{ItemStack("m:bucket")});
  EXPECT_FALSE(crafts.fuel(ItemStack("m:coal")).found());
}

TEST_F(Crafting, UnknownItemsAndLateRegistrationsAndAliases) {
  // An ingredient that is not registered is accepted when the recipe is added. The recipe simply
  // cannot match a lone stick.
  crafts.add(CraftRecipe::shaped("m:silver_sword", {{"moreores:silver_ingot"}, {"m:stick"}}));
  crafts.add(CraftRecipe::fuel("group:later", 5));
  crafts.add(CraftRecipe::shaped("m:from_alias", {{"m:old_coal", "m:old_coal"}}));
  EXPECT_EQ(result(grid({"m:stick", "", "", "", "", "", "", "", ""})), "");
  EXPECT_FALSE(crafts.fuel(ItemStack("m:late")).found());
  // Items registered and aliases added after the recipes count at the next query.
  item("m:late", {{"later", 2}});
  // The item has the group at value 2, and a group ingredient without a number still matches it.
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:late")).time, 5);
  items.register_alias("m:old_coal", "m:coal");
  EXPECT_EQ(result(grid({"m:coal", "m:coal", "", "", "", "", "", "", ""})), "m:from_alias");
  // Groups changed by an override count too.
  items.override_item("m:stick", [](ItemDef& d) { d.groups["later"] = 1; });
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:stick")).time, 5);
  // Recipes added after a query, and an item registered under an alias's name, count too.
  crafts.add(CraftRecipe::fuel("m:stick", 2));
  // The new entry names the stick, so it beats the group entry that gave 5 a moment ago.
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:stick")).time, 2);
  // A real item now takes the name that was an alias for coal. The recipe follows the name to the
  // new item, so two coal stop matching.
  item("m:old_coal", {});
  EXPECT_EQ(result(grid({"m:coal", "m:coal", "", "", "", "", "", "", ""})), "");
  EXPECT_EQ(result(grid({"m:old_coal", "m:old_coal", "", "", "", "", "", "", ""})), "m:from_alias");
}

TEST_F(Crafting, AliasesChangedBetweenQueriesKeepRegistrationOrder) {
  // The first entry names an alias that comes later, the second the item itself.
  crafts.add(CraftRecipe::fuel("m:old_wood", 7));
  crafts.add(CraftRecipe::fuel("m:wood", 3));
  // The first entry names something unknown at this point, so the second one answers.
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:wood")).time, 3);
  items.register_alias("m:old_wood", "m:wood");
  crafts.add(CraftRecipe::fuel("m:pine_wood", 4)); // waits for the next query
  // Both entries now mean m:wood, and the one registered first wins with 7, even though its alias
  // was added later. Order goes by when the recipe was added, not by when its name could be
  // resolved.
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:wood")).time, 7);
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:pine_wood")).time, 4);
  // Pointed elsewhere, the alias takes its entry along.
  items.register_alias("m:old_wood", "m:pine_wood");
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:wood")).time, 3);
  // The moved entry was added before the one for pine wood itself, so 7 beats 4.
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:pine_wood")).time, 7);
  // Asking by the alias gives the same answer as asking by its target.
  EXPECT_DOUBLE_EQ(crafts.fuel(ItemStack("m:old_wood")).time, 7);
  // A shaped recipe moves between first-item keys the same way.
  crafts.add(CraftRecipe::shaped("m:torch", {{"m:old_coal"}, {"m:stick"}}));
  // The grid holds m:coal, but the recipe names m:old_coal, which is not yet an alias, so there is
  // no match.
  EXPECT_EQ(result(grid({"m:coal", "", "", "m:stick", "", "", "", "", ""})), "");
  items.register_alias("m:old_coal", "m:coal");
  EXPECT_EQ(result(grid({"m:coal", "", "", "m:stick", "", "", "", "", ""})), "m:torch");
}

TEST_F(Crafting, RecipesForAnItemKeepIngredientsAsWritten) {
  crafts.add(CraftRecipe::shapeless("m:dye_violet 2", {"group:dye,color_red", "group:dye,color_blue"}));
  crafts.add(CraftRecipe::cooking("m:dye_violet", "m:flower_red"));
  crafts.add(CraftRecipe::shaped("m:slab 6", {{"group:wood", "group:wood", "group:wood"}}));
  // The lookup goes by the output's name without its count, so "m:dye_violet 2" is found. It
  // covers cooking as well as crafting, in the order of registration, and leaves out the slab.
  auto list = crafts.recipes_for("m:dye_violet");
  ASSERT_EQ(list.size(), 2u);
  // Group ingredients come back as the strings given, not expanded into the items that match them.
  EXPECT_EQ(list[0]->items, (std::vector<std::string>{"group:dye,color_red", "group:dye,color_blue"}));
  EXPECT_EQ(list[1]->kind, CraftKind::cooking);
  EXPECT_TRUE(crafts.recipes_for("m:nothing").empty());
}

// Refused are bad or missing outputs, patterns with no items or more than three columns, empty
// ingredients, negative burn times and replacements with a zero count.
TEST_F(Crafting, MalformedEntriesAreRefused) {
  EXPECT_THROW(crafts.add(CraftRecipe::shaped("m:x -1", {{"m:wood"}})), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::shaped("", {{"m:wood"}})), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::shaped("m:x", {{"", ""}})), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::shaped("m:x", {{"a", "b", "c", "d"}})), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::shapeless("m:x", {})), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::fuel("m:wood", -1)), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::cooking("m:x", "")), std::invalid_argument);
  EXPECT_THROW(crafts.add(CraftRecipe::shapeless("m:x", {"m:wood"}, {{"m:wood", "m:y 0"}})), std::invalid_argument);
  // A refused entry leaves nothing behind, so validation has to finish before the recipe is
  // stored.
  EXPECT_TRUE(crafts.all().empty());
}

TEST_F(Crafting, CraftCallbacksMayChangeResultAndGrid) {
  int seen_count = 0;
  // Callbacks run in the order of registration. A returned stack replaces the result for the next
  // one, and an empty optional leaves it alone: 4 planks are doubled to 8, then kept.
  crafts.register_on_craft([&](const ItemStack& result, ObjectRef*, const std::vector<ItemStack>& old, InventoryList& list) {
    seen_count = old[0].count();
    // The list is passed for changing, and this write must still be there after the run. The old
    // items are a separate, constant copy.
    list.set(1, ItemStack("m:stick"));
    return std::optional<ItemStack>(ItemStack(result.name(), result.count() * 2));
  });
  crafts.register_on_craft([&](const ItemStack& result, ObjectRef*, const std::vector<ItemStack>&, InventoryList&) {
    EXPECT_EQ(result.count(), 8); // sees the earlier change
    return std::optional<ItemStack>();
  });
  InventoryList list(9, 3);
  std::vector<ItemStack> old(9);
  old[0] = ItemStack("m:tree", 3);
  ItemStack out = crafts.run_on_craft(ItemStack("m:planks", 4), nullptr, old, list);
  EXPECT_EQ(out, ItemStack("m:planks", 8));
  EXPECT_EQ(seen_count, 3);
  EXPECT_EQ(list.get(1), ItemStack("m:stick"));
  // Prediction has its own callbacks. With none registered the 4 planks come back as they are, not
  // doubled by the craft callback.
  EXPECT_EQ(crafts.run_craft_predict(ItemStack("m:planks", 4), nullptr, old, list), ItemStack("m:planks", 4));
}

TEST_F(Crafting, TakingACraftFromACraftList) {
  crafts.add(CraftRecipe::shaped("m:planks 4", {{"m:tree"}}));
  std::vector<ItemStack> seen_old;
  crafts.register_on_craft([&](const ItemStack&, ObjectRef*, const std::vector<ItemStack>& old, InventoryList&) {
    seen_old = old;
    return std::optional<ItemStack>();
  });
  // Cuts the predicted count to 1, so a prediction can be told from a real craft, which gives 4.
  crafts.register_craft_predict([](const ItemStack& r, ObjectRef*, const std::vector<ItemStack>&, InventoryList&) {
    return std::optional<ItemStack>(ItemStack(r.name(), 1));
  });
  InventoryList list(9, 3);
  list.set(4, ItemStack("m:tree", 2));
  EXPECT_EQ(crafts.predict_craft(list, nullptr), ItemStack("m:planks", 1));
  // Predicting uses nothing up: both trees are still in the list.
  EXPECT_EQ(list.get(4).count(), 2);
  auto taken = crafts.take_craft(list, nullptr);
  EXPECT_EQ(taken.item, ItemStack("m:planks", 4));
  EXPECT_EQ(list.get(4).count(), 1);
  // The callback receives the list as it was before the craft took its tree, hence 2 here against
  // 1 in the list.
  EXPECT_EQ(seen_old[4].count(), 2);
  list.set(4, ItemStack("m:coal"));
  // With no recipe for coal, taking gives an empty stack and must not use up the input.
  EXPECT_TRUE(crafts.take_craft(list, nullptr).item.empty());
  EXPECT_EQ(list.get(4), ItemStack("m:coal"));
}
