// The mapping kit and the minimap flags.
#include <gtest/gtest.h>

#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "mods/map/map_table.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Loads just the modules the kit and its recipe need, on a singlenode world. The callers' settings
// come first and mg_name is appended to them.
test::TestServerOptions map_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  settings.push_back({"mg_name", "singlenode"});
  return test::TestServerOptions{.modules = std::vector<std::string>{"vkt_init", "default", "crafting", "creative", "map"},
                                 .settings = std::move(settings)};
}

// s is declared before ann, so the server exists when the constructor joins her, and her pointer
// is released before the server goes. flags returns the minimap first and the radar second.
struct Minimap : ::testing::Test {
  explicit Minimap(std::vector<std::pair<std::string, std::string>> settings = {}) : s(map_options(std::move(settings))) {
    ann = s.api().players().join("ann");
  }
  std::pair<bool, bool> flags(const Player& p) const {
    return {p.hud_flags().at("minimap"), p.hud_flags().at("minimap_radar")};
  }
  InventoryList& main() { return *ann->inventory().list("main"); }
  test::TestServer s;
  PlayerPtr ann;
};

TEST_F(Minimap, TheKitAndItsRecipe) {
  const ItemDef& kit = s.def("map:mapping_kit");
  EXPECT_EQ(kit.type, ItemType::craft);
  EXPECT_EQ(kit.description, "Mapping Kit\nUse with 'Minimap' key");
  EXPECT_EQ(kit.inventory_image, "map_mapping_kit.png");
  EXPECT_EQ(kit.stack_max, 1);
  EXPECT_EQ(kit.groups, (Groups{{"flammable", 3}}));
  EXPECT_EQ(s.cmd("fuel map:mapping_kit")["time"], 5);

  // The recipe matches once black dye exists.
  ItemDef dye;
  dye.name = "dye:black";
  dye.type = ItemType::craft;
  s.engine().items.register_craftitem(dye);
  const std::vector<std::vector<std::string>> grid = {
      {"default:glass", "default:paper", "default:stick"},
      {"default:steel_ingot", "default:paper", "default:steel_ingot"},
      {"default:wood", "default:paper", "dye:black"}};
  InventoryList& craft = *ann->inventory().list("craft");
  // The grid is stored row by row, so row 2, column 2 is slot 2 * 3 + 2 = 8, which holds the dye.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) craft.set(r * 3 + c, ItemStack(grid[r][c]));
  EXPECT_EQ(s.cmd("craft ann")["ok"], true);
  // The inventory was empty, so the crafted kit lands in the first main slot.
  EXPECT_TRUE(main().get(0).name() == "map:mapping_kit") << main().get(0).to_string();
}

TEST_F(Minimap, SurvivalPlayersNeedAKitAndNeverGetTheRadar) {
  EXPECT_EQ(flags(*ann), std::make_pair(false, false));
  // Using the kit switches the minimap on at once and keeps the kit.
  main().set(4, ItemStack("map:mapping_kit"));
  // The use command acts on the wielded stack, so the kit's slot has to be selected first.
  ASSERT_TRUE(ann->set_wield_index(4));
  EXPECT_EQ(s.cmd("use ann")["ok"], true);
  EXPECT_EQ(flags(*ann), std::make_pair(true, false));
  EXPECT_EQ(main().get(4), ItemStack("map:mapping_kit"));

  // Without the kit the next refresh takes the minimap away.
  main().set(4, ItemStack());
  // 5.4 s is a little longer than the 5.3 s refresh period, so one refresh is sure to fall within
  // it.
  s.step(5.4);
  EXPECT_EQ(flags(*ann), std::make_pair(false, false));
  // Picked up again, it is back within 5.3 s (and the step that reaches them).
  main().set(20, ItemStack("map:mapping_kit"));
  s.step(5.4);
  EXPECT_EQ(flags(*ann), std::make_pair(true, false));
}

TEST_F(Minimap, CreativePlayersHaveMinimapAndRadar) {
  // The privilege is granted after the join and without a kit, so the flags change only at the
  // next refresh.
  s.api().players().grant("ann", {"creative"}, "test");
  s.step(5.4);
  EXPECT_EQ(flags(*ann), std::make_pair(true, true));
}

// The setting goes in through the base constructor because ann joins there; setting it afterwards
// would be too late for her join.
struct CreativeWorld : Minimap {
  CreativeWorld() : Minimap({{"creative_mode", "true"}}) {}
};

TEST_F(CreativeWorld, EveryoneHasMinimapAndRadarFromTheJoin) {
  EXPECT_EQ(flags(*ann), std::make_pair(true, true));
}

TEST_F(Minimap, JoinKitAndRefreshCallThroughTheTable) {
  int calls = 0;
  // Replaces the table's function with a counter. The module must call through the table each
  // time, since a direct call would bypass the replacement and leave the count at 0.
  s.api().modules().table<MapTable>("map")->update_hud_flags = [&calls](Player&) { ++calls; };
  s.api().players().join("bob");
  EXPECT_EQ(calls, 1);
  s.step(5.4); // one refresh of both players
  // One call for bob's join, then one refresh each for ann and bob: 1 + 2 = 3.
  EXPECT_EQ(calls, 3);
}

} // namespace
