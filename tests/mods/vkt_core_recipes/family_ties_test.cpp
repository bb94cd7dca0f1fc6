// Both families loaded in the game's order (the base module and its stairs
// before the extended family): where entries of both match the same input
// or grid, an entry naming the item itself beats one naming its group, and
// among equally specific entries the base one, registered first, wins.
#include <gtest/gtest.h>

#include "engine/craft/craft_registry.h"
#include "recipes_fixture.h"

using namespace vk;

namespace {

class FamilyTies : public test::RecipesTest {
protected:
  void SetUp() override { start({"default", "stairs"}); }
  double burn(const std::string& item) {
    CraftResult r = crafts().fuel(ItemStack(item));
    return r.found() ? r.time : -1;
  }
};

} // namespace

TEST_F(FamilyTies, SandCooksIntoTheBaseGlass) {
  for (const char* sand : {"default:sand", "default:desert_sand", "vkt_core:sand", "vkt_core:redsand"}) {
    CraftResult r = crafts().cook(ItemStack(sand));
    ASSERT_TRUE(r.found()) << sand;
    EXPECT_EQ(r.item.to_string(), "default:glass") << sand;
    EXPECT_DOUBLE_EQ(r.time, CraftRegistry::kDefaultCookTime) << sand;
  }
  // Entries without a rival keep working across the families: any trunk
  // cooks into charcoal, base trunks included.
  CraftResult r = crafts().cook(ItemStack("default:tree"));
  ASSERT_TRUE(r.found());
  EXPECT_EQ(r.item.to_string(), "vkt_core:charcoal_lump");
  EXPECT_DOUBLE_EQ(r.time, 10);
}

TEST_F(FamilyTies, GroupFuelEntriesOfTheBaseWinAndOwnEntriesBeatThem) {
  const std::pair<const char*, double> cases[] = {
      {"vkt_core:tree", 30},        {"default:tree", 30},        {"default:jungletree", 38},
      {"vkt_core:wood", 7},         {"default:wood", 7},         {"vkt_core:sapling", 5},
      {"vkt_core:stick", 5},        {"default:stick", 1},        {"vkt_core:coal_lump", 80},
      {"default:coal_lump", 40},    {"vkt_core:coalblock", 800}, {"default:coalblock", 370},
      {"vkt_core:ladder", 15},      {"default:ladder_wood", 7},  {"vkt_core:bowl", 5},
      {"vkt_core:leaves", 4},       {"default:leaves", 4}, // the base group entry, for either family
  };
  for (const auto& [item, time] : cases) EXPECT_DOUBLE_EQ(burn(item), time) << item;
}

TEST_F(FamilyTies, ToolRepairOfTheBaseApplies) {
  CraftGrid g;
  g.items.assign(9, ItemStack());
  g.items[0] = g.items[1] = ItemStack("stand_in:pick", 1, 40000);
  CraftResult r = crafts().craft(g);
  ASSERT_TRUE(r.found());
  EXPECT_DOUBLE_EQ(r.recipe->additional_wear, -0.02);
  EXPECT_NEAR(65536 - r.item.wear(), 2 * (65536 - 40000) + 0.02 * 65536, 1);
}

TEST_F(FamilyTies, GridsBothFamiliesMatch) {
  const std::string s = "vkt_core:stick", b = "default:stick";
  const struct {
    std::vector<std::vector<std::string>> rows;
    const char* want;
  } cases[] = {
      // The extended ladder names its own stick; the base one asks for the group.
      {{{s, "-", s}, {s, s, s}, {s, "-", s}}, "vkt_core:ladder 3"},
      {{{b, "-", b}, {b, b, b}, {b, "-", b}}, "default:ladder_wood 5"},
      {{{s, "-", s}, {s, b, s}, {s, "-", s}}, "default:ladder_wood 5"},
      // One plank of either family makes base sticks, two stacked extended ones.
      {{{"vkt_core:wood"}}, "default:stick 4"},
      {{{"default:wood"}, {"default:junglewood"}}, "vkt_core:stick 4"},
      {{{"default:wood", "-", "default:wood"}, {"-", "default:wood", "-"}}, "vkt_core:bowl 4"},
      // Base recipes asking for group stick take the extended stick.
      {{{"default:cobble", "default:cobble", "default:cobble"}, {"-", s, "-"}, {"-", s, "-"}},
       "default:pick_stone"},
  };
  for (const auto& c : cases) EXPECT_EQ(craft(c.rows), c.want) << describe(c.rows);
}

// The whole game through the console: two base planks stacked in the craft
// grid make extended sticks, and an apple is eaten by placing it at a node.
TEST(WholeGame, CraftingSticksAndEatingAnApple) {
  test::TestServer ts;
  ASSERT_TRUE(ts.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pos sam 2,3,2")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setstack sam craft 2 default:wood")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setstack sam craft 5 default:pine_wood")["ok"].get<bool>());
  Json made = ts.cmd("craft sam");
  ASSERT_TRUE(made["ok"].get<bool>()) << made.dump();
  Json inv = ts.cmd("inv sam main");
  EXPECT_EQ(inv["lists"]["main"]["items"][0], "vkt_core:stick 4") << inv.dump();

  ASSERT_TRUE(ts.cmd("setnode 2,2,4 default:stone")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pmeta sam vkt_hunger:hunger 10")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setstack sam main 2 vkt_core:apple 2")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("wield sam 2")["ok"].get<bool>());
  Json placed = ts.cmd("place sam 2,2,4 +y");
  ASSERT_TRUE(placed["ok"].get<bool>()) << placed.dump();
  EXPECT_EQ(ts.cmd("node 2,3,4")["name"], "air");
  EXPECT_EQ(ts.cmd("inv sam main")["lists"]["main"]["items"][1], "vkt_core:apple");
  EXPECT_EQ(std::stod(ts.cmd("pmeta sam vkt_hunger:hunger")["value"].get<std::string>()), 14);
}
