/*
 * Starts an engine with small modules that register items and recipes, then queries the result
 * through console commands and the craft registry. The first test reads the JSON replies of the
 * item and crafting commands. The other two look at loading itself: modules run in the listed
 * order and see what earlier ones registered, and an exception from a recipe ends the load with a
 * ModuleLoadError.
 */
#include <gtest/gtest.h>

#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

TEST(CraftConsole, ItemdefCookFuelAndCraftresult) {
  // The server is left unstarted so that the test can pass its own module list to start.
  test::TestServer ts({.start = false});
  ts.engine().start({{"m", [](Api& api) {
                        ItemDef sand;
                        // The module registers a bare name, which becomes m:sand as seen from the
                        // commands below.
                        sand.name = "sand";
                        sand.description = "Sand";
                        sand.groups = {{"sand", 1}, {"crumbly", 3}};
                        api.items().register_node(sand);
                        ItemDef glass;
                        glass.name = "glass";
                        api.items().register_node(glass);
                        api.items().register_alias("m:old_sand", "m:sand");
                        api.crafts().add(CraftRecipe::cooking("m:glass", "group:sand"));
                        api.crafts().add(CraftRecipe::fuel("m:sand", 2));
                        api.crafts().add(CraftRecipe::shapeless("m:glass 2", {"m:sand", "m:sand"}));
                      }}});
  // The alias resolves to the real item, so the reply carries m:sand and not the name asked for.
  Json def = ts.cmd("itemdef m:old_sand");
  EXPECT_EQ(def["name"], "m:sand");
  EXPECT_EQ(def["type"], "node");
  EXPECT_EQ(def["description"], "Sand");
  EXPECT_EQ(def["groups"]["crumbly"], 3);
  EXPECT_EQ(def["stack_max"], 99);
  EXPECT_FALSE(ts.cmd("itemdef m:nothing")["ok"]);

  Json cook = ts.cmd("cook m:sand 2");
  EXPECT_EQ(cook["output"], "m:glass");
  EXPECT_EQ(cook["time"], 3.0);
  // One of the two sand is used, which leaves a single one.
  EXPECT_EQ(cook["after"], Json::array({"m:sand"}));
  // With no recipe, the reply still has a time, and it is zero.
  EXPECT_EQ(ts.cmd("cook m:glass")["time"], 0.0);
  EXPECT_EQ(ts.cmd("fuel m:sand")["time"], 2.0);
  EXPECT_EQ(ts.cmd("fuel m:glass")["time"], 0.0);

  Json bad = ts.cmd("cook m:sand -3");
  EXPECT_FALSE(bad["ok"]);
  EXPECT_NE(bad["error"].get<std::string>().find("count"), std::string::npos);
  EXPECT_FALSE(ts.cmd("fuel")["ok"]);

  // Nine cells are given row by row, with a dash for an empty one. The recipe is shapeless, so
  // sand in the second and eighth cells matches.
  Json craft = ts.cmd("craftresult - m:sand - - - - - m:sand -");
  EXPECT_EQ(craft["output"], "m:glass 2");
  EXPECT_EQ(craft["after"], Json::array({"", "", "", "", "", "", "", "", ""}));
  // Two cells are refused although the same two items would match in a full grid.
  EXPECT_FALSE(ts.cmd("craftresult m:sand m:sand")["ok"]);
}

TEST(CraftRegistryWhileLoading, LaterModulesReadEarlierEntries) {
  test::TestServer ts({.start = false});
  double seen = -1;
  ts.engine().start({{"base", [](Api& api) {
                        ItemDef wood;
                        wood.name = "wood";
                        wood.groups = {{"wood", 1}};
                        api.items().register_node(wood);
                        api.crafts().add(CraftRecipe::fuel("group:wood", 5));
                      }},
                     {"shapes", [&seen](Api& api) {
                        ItemDef stair;
                        stair.name = "stair_wood";
                        api.items().register_node(stair);
                        // The fuel query runs while modules are still loading and must already
                        // find the group entry from base. Its 5 times 0.75 gives the 3.75 checked
                        // below.
                        seen = api.crafts().fuel(ItemStack("base:wood")).time;
                        api.crafts().add(CraftRecipe::fuel("shapes:stair_wood", seen * 0.75));
                      }}});
  EXPECT_DOUBLE_EQ(seen, 5);
  EXPECT_DOUBLE_EQ(ts.engine().crafts.fuel(ItemStack("shapes:stair_wood")).time, 3.75);
}

TEST(CraftRegistryWhileLoading, MalformedEntryFailsTheLoadNamingTheModule) {
  test::TestServer ts({.start = false});
  try {
    // An output count of 0 makes add throw. The load must turn that into a ModuleLoadError whose
    // text holds both the module name and the cause.
    ts.engine().start({{"broken", [](Api& api) { api.crafts().add(CraftRecipe::shaped("m:x 0", {{"m:y"}})); }}});
    FAIL() << "the load went on";
  } catch (const ModuleLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("broken"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("craft output"), std::string::npos) << e.what();
  }
  // The current module name must be cleared even when loading stops on an exception.
  EXPECT_EQ(ts.engine().modules.current(), "");
}
