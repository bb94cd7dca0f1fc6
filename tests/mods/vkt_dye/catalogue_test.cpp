// The sixteen dye items, the colour lists, the unicolor lookup and the recipes.
#include <gtest/gtest.h>

#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "mods/vkt_dye/vkt_dye_table.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// Checks the dye module against a running test server. Item definitions are compared with a fixed
// table, the colour lists and the unicolor lookup are read from the module's own table, and
// recipes go through the craft registry. Planting and bone meal are driven by console commands,
// then judged by the nodes, the inventory and the events they leave. The fixture builds a new
// server for each test, and its registry reference and table pointer both come from that server,
// so neither may outlive it.
class ExtendedDyes : public ::testing::Test {
protected:
  // The table pointer is not checked here. The lookup test asserts that it is not null before
  // reading through it.
  ExtendedDyes() : crafts(server.api().crafts()), dye(server.api().modules().table<VktDye>("vkt_dye")) {}
  // Fills a grid from a flat list of cells and returns the crafted item as a string. With the
  // default width of 3, a list of four cells fills the first row and starts the second.
  std::string craft(std::vector<const char*> cells, int width = 3) {
    CraftGrid g;
    g.width = width;
    // A null cell becomes an empty stack instead of being skipped, so the cells after it keep
    // their position in the grid.
    for (const char* c : cells) g.items.push_back(c ? ItemStack(c) : ItemStack());
    // A count of one is left out of the string, so one yellow dye reads "vkt_dye:yellow" and two
    // read "vkt_dye:yellow 2".
    return crafts.craft(g).item.to_string();
  }
  // Must stay declared ahead of the two members below. Members are initialised in declaration
  // order, and both of their initialisers call into the server.
  TestServer server;
  CraftRegistry& crafts;
  VktDye* dye;
};

// What one dye is expected to be. The name lacks the module prefix, and the last three fields are
// whole group names.
struct Row {
  const char* name;
  const char* image;
  const char* description;
  const char* basecolor;
  const char* excolor;
  const char* unicolor;
};
// The order counts, as rows are matched by index with the order in which the items are listed.
// Blue and lightblue share their basecolor and excolor groups, as do some other pairs, but no two
// rows share a unicolor group, so that group alone can lead back to one dye.
const Row kRows[] = {
    {"white", "vkt_dye_white.png", "Bone Meal", "basecolor_white", "excolor_white", "unicolor_white"},
    {"grey", "dye_grey.png", "Light Grey Dye", "basecolor_grey", "excolor_grey", "unicolor_grey"},
    {"dark_grey", "dye_dark_grey.png", "Grey Dye", "basecolor_grey", "excolor_darkgrey", "unicolor_darkgrey"},
    {"black", "vkt_dye_black.png", "Ink Sac", "basecolor_black", "excolor_black", "unicolor_black"},
    {"violet", "dye_violet.png", "Purple Dye", "basecolor_magenta", "excolor_violet", "unicolor_violet"},
    {"blue", "vkt_dye_blue.png", "Lapis Lazuli", "basecolor_blue", "excolor_blue", "unicolor_blue"},
    {"lightblue", "vkt_dye_light_blue.png", "Light Blue Dye", "basecolor_blue", "excolor_blue",
     "unicolor_light_blue"},
    {"cyan", "dye_cyan.png", "Cyan Dye", "basecolor_cyan", "excolor_cyan", "unicolor_cyan"},
    {"dark_green", "dye_dark_green.png", "Cactus Green", "basecolor_green", "excolor_green", "unicolor_dark_green"},
    {"green", "vkt_dye_lime.png", "Lime Dye", "basecolor_green", "excolor_green", "unicolor_green"},
    {"yellow", "dye_yellow.png", "Dandelion Yellow", "basecolor_yellow", "excolor_yellow", "unicolor_yellow"},
    {"brown", "vkt_dye_brown.png", "Cocoa Beans", "basecolor_brown", "excolor_orange", "unicolor_dark_orange"},
    {"orange", "dye_orange.png", "Orange Dye", "basecolor_orange", "excolor_orange", "unicolor_orange"},
    {"red", "dye_red.png", "Rose Red", "basecolor_red", "excolor_red", "unicolor_red"},
    {"magenta", "dye_magenta.png", "Magenta Dye", "basecolor_magenta", "excolor_red_violet", "unicolor_red_violet"},
    {"pink", "dye_pink.png", "Pink Dye", "basecolor_red", "excolor_red", "unicolor_light_red"},
};

TEST_F(ExtendedDyes, SixteenRowsInOrderWithThreeColourGroupsEach) {
  std::vector<std::string> order;
  // rfind with a start of 0 can match only at the very beginning, which makes it a prefix test.
  for (const ItemDef* d : server.engine().items.all())
    if (d->name.rfind("vkt_dye:", 0) == 0) order.push_back(d->name);
  // Has to stop the test on a mismatch, because the loop below indexes order by row number.
  ASSERT_EQ(order.size(), std::size(kRows));
  // The grey dye's help text stands for the shared one. It is checked to be non-empty so that the
  // comparison in the loop means something.
  const std::string plain_help = server.def("vkt_dye:grey").field<std::string>("_doc_items_longdesc", "");
  EXPECT_FALSE(plain_help.empty());
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& r = kRows[i];
    const std::string name = std::string("vkt_dye:") + r.name;
    EXPECT_EQ(order[i], name);
    const ItemDef& d = server.def(name);
    EXPECT_EQ(d.type, ItemType::craft) << name;
    EXPECT_EQ(d.description, r.description) << name;
    EXPECT_EQ(d.inventory_image, r.image) << name;
    EXPECT_EQ(d.stack_max, 64) << name;
    // Compares the whole group map, so a surplus group fails as well as a missing one.
    EXPECT_EQ(d.groups, (Groups{{"dye", 1}, {"craftitem", 1}, {r.basecolor, 1}, {r.excolor, 1}, {r.unicolor, 1}}))
        << name;
    EXPECT_FALSE(d.field<std::string>("_doc_items_usagehelp", "").empty()) << name;
    // Only bone meal and cocoa beans have help of their own, and a place operation.
    const bool own = name == "vkt_dye:white" || name == "vkt_dye:brown";
    // Works in both directions: the two dyes with their own help must differ from the shared text,
    // and the other fourteen must equal it.
    EXPECT_EQ(d.field<std::string>("_doc_items_longdesc", "") != plain_help, own) << name;
    EXPECT_EQ(bool(d.on_place), own) << name;
  }
}

TEST_F(ExtendedDyes, ColourListsAndTheUnicolorLookup) {
  ASSERT_NE(dye, nullptr);
  EXPECT_EQ(dye->basecolors, (std::vector<std::string>{"white", "grey", "black", "red", "yellow", "green", "cyan",
                                                        "blue", "magenta"}));
  EXPECT_EQ(dye->excolors.size(), 17u);
  EXPECT_EQ(dye->excolors.front(), "white");
  EXPECT_EQ(dye->excolors.back(), "red_violet");
  // Reuses the item table, so each unicolor group must lead back to the dye that carries it.
  for (const Row& r : kRows) EXPECT_EQ(dye->unicolor_to_dye(r.unicolor), std::string("vkt_dye:") + r.name);
  // Here the colour in the group name differs from the item name: dark orange gives brown, and
  // light red below gives pink.
  EXPECT_EQ(dye->unicolor_to_dye("unicolor_dark_orange"), "vkt_dye:brown");
  EXPECT_EQ(dye->unicolor_to_dye("unicolor_light_red"), "vkt_dye:pink");
  // Groups of another kind, the bare prefix and an unknown colour must give a result that tests
  // false, not the name of some dye.
  for (const char* other : {"basecolor_white", "excolor_red", "unicolor_", "unicolor_purple", "", "dye"})
    EXPECT_FALSE(dye->unicolor_to_dye(other)) << other;
}

TEST_F(ExtendedDyes, MixingRecipes) {
  // In each row the output count equals the number of dyes put in, for example red, blue, white
  // and red give four magenta.
  const std::pair<std::vector<const char*>, const char*> mixes[] = {
      {{"vkt_dye:black", "vkt_dye:white"}, "vkt_dye:dark_grey 2"},
      {{"vkt_dye:white", "vkt_dye:blue"}, "vkt_dye:lightblue 2"},
      {{"vkt_dye:black", "vkt_dye:white", "vkt_dye:white"}, "vkt_dye:grey 3"},
      {{"vkt_dye:dark_grey", "vkt_dye:white"}, "vkt_dye:grey 2"},
      {{"vkt_dye:dark_green", "vkt_dye:white"}, "vkt_dye:green 2"},
      {{"vkt_dye:red", "vkt_dye:blue", "vkt_dye:white", "vkt_dye:red"}, "vkt_dye:magenta 4"},
      {{"vkt_dye:pink", "vkt_dye:red", "vkt_dye:blue"}, "vkt_dye:magenta 3"},
      {{"vkt_dye:violet", "vkt_dye:pink"}, "vkt_dye:magenta 2"},
      {{"vkt_dye:red", "vkt_dye:white"}, "vkt_dye:pink 2"},
      {{"vkt_dye:blue", "vkt_dye:dark_green"}, "vkt_dye:cyan 2"},
      {{"vkt_dye:blue", "vkt_dye:red"}, "vkt_dye:violet 2"},
      {{"vkt_dye:yellow", "vkt_dye:red"}, "vkt_dye:orange 2"},
  };
  // The cells are laid out in a grid three wide, so the mix of four dyes wraps onto a second row.
  for (const auto& [cells, out] : mixes) EXPECT_EQ(craft(cells), out) << out;
  // Base dyes do not mix into extended ones.
  EXPECT_EQ(craft({"dye:red", "vkt_dye:white"}), "");
}

TEST_F(ExtendedDyes, DyesFromFlowersBeetrootBonesAndCactus) {
  const std::pair<const char*, const char*> sources[] = {
      {"vkt_flowers:dandelion", "vkt_dye:yellow"},     {"vkt_flowers:sunflower", "vkt_dye:yellow 2"},
      {"vkt_flowers:blue_orchid", "vkt_dye:lightblue"}, {"vkt_flowers:azure_bluet", "vkt_dye:grey"},
      {"vkt_flowers:oxeye_daisy", "vkt_dye:grey"},     {"vkt_flowers:tulip_white", "vkt_dye:grey"},
      {"vkt_flowers:allium", "vkt_dye:magenta"},       {"vkt_flowers:lilac", "vkt_dye:magenta 2"},
      {"vkt_flowers:tulip_orange", "vkt_dye:orange"},  {"vkt_flowers:tulip_pink", "vkt_dye:pink"},
      {"vkt_flowers:peony", "vkt_dye:pink 2"},         {"vkt_farming:beetroot_item", "vkt_dye:red"},
      {"vkt_flowers:poppy", "vkt_dye:red"},            {"vkt_flowers:tulip_red", "vkt_dye:red"},
      {"vkt_flowers:rose_bush", "vkt_dye:red 2"},
  };
  for (const auto& [item, out] : sources) {
    // Tried first alone in a grid one wide, then in the fifth cell of a grid three wide, which is
    // the middle one. Both must match, so the recipe cannot depend on position.
    EXPECT_EQ(craft({item}, 1), out) << item;
    EXPECT_EQ(craft({nullptr, nullptr, nullptr, nullptr, item}), out) << item << " anywhere in the grid";
  }
  // The bone comes from the creature items, named only.
  bool bone = false;
  // Looks the recipe up by its output instead of crafting it. One matching entry is enough, so
  // further recipes for bone meal would not fail the test.
  for (const CraftRecipe* r : crafts.recipes_for("vkt_dye:white"))
    bone |= r->kind == CraftKind::shapeless && r->items == std::vector<std::string>{"vkt_mobitems:bone"} &&
            r->output == "vkt_dye:white 3";
  EXPECT_TRUE(bone);
  // The cactus goes through cooking and not the grid, so the time is checked along with the item.
  const CraftResult cooked = crafts.cook(ItemStack("vkt_core:cactus"));
  EXPECT_EQ(cooked.item.to_string(), "vkt_dye:dark_green");
  EXPECT_DOUBLE_EQ(cooked.time, 10);
}

// Recipes of other modules that name the dyes by item name can now be made.
TEST_F(ExtendedDyes, RecipesOfOtherModulesTakeAndGiveTheDyes) {
  EXPECT_EQ(craft({"vkt_core:lapisblock"}, 1), "vkt_dye:blue 9");
  const char* meal = "vkt_dye:white";
  EXPECT_EQ(craft({meal, meal, meal, meal, meal, meal, meal, meal, meal}), "vkt_core:bone_block");
  const char* glass = "vkt_core:glass";
  // The dye sits at index 4, the centre of the three by three grid, with eight glass around it
  // giving eight coloured glass.
  EXPECT_EQ(craft({glass, glass, glass, glass, "vkt_dye:violet", glass, glass, glass, glass}),
            "vkt_core:glass_purple 8");
  const char* wheat = "vkt_farming:wheat_item";
  EXPECT_EQ(craft({wheat, "vkt_dye:brown", wheat}), "vkt_farming:cookie 8");
  // The parse result is dereferenced below, so the test must stop if the drop string cannot be
  // parsed.
  const auto pod_drop = parse_item_string(server.def("vkt_cocoas:cocoa_3").drop.item);
  ASSERT_TRUE(pod_drop);
  // Shows only that the drop names a registered item, not which one.
  EXPECT_TRUE(server.api().items().registered(pod_drop->name())) << "the mature pod drops cocoa beans";
}

TEST_F(ExtendedDyes, CocoaBeansPlantAYoungPodOnAJungleTrunk) {
  ASSERT_TRUE(server.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("join sam")["ok"].get<bool>());
  // The player stands on the +z side of the trunk, facing the side that is clicked.
  ASSERT_TRUE(server.cmd("pos sam 2,3,6")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("setnode 2,3,3 vkt_core:jungletree")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("setnode 2,3,4 air")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("setstack sam main 1 vkt_dye:brown 3")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("wield sam 1")["ok"].get<bool>());
  // Clicking the +z face of the trunk at 2,3,3 targets the cell at 2,3,4, which was set to air
  // above.
  Json placed = server.cmd("place sam 2,3,3 +z");
  ASSERT_TRUE(placed["ok"].get<bool>()) << placed.dump();
  EXPECT_EQ(server.cmd("node 2,3,4")["name"], "vkt_cocoas:cocoa_1");
  // Slot 1 of the console command is index 0 in the JSON list. One bean of the three is used up.
  EXPECT_EQ(server.cmd("inv sam main")["lists"]["main"]["items"][0], "vkt_dye:brown 2");
}

// Through the console with every module: a protect box keeps bone meal out.
TEST_F(ExtendedDyes, BoneMealInsideAProtectBoxChangesNothingAndReports) {
  ASSERT_TRUE(server.cmd("emerge 0,0,0 15,15,15")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("pos sam 2,4,5")["ok"].get<bool>());
  // Lays a five by five lawn centred on the clicked node 2,3,3, with air above each cell so that
  // plants have room.
  for (int x = 0; x <= 4; ++x)
    for (int z = 1; z <= 5; ++z) {
      const std::string p = std::to_string(x) + ",3," + std::to_string(z);
      ASSERT_TRUE(server.cmd("setnode " + p + " vkt_core:dirt_with_grass")["ok"].get<bool>());
      ASSERT_TRUE(server.cmd("setnode " + std::to_string(x) + ",4," + std::to_string(z) + " air")["ok"].get<bool>());
    }
  // The box belongs to another player and covers the whole lawn.
  ASSERT_TRUE(server.cmd("protect 0,0,0 8,8,8 alice")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("setstack sam main 1 vkt_dye:white 5")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("wield sam 1")["ok"].get<bool>());
  // Drops the events of the setup, so a violation found below must come from the click.
  server.events.clear();
  Json placed = server.cmd("place sam 2,3,3 +y");
  // The command itself succeeds even though the growth is refused. The refusal shows only in the
  // event, the unchanged stack and the bare lawn.
  ASSERT_TRUE(placed["ok"].get<bool>()) << placed.dump();
  bool reported = false;
  for (const Json& e : server.events) reported |= e["event"] == "protection_violation" && e["player"] == "sam";
  EXPECT_TRUE(reported);
  EXPECT_EQ(server.cmd("inv sam main")["lists"]["main"]["items"][0], "vkt_dye:white 5");
  EXPECT_TRUE(server.cmd("find 0,4,1 4,4,5 vkt_flowers:tallgrass")["positions"].empty());
  // Outside the box the same click grows the area and uses one.
  ASSERT_TRUE(server.cmd("unprotect 0,0,0 8,8,8")["ok"].get<bool>());
  ASSERT_TRUE(server.cmd("place sam 2,3,3 +y")["ok"].get<bool>());
  // Down from 5 to 4, so the refused click before it cost nothing.
  EXPECT_EQ(server.cmd("inv sam main")["lists"]["main"]["items"][0], "vkt_dye:white 4");
  EXPECT_FALSE(server.cmd("find 0,4,1 4,4,5 vkt_flowers:tallgrass")["positions"].empty());
}

} // namespace
