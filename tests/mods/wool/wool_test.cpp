// The base wools, dyed with base dyes through their colour groups only.
#include <gtest/gtest.h>

#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "mods/dye/dye_table.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

class BaseWool : public ::testing::Test {
protected:
  // Fills the grid row by row and returns the result as text, "" when nothing can be made. An
  // empty string among the cells becomes an empty stack.
  std::string craft(std::vector<std::string> cells, int width = 3) {
    CraftGrid g;
    g.width = width;
    for (const std::string& c : cells) g.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return ts.api().crafts().craft(g).item.to_string();
  }
  TestServer ts;
};

// The first word builds the node and texture names, the second the description: "dark_grey" gives
// wool:dark_grey, wool_dark_grey.png and "Dark Grey Wool". The row order is checked too, so a new
// wool must go in at its place.
const std::pair<const char*, const char*> kWools[] = {
    {"white", "White"},     {"grey", "Grey"},     {"black", "Black"},         {"red", "Red"},
    {"yellow", "Yellow"},   {"green", "Green"},   {"cyan", "Cyan"},           {"blue", "Blue"},
    {"magenta", "Magenta"}, {"orange", "Orange"}, {"violet", "Violet"},       {"brown", "Brown"},
    {"pink", "Pink"},       {"dark_grey", "Dark Grey"}, {"dark_green", "Dark Green"},
};

TEST_F(BaseWool, FifteenWoolsOneForEachBaseDye) {
  const auto& dyes = ts.api().modules().table<DyeTable>("dye")->dyes;
  std::set<std::string> dye_names;
  for (const DyeRow& d : dyes) dye_names.insert(d.name);
  std::vector<std::string> order;
  // The prefix must stand at the very start, which keeps the vkt_wool: nodes out.
  for (const ItemDef* d : ts.engine().items.all())
    if (d->name.rfind("wool:", 0) == 0) order.push_back(d->name);
  // A fatal check, since the loop below indexes order by the rows of kWools.
  ASSERT_EQ(order.size(), std::size(kWools));
  for (size_t i = 0; i < std::size(kWools); ++i) {
    const auto& [colour, word] = kWools[i];
    const std::string name = std::string("wool:") + colour;
    EXPECT_EQ(order[i], name);
    // Only presence is checked, so further dyes in the table do no harm.
    EXPECT_TRUE(dye_names.count(colour)) << colour;
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.description, std::string(word) + " Wool");
    EXPECT_EQ(d.tiles, std::vector<std::string>{"wool_" + std::string(colour) + ".png"});
    EXPECT_FALSE(d.is_ground_content);
    EXPECT_EQ(d.stack_max, 64);
    // The extended dig-time pass adds its own groups to these.
    for (const auto& [g, rating] :
         Groups{{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}, {"wool", 1}})
      EXPECT_EQ(d.group(g), rating) << name << " " << g;
    EXPECT_EQ(d.sound.dug.name, "default_dug_node");
    EXPECT_TRUE(d.sound.dig.empty());
  }
  // Both names are aliases. As items of their own they would have raised the count above from 15
  // to 17.
  EXPECT_EQ(ts.api().items().find("wool:dark_blue")->name, "wool:blue");
  EXPECT_EQ(ts.api().items().find("wool:gold")->name, "wool:yellow");
}

TEST_F(BaseWool, ABaseDyeColoursAnyWoolAndAnExtendedDyeNone) {
  for (const auto& [colour, word] : kWools) {
    const std::string dye = std::string("dye:") + colour, wool = std::string("wool:") + colour;
    EXPECT_EQ(craft({dye, "wool:white"}), wool) << dye;
    // Here the wool comes first and the dye second: the order of the two in the grid must not
    // matter.
    EXPECT_EQ(craft({"wool:red", dye}), wool) << dye;
    EXPECT_EQ(craft({dye, wool}), wool) << dye << " on its own colour";
    EXPECT_EQ(craft({dye, "vkt_wool:light_blue"}), wool) << dye << " on an extended wool";
  }
  // The extended dyes lack the colour groups.
  for (const char* dye : {"vkt_dye:red", "vkt_dye:white", "vkt_dye:dark_green", "vkt_dye:black"}) {
    // The wool is one that a base dye does colour, so the empty result is down to the dye.
    EXPECT_EQ(craft({dye, "wool:white"}), "") << dye;
    EXPECT_EQ(craft({dye, "vkt_wool:red"}), "") << dye;
  }
  // A flower carries a colour group but is no dye.
  EXPECT_EQ(craft({"flowers:rose", "wool:white"}), "");
}

TEST_F(BaseWool, RecipesThatNameWhiteWoolCanNowBeMade) {
  const std::string w = "wool:white", p = "default:wood";
  // Width 3 puts the wool in the first row and the wood in the second.
  EXPECT_EQ(craft({w, w, w, p, p, p}), "beds:bed");
  const std::string c = "farming:cotton";
  // Width 2 folds the four cotton into a square. At width 3 they would lie as a row of three and
  // one below.
  EXPECT_EQ(craft({c, c, c, c}, 2), "wool:white");
}

} // namespace
