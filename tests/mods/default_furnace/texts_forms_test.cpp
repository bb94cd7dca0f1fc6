// The furnace's hover texts, character for character, and its node forms:
// the idle and burning builders of the base table, looked up at every run.
#include "furnace_fixture.h"

#include "mods/crafting/crafting_forms.h"
#include "mods/default/furnace_forms.h"
#include "mods/default/furnace_smelting.h"

using namespace vk;
using namespace vk::test;

namespace {

class FurnaceTexts : public FurnaceTest {
protected:
  explicit FurnaceTexts(std::vector<std::string> modules = base_modules()) : FurnaceTest(std::move(modules)) {}
  void run(double seconds) { server.step(seconds, 0.25); }
};

class WithInventoryScreens : public FurnaceTexts {
protected:
  WithInventoryScreens() : FurnaceTexts({"vkt_init", "default", "crafting"}) {}
};

} // namespace

TEST_F(FurnaceTexts, ConstructionGivesTheIdleFormAndTheListsButNoHoverText) {
  EXPECT_EQ(form(), furnace_inactive_formspec());
  EXPECT_FALSE(meta().contains("infotext"));
  const Inventory& inv = meta().inventory();
  EXPECT_EQ(inv.list("src")->size(), 1);
  EXPECT_EQ(inv.list("fuel")->size(), 1);
  EXPECT_EQ(inv.list("dst")->size(), 4);
  EXPECT_EQ(inv.list("dst")->width(), 2);
}

TEST_F(FurnaceTexts, FuelWithoutSourceSaysEmptyAtOnceAndIsNotLit) {
  ASSERT_EQ(put("fuel", ItemStack("default:coal_lump", 3)), 3);
  EXPECT_EQ(infotext(), "Furnace is empty");
  run(1);
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: Empty; Fuel: 0%)");
  EXPECT_EQ(slot("fuel").count(), 3);
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_FALSE(world.get_timer(kAt));
}

TEST_F(FurnaceTexts, ASourceWithoutCookingRecipeUsesNoFuel) {
  put("src", ItemStack("default:dirt", 2));
  put("fuel", ItemStack("default:coal_lump"));
  EXPECT_FALSE(meta().contains("infotext")); // fuel next to a source says nothing yet
  run(1);
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: Not cookable; Fuel: 0%)");
  EXPECT_EQ(slot("fuel").count(), 1);
  EXPECT_EQ(node(), "default:furnace");
  // A cookable source without fuel waits at 0 %.
  take("src");
  put("src", ItemStack("default:iron_lump"));
  take("fuel", 0, 21);
  run(1);
  EXPECT_EQ(infotext(), "Furnace inactive\n(Item: 0%; Fuel: Empty)");
}

TEST_F(FurnaceTexts, TheBaseFormsFollowTheFuelAndTheItem) {
  put("src", ItemStack("default:iron_lump", 3));
  put("fuel", ItemStack("default:coal_lump"));
  run(1);
  EXPECT_EQ(form(), furnace_active_formspec(2, 33));
  const std::string lit = form();
  EXPECT_NE(lit.find("image[2.75,1.5;1,1;default_furnace_fire_bg.png^[lowpart:98:default_furnace_fire_fg.png]"),
            std::string::npos);
  EXPECT_NE(lit.find("image[3.75,1.5;1,1;gui_furnace_arrow_bg.png^[lowpart:33:gui_furnace_arrow_fg.png^[transformR270]"),
            std::string::npos);
  const std::string idle = furnace_inactive_formspec();
  EXPECT_NE(idle.find("image[2.75,1.5;1,1;default_furnace_fire_bg.png]"), std::string::npos);
  EXPECT_NE(idle.find("image[3.75,1.5;1,1;gui_furnace_arrow_bg.png^[transformR270]"), std::string::npos);
  for (const std::string& f : {lit, idle}) {
    EXPECT_TRUE(f.starts_with("size[8,8.5]"));
    EXPECT_NE(f.find("list[context;src;2.75,0.5;1,1;]"), std::string::npos);
    EXPECT_NE(f.find("list[context;fuel;2.75,2.5;1,1;]"), std::string::npos);
    EXPECT_NE(f.find("list[context;dst;4.75,0.96;2,2;]"), std::string::npos);
    EXPECT_NE(f.find("list[current_player;main;0,4.25;8,1;]list[current_player;main;0,5.5;8,3;8]"),
              std::string::npos);
    EXPECT_NE(f.find("listring[context;dst]listring[current_player;main]listring[context;src]"
                     "listring[current_player;main]listring[context;fuel]listring[current_player;main]"),
              std::string::npos);
    EXPECT_TRUE(f.ends_with(DefaultTable::get_hotbar_bg(0, 4.25)));
  }
  run(40); // the lump burns out after the three ingots
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_EQ(form(), idle);
}

TEST_F(FurnaceTexts, ReplacedBuildersAreUsedAtTheNextRun) {
  put("src", ItemStack("default:iron_lump", 20));
  put("fuel", ItemStack("default:coal_lump"));
  run(1);
  std::vector<std::pair<int, int>> calls;
  table.get_furnace_active_formspec = [&](int fuel, int item) {
    calls.emplace_back(fuel, item);
    return "burning " + std::to_string(fuel) + " " + std::to_string(item);
  };
  table.get_furnace_inactive_formspec = [] { return std::string("cold"); };
  run(1);
  EXPECT_EQ(form(), "burning 5 66");
  ASSERT_EQ(calls.size(), 1u);
  // The lump burns out at 40 s, 1 s into the 14th item; the run after that
  // finds no fuel and puts the furnace out.
  run(39);
  EXPECT_EQ(node(), "default:furnace");
  EXPECT_EQ(form(), "cold");
  EXPECT_EQ(calls.size(), 39u);
}

TEST_F(WithInventoryScreens, TheBurningFormIsTheNineWideOneAndTheIdleFormStaysTheBase) {
  put("src", ItemStack("default:iron_lump", 3));
  put("fuel", ItemStack("default:coal_lump"));
  EXPECT_EQ(form(), furnace_inactive_formspec());
  run(1);
  EXPECT_EQ(form(), furnace_active_form(2, 33));
  run(40);
  EXPECT_EQ(form(), furnace_inactive_formspec());
}

TEST_F(FurnaceTexts, MissingListsAndOutOfRangeTimesFallBackToAnEmptyFurnace) {
  // A burning node set without construction has no lists at all.
  ASSERT_TRUE(world.set_node({1, 0, 0}, Node{"default:furnace_active"}));
  NodeMeta* odd = world.meta_for_write({1, 0, 0});
  odd->set_string("fuel_totaltime", "-40");
  odd->set_string("fuel_time", "lots");
  odd->set_string("src_time", "-3");
  world.start_timer({1, 0, 0}, 1.0);
  run(1);
  EXPECT_EQ(world.get_node({1, 0, 0}).name, "default:furnace");
  const NodeMeta* m = world.find_meta({1, 0, 0});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_string("infotext"), "Furnace inactive\n(Item: Empty; Fuel: Empty)");
  EXPECT_EQ(m->get_string("formspec"), furnace_inactive_formspec());
  EXPECT_EQ(m->inventory().list("src")->size(), 1);
  EXPECT_EQ(m->inventory().list("dst")->size(), 4);
  EXPECT_EQ(m->get_float("fuel_totaltime"), 0);
  EXPECT_EQ(m->get_float("src_time"), 0);
}

// Times summed from many steps fall an ulp short of round values; the
// percentages still show the whole number they stand for.
TEST(FurnaceStatusText, PercentagesOfSummedTimesShowTheirWholeNumber) {
  SmeltResult cooking{true, 3.0, false};
  FurnaceTimes t{9.999999999999998, 40, 2.9999999999999996};
  FurnaceStatus s = furnace_status(t, cooking, false);
  EXPECT_EQ(s.fuel_percent, 25);
  EXPECT_EQ(s.item_percent, 100);
  EXPECT_EQ(s.infotext, "Furnace active\n(Item: 100%; Fuel: 25%)");
  t = {9.98, 40, 1.49};
  s = furnace_status(t, cooking, false);
  EXPECT_EQ(s.infotext, "Furnace active\n(Item: 49%; Fuel: 24%)"); // a real shortfall still rounds down
  // A damaged stored cooking time far beyond the cook time reads as an item
  // waiting for room, not as an overflowed percentage.
  for (double damaged : {1e12, 1e300}) {
    t = {10, 40, damaged};
    s = furnace_status(t, cooking, false);
    EXPECT_EQ(s.item_percent, 100) << damaged;
    EXPECT_EQ(s.infotext, "Furnace active\n(Item: 100% (output full); Fuel: 25%)") << damaged;
  }
}
