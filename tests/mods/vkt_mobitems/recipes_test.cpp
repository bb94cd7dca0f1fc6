// The crafting, cooking and fuel recipes through the console's craft
// registry commands.
#include "engine/craft/craft_registry.h"
#include "mobitems_fixture.h"

using namespace vk;

using MobItemRecipes = test::MobItemsTest;

// Sends console lines through ok(), which fails the test on a refused command and returns the JSON
// reply to compare. Tables of grids and of raw foods run case by case, one test walks the registry
// itself to show that some recipes are absent, and the last plays a furnace through in game time.
// The fixture is built anew for each test, so no inventory, node or clock reading carries over.
TEST_F(MobItemRecipes, CraftingGrids) {
  struct Case {
    // A dash leaves a cell empty. The cases give one, four or nine cells, for square grids of side
    // one to three.
    const char* grid; // the cells of craftresult
    // The item string, with a count when it is above one; empty when no recipe matches.
    const char* output;
  };
  const Case cases[] = {
      {"vkt_mobitems:rabbit_hide vkt_mobitems:rabbit_hide vkt_mobitems:rabbit_hide vkt_mobitems:rabbit_hide",
       "vkt_mobitems:leather"},
      {"vkt_mobitems:blaze_rod", "vkt_mobitems:blaze_powder 2"},
      {"vkt_mobitems:blaze_powder vkt_mobitems:slimeball - -", "vkt_mobitems:magma_cream"},
      {"- vkt_mobitems:slimeball - vkt_mobitems:blaze_powder", "vkt_mobitems:magma_cream"},
      {"vkt_core:slimeblock", "vkt_mobitems:slimeball 9"},
      {"vkt_mobitems:slimeball vkt_mobitems:slimeball vkt_mobitems:slimeball vkt_mobitems:slimeball "
       "vkt_mobitems:slimeball vkt_mobitems:slimeball vkt_mobitems:slimeball vkt_mobitems:slimeball "
       "vkt_mobitems:slimeball",
       "vkt_core:slimeblock"},
      // Three hides make nothing.
      {"vkt_mobitems:rabbit_hide vkt_mobitems:rabbit_hide vkt_mobitems:rabbit_hide -", ""},
      // The stew both ways round, with the base mushrooms: neither is a mushroom by group.
      {"- vkt_mobitems:cooked_rabbit - flowers:mushroom_brown vkt_farming:potato_item_baked vkt_farming:carrot_item "
       "- vkt_core:bowl -",
       ""},
      {"- vkt_mobitems:cooked_rabbit - vkt_farming:carrot_item vkt_farming:potato_item_baked flowers:mushroom_red "
       "- vkt_core:bowl -",
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ok(std::string("craftresult ") + c.grid)["output"], c.output) << c.grid;
}

TEST_F(MobItemRecipes, NothingMakesMilkTheSaddleOrTheCarrotOnAStick) {
  int stews = 0;
  for (const auto& r : ts.api().crafts().all()) {
    // With position 0 rfind can match only at the start, so this is a prefix test that also
    // catches an output with a count behind the name.
    for (const char* never : {"vkt_mobitems:milk_bucket", "vkt_mobitems:saddle", "vkt_mobitems:carrot_on_a_stick"})
      EXPECT_NE(r->output.rfind(never, 0), 0u) << never;
    if (r->output == "vkt_mobitems:rabbit_stew") {
      ++stews;
      // at(1) throws when there is no second row, so rows[1] below is read only if it exists.
      EXPECT_EQ(r->rows.at(1).size(), 3u);
      EXPECT_TRUE(r->rows[1][0] == "group:mushroom" || r->rows[1][2] == "group:mushroom");
    }
  }
  // The count also proves that the checks inside the loop ran, since without a stew they would be
  // skipped silently.
  EXPECT_EQ(stews, 2);
  // No item carries the group the stew asks for.
  for (const ItemDef* d : ts.api().items().all()) EXPECT_EQ(d->group("mushroom"), 0) << d->name;
}

TEST_F(MobItemRecipes, CookingAndFuel) {
  const std::pair<const char*, const char*> cooked[] = {
      {"vkt_mobitems:mutton", "vkt_mobitems:cooked_mutton"},   {"vkt_mobitems:rabbit", "vkt_mobitems:cooked_rabbit"},
      {"vkt_mobitems:chicken", "vkt_mobitems:cooked_chicken"}, {"vkt_mobitems:beef", "vkt_mobitems:cooked_beef"},
      {"vkt_mobitems:porkchop", "vkt_mobitems:cooked_porkchop"},
  };
  for (const auto& [raw, result] : cooked) {
    const Json out = ok(std::string("cook ") + raw);
    EXPECT_EQ(out["output"], result) << raw;
    EXPECT_EQ(out["time"], 10) << raw;
  }
  EXPECT_EQ(ok("fuel vkt_mobitems:blaze_rod")["time"], 120);
  // No fuel reads as time 0 and no cooking result as an empty output; both are still successful
  // replies, as ok() demands.
  EXPECT_EQ(ok("fuel vkt_mobitems:blaze_powder")["time"], 0);
  EXPECT_EQ(ok("cook vkt_mobitems:rotten_flesh")["output"], "");
}

// A furnace fed a blaze rod cooks raw beef into a steak in 10 s.
TEST_F(MobItemRecipes, AFurnaceCooksASteakOverABlazeRod) {
  ts.api().world().emerge_area({-16, -16, -16}, {15, 15, 15});
  ok("setnode 2,0,0 default:furnace");
  ok("setstack sam main 1 vkt_mobitems:beef");
  ok("setstack sam main 2 vkt_mobitems:blaze_rod");
  ok("move sam main 1 node:2,0,0:src 1");
  ok("move sam main 2 node:2,0,0:fuel 1");
  // 9.5 s stays short of the 10 s the beef needs; the next 1.5 s bring the total to 11 s, which
  // leaves a second of slack.
  ts.step(9.5, 0.5);
  EXPECT_EQ(ok("meta 2,0,0")["inventory"]["dst"][0], "");
  ts.step(1.5, 0.5);
  EXPECT_EQ(ok("meta 2,0,0")["inventory"]["dst"][0], "vkt_mobitems:cooked_beef");
}
