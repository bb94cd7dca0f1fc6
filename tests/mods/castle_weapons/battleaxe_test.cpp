// The battleaxe: its capabilities, the old name, the recipe, and a hit on a
// player by the engine's punch rule.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "support/test_server.h"

namespace vk::test {
namespace {

TEST(Battleaxe, CapabilitiesAliasAndRecipe) {
  TestServer ts({.modules = std::vector<std::string>{"castle_weapons"}});
  const ItemDef& axe = ts.def("castle_weapons:battleaxe");
  EXPECT_EQ(axe.description, "Battleaxe");
  EXPECT_EQ(axe.inventory_image, "castle_battleaxe.png");
  // Fatal on failure, because the next line dereferences the capabilities.
  ASSERT_TRUE(axe.tool_capabilities);
  const ToolCapabilities& caps = *axe.tool_capabilities;
  EXPECT_EQ(caps.full_punch_interval, 2.0);
  EXPECT_EQ(caps.max_drop_level, 1);
  EXPECT_EQ(caps.damage_groups, (std::map<std::string, int>{{"fleshy", 7}}));
  // Dig times by group rating, compared as a whole map, so a rating added or missing fails too.
  EXPECT_EQ(caps.groupcaps.at("choppy").times, (std::map<int, double>{{1, 2.10}, {2, 0.90}, {3, 0.50}}));
  EXPECT_EQ(caps.groupcaps.at("snappy").times, (std::map<int, double>{{1, 1.90}, {2, 0.90}, {3, 0.30}}));
  for (const char* group : {"choppy", "snappy"}) {
    EXPECT_EQ(caps.groupcaps.at(group).uses, 20);
    EXPECT_EQ(caps.groupcaps.at(group).maxlevel, 3);
  }
  // A stack kept under the old name is the battleaxe.
  EXPECT_EQ(ts.cmd("itemdef castle:battleaxe")["name"], "castle_weapons:battleaxe");
  CraftGrid grid;
  const ItemStack steel("default:steel_ingot"), stick("default:stick");
  // Nine slots in row order: three ingots on top, a stick between two ingots in the middle row,
  // and a lone stick in the centre of the bottom row.
  grid.items = {steel, steel, steel, steel, stick, steel, ItemStack(), stick, ItemStack()};
  EXPECT_EQ(ts.api().crafts().craft(grid).item.to_string(), "castle_weapons:battleaxe");
}

TEST(Battleaxe, AFullHitOnAPlayerDealsSeven) {
  TestServer ts({.modules = std::vector<std::string>{"castle_weapons"}});
  ts.cmd("join alice");
  ts.cmd("join bob");
  ts.cmd("setstack alice main 1 castle_weapons:battleaxe");
  // The punch below uses the wielded stack, so the slot that holds the axe has to be selected.
  ts.cmd("wield alice 1");
  // The punch command takes an object id, not a player name.
  const std::string bob = std::to_string(ts.api().players().get("bob")->id());
  ASSERT_TRUE(ts.cmd("punchobj alice " + bob)["ok"].get<bool>());
  // Bob drops from 20 to 13, the full fleshy damage of 7 without any reduction.
  EXPECT_EQ(ts.api().players().get("bob")->hp(), 13);
}

} // namespace
} // namespace vk::test
