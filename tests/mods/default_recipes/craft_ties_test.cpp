#include <gtest/gtest.h>

#include <algorithm>

#include "mods/module_list.h"
#include "recipes_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

using CraftTies = BaseRecipesTest;

std::vector<std::string> names(const std::vector<ModuleDef>& modules) {
  std::vector<std::string> out;
  for (const auto& m : modules) out.push_back(m.name);
  return out;
}

} // namespace

TEST_F(CraftTies, EqualEntriesRegisteredLaterDoNotDisplaceTheBaseOnes) {
  // The extended family's entries for the same inputs, as a module loaded
  // after the base one registers them.
  crafts().add(CraftRecipe::fuel("group:tree", 15));
  crafts().add(CraftRecipe::fuel("group:wood", 15));
  crafts().add(CraftRecipe::fuel("group:sapling", 5));
  crafts().add(CraftRecipe::cooking("other:glass", "group:sand"));
  crafts().add(CraftRecipe::shaped("other:torch 4", {{"group:coal"}, {"other:stick"}}));
  crafts().add(CraftRecipe::toolrepair(-0.05));
  ts.api().items().override_item("default:coal_lump", [](ItemDef& d) { d.groups["coal"] = 1; });

  EXPECT_DOUBLE_EQ(burn("default:tree"), 30);
  EXPECT_DOUBLE_EQ(burn("default:wood"), 7);
  EXPECT_DOUBLE_EQ(burn("other:planks"), 7);
  EXPECT_EQ(crafts().cook(ItemStack("default:sand")).item.to_string(), "default:glass");
  // Coal over another family's stick matches both torch recipes, each with one group cell.
  EXPECT_EQ(craft("default:coal_lump / other:stick"), "default:torch 4");
  CraftGrid worn;
  worn.items.assign(9, ItemStack());
  worn.items[0] = worn.items[1] = ItemStack("default:axe_wood", 1, 60000);
  EXPECT_DOUBLE_EQ(crafts().craft(worn).recipe->additional_wear, -0.02);
}

TEST_F(CraftTies, AnEntryForTheItemItselfBeatsAGroupEntryWhateverTheOrder) {
  // Own fuel entries registered before the group entry still win.
  EXPECT_DOUBLE_EQ(burn("default:aspen_tree"), 22);
  EXPECT_DOUBLE_EQ(burn("default:jungletree"), 38);
  // And so do later ones.
  crafts().add(CraftRecipe::fuel("default:tree", 12));
  crafts().add(CraftRecipe::cooking("other:brick", "default:sand"));
  EXPECT_DOUBLE_EQ(burn("default:tree"), 12);
  EXPECT_EQ(crafts().cook(ItemStack("default:sand")).item.to_string(), "other:brick");
  EXPECT_EQ(crafts().cook(ItemStack("default:desert_sand")).item.to_string(), "default:glass");
  // A grid of items only beats a grid with group cells: another family's
  // ladder of its own sticks wins for those sticks, the base sticks keep theirs.
  const std::string s = "other:stick";
  crafts().add(CraftRecipe::shaped("other:ladder 3", {{s, "", s}, {s, s, s}, {s, "", s}}));
  EXPECT_EQ(craft(s + " - " + s + " / " + s + " " + s + " " + s + " / " + s + " - " + s), "other:ladder 3");
  EXPECT_EQ(craft("default:stick - default:stick / default:stick default:stick default:stick / "
                  "default:stick - default:stick"),
            "default:ladder_wood 5");
}

TEST(CraftTiesLoadOrder, TheBaseModulesLoadBeforeTheExtendedFamily) {
  const std::vector<std::string> order = names(all_modules());
  auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("default"), at("vkt_core"));
  EXPECT_LT(at("stairs"), at("vkt_core"));
  // Start-up refuses a list that puts the extended family first.
  const auto broken = check_load_order({"vkt_core", "stairs", "default"}, load_order_rules());
  EXPECT_NE(std::find(broken.begin(), broken.end(), "default before vkt_core"), broken.end()) << Json(broken).dump();
  EXPECT_NE(std::find(broken.begin(), broken.end(), "stairs before vkt_core"), broken.end()) << Json(broken).dump();
}

// With every module of the game loaded, the base entries answer for the
// inputs both families name.
class CraftTiesWholeGame : public BaseRecipesTest {
protected:
  CraftTiesWholeGame() : BaseRecipesTest(std::nullopt) {}
};

TEST_F(CraftTiesWholeGame, TheBaseTableHoldsAsWritten) {
  EXPECT_DOUBLE_EQ(burn("default:tree"), 30);
  EXPECT_DOUBLE_EQ(burn("default:wood"), 7);
  EXPECT_DOUBLE_EQ(burn("default:sapling"), 5);
  EXPECT_EQ(crafts().cook(ItemStack("default:sand")).item.to_string(), "default:glass");
  EXPECT_EQ(craft("default:coal_lump / default:stick"), "default:torch 4");
  // The stairs read the apple planks' burn time from the base entry.
  EXPECT_DOUBLE_EQ(burn("stairs:stair_wood"), 5);
  EXPECT_DOUBLE_EQ(burn("stairs:slab_wood"), 3);
}
