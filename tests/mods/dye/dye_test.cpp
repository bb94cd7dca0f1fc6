/*
 * Checks the dye items and the recipes that make and mix them. Tests share a fixture that starts a
 * server and a helper that lays item strings into a grid and returns the crafted result as text,
 * so most expectations are plain strings such as "dye:violet 2". Where a crafted result cannot
 * show enough, they read the dye table or the recipe rows directly.
 */
#include <gtest/gtest.h>

#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "mods/dye/dye_table.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// The whole game: both block families, so ties between them show.
class Dyes : public ::testing::Test {
protected:
  Dyes() : crafts(server.api().crafts()) {}
  // A null cell is an empty slot, and the width decides how the flat list breaks into rows: nine
  // cells at width 3 form a full grid. A grid that matches no recipe yields an empty string.
  std::string craft(std::vector<const char*> cells, int width = 3) {
    CraftGrid g;
    g.width = width;
    for (const char* c : cells) g.items.push_back(c ? ItemStack(c) : ItemStack());
    return crafts.craft(g).item.to_string();
  }
  // server must stay declared before crafts, because members are initialised in declaration order
  // and crafts refers into the server.
  TestServer server;
  CraftRegistry& crafts;
};

// The order matters: the first test compares this list with the dye table index by index.
const char* const kNames[] = {"white", "grey",   "dark_grey", "black", "violet", "blue",    "cyan", "dark_green",
                              "green", "yellow", "brown",     "orange", "red",   "magenta", "pink"};

} // namespace

TEST_F(Dyes, FifteenDyesInOrder) {
  const auto* table = server.api().modules().table<DyeTable>("dye");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->dyes.size(), 15u);
  for (size_t i = 0; i < 15; ++i) {
    const std::string name = kNames[i];
    EXPECT_EQ(table->dyes[i].name, name);
    const ItemDef& d = server.def("dye:" + name);
    EXPECT_EQ(d.description, table->dyes[i].description + " Dye");
    EXPECT_EQ(d.inventory_image, "dye_" + name + ".png");
    EXPECT_EQ(d.groups, (Groups{{"dye", 1}, {"color_" + name, 1}}));
  }
  // The loop takes its descriptions from the table itself, so these two literals are what pin the
  // wording of names with an underscore.
  EXPECT_EQ(server.def("dye:dark_grey").description, "Dark grey Dye");
  EXPECT_EQ(server.def("dye:dark_green").description, "Dark green Dye");
}

TEST_F(Dyes, FlowersCoalAndBlueberries) {
  const std::pair<const char*, const char*> rows[] = {
      {"flowers:dandelion_white", "dye:white 4"},
      {"flowers:tulip_black", "dye:black 4"},
      {"flowers:viola", "dye:violet 4"},
      {"flowers:geranium", "dye:blue 4"},
      {"flowers:chrysanthemum_green", "dye:green 4"},
      {"flowers:dandelion_yellow", "dye:yellow 4"},
      {"flowers:tulip", "dye:orange 4"},
      {"flowers:rose", "dye:red 4"},
      {"default:coal_lump", "dye:black 4"},
      {"vkt_core:coal_lump", "dye:black 4"}, // the extended coal is in group coal too
      {"vkt_core:charcoal_lump", "dye:black 4"},
      {"default:blueberries", "dye:violet 2"},
      {"flowers:mushroom_red", ""},          // not a flower
      {"flowers:waterlily", ""},             // a flower of no colour
  };
  for (const auto& [input, output] : rows) {
    EXPECT_EQ(craft({input}, 1), output) << input;
    // Anywhere in the grid.
    EXPECT_EQ(craft({nullptr, nullptr, nullptr, nullptr, input, nullptr, nullptr, nullptr, nullptr}), output) << input;
  }
  // Every row has its flower recipe, including the seven no flower matches.
  for (const char* name : kNames) {
    bool found = false;
    // The recipes are inspected directly because no item could show those without a matching
    // flower. Both sizes are tested before the cell is read, so recipes of other shapes are passed
    // over.
    for (const CraftRecipe* r : crafts.recipes_for(std::string("dye:") + name))
      found |= r->rows.size() == 1 && r->rows[0].size() == 1 &&
               r->rows[0][0] == std::string("group:flower,color_") + name;
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(Dyes, TheNineteenMixes) {
  struct Mix {
    const char* first;
    const char* second;
    const char* result;
  } mixes[] = {
      {"red", "blue", "violet"},         {"yellow", "red", "orange"},      {"yellow", "blue", "green"},
      {"yellow", "violet", "dark_grey"}, {"blue", "orange", "dark_grey"},  {"cyan", "yellow", "green"},
      {"cyan", "magenta", "blue"},       {"yellow", "magenta", "red"},     {"red", "green", "brown"},
      {"magenta", "blue", "violet"},     {"green", "blue", "cyan"},        {"pink", "violet", "magenta"},
      {"white", "black", "grey"},        {"grey", "black", "dark_grey"},   {"green", "black", "dark_green"},
      {"orange", "black", "brown"},      {"white", "red", "pink"},         {"white", "dark_grey", "grey"},
      {"white", "dark_green", "green"},
  };
  for (const Mix& m : mixes) {
    // The strings are held in named variables because craft receives bare pointers into them.
    const std::string a = std::string("dye:") + m.first, b = std::string("dye:") + m.second;
    const std::string out = std::string("dye:") + m.result + " 2";
    EXPECT_EQ(craft({a.c_str(), b.c_str()}, 2), out) << m.first << " + " << m.second;
    // The second dye now comes first, in the top middle, and the first one sits at the bottom
    // left. The same output shows that neither order nor position matters.
    EXPECT_EQ(craft({nullptr, b.c_str(), nullptr, nullptr, nullptr, nullptr, a.c_str(), nullptr, nullptr}), out)
        << m.second << " + " << m.first << " anywhere";
  }
  // Grey comes from mixing only.
  for (const CraftRecipe* r : crafts.recipes_for("dye:grey"))
    if (r->kind != CraftKind::shapeless) {
      // Leaving out the shapeless mixes, what remains for grey must be exactly the flower recipe,
      // which none of the flowers satisfies.
      EXPECT_EQ(r->rows, (std::vector<std::vector<std::string>>{{"group:flower,color_grey"}}));
    }
}
