// The extended wools and carpets: their definitions, recipes, fuel and
// carpets in the world.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// Runs a server with the default modules on an empty world and loads the cells around the origin,
// so that tests can place nodes there. The helpers reduce crafting, nodes and dropped items to
// plain strings, which the tests compare directly.
class ExtendedWool : public ::testing::Test {
protected:
  ExtendedWool() : ts(TestServerOptions{.settings = {{"mg_name", "singlenode"}}}) {
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
  }
  World& world() { return ts.api().world(); }
  CraftRegistry& crafts() { return ts.api().crafts(); }
  // Lays the cells out row by row, width to a row, with "" for an empty cell. The result is an
  // item string with its count, such as "vkt_wool:red_carpet 3", or "" when no recipe matches.
  std::string craft(std::vector<std::string> cells, int width = 3) {
    CraftGrid g;
    g.width = width;
    for (const std::string& c : cells) g.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return crafts().craft(g).item.to_string();
  }
  // A failed ASSERT leaves only this helper, so the calling test still runs on.
  void set(const Pos& p, const std::string& name) { ASSERT_TRUE(world().set_node(p, Node{name})) << name; }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  // Item strings of the dropped items near the cell.
  std::vector<std::string> dropped_near(const Pos& p) {
    std::vector<std::string> out;
    const Json answer =
        ts.cmd("objects " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " 2");
    // Objects without an item entry are skipped, which leaves the dropped stacks.
    for (const Json& o : answer["objects"])
      if (o.contains("item")) out.push_back(o["item"].get<std::string>());
    return out;
  }

  TestServer ts;
};

// What belongs to one colour: its part of the item name, the texture without ".png", the word in
// the description and the dye that makes it. A null dye means that no dye leads to this colour.
struct Row {
  const char* colour;
  const char* texture;
  const char* word;
  const char* dye;
};
// Item names, textures and dyes do not always share a word. "silver" is described as Light Grey
// and uses the grey texture and dye, while "grey" uses the dark grey ones; "lime" is made with
// green dye and "green" with dark_green.
const Row kRows[] = {
    {"white", "wool_white", "White", nullptr},          {"grey", "wool_dark_grey", "Grey", "dark_grey"},
    {"silver", "wool_grey", "Light Grey", "grey"},       {"black", "wool_black", "Black", "black"},
    {"red", "wool_red", "Red", "red"},                   {"yellow", "wool_yellow", "Yellow", "yellow"},
    {"green", "wool_dark_green", "Green", "dark_green"}, {"cyan", "wool_cyan", "Cyan", "cyan"},
    {"blue", "wool_blue", "Blue", "blue"},               {"magenta", "wool_magenta", "Magenta", "magenta"},
    {"orange", "wool_orange", "Orange", "orange"},       {"purple", "wool_violet", "Purple", "violet"},
    {"brown", "wool_brown", "Brown", "brown"},           {"pink", "wool_pink", "Pink", "pink"},
    {"lime", "vkt_wool_lime", "Lime", "green"},
    {"light_blue", "vkt_wool_light_blue", "Light Blue", "lightblue"},
};

TEST_F(ExtendedWool, SixteenWoolsAndCarpets) {
  // The white pair serves as the reference: all colours must share its help texts, and wool and
  // carpet must differ from each other.
  const std::string wool_help = ts.def("vkt_wool:white").field<std::string>("_doc_items_longdesc", "");
  const std::string carpet_help = ts.def("vkt_wool:white_carpet").field<std::string>("_doc_items_longdesc", "");
  EXPECT_FALSE(wool_help.empty());
  EXPECT_FALSE(carpet_help.empty());
  EXPECT_NE(wool_help, carpet_help);
  for (const Row& r : kRows) {
    const std::string name = std::string("vkt_wool:") + r.colour, texture = std::string(r.texture) + ".png";
    const ItemDef& wool = ts.def(name);
    EXPECT_EQ(wool.description, std::string(r.word) + " Wool");
    EXPECT_EQ(wool.tiles, std::vector<std::string>{texture});
    EXPECT_FALSE(wool.is_ground_content);
    EXPECT_EQ(wool.stack_max, 64);
    for (const char* g : {"handy", "shearsy_wool", "flammable", "wool", "building_block"})
      EXPECT_EQ(wool.group(g), 1) << name << " " << g;
    EXPECT_DOUBLE_EQ(wool.field<double>("_vkt_hardness", 0), 0.8);
    EXPECT_EQ(wool.field<std::string>("_doc_items_longdesc", ""), wool_help);
    EXPECT_EQ(wool.sound.dig.name, "default_dig_oddly_breakable_by_hand");

    const ItemDef& carpet = ts.def(name + "_carpet");
    EXPECT_EQ(carpet.description, std::string(r.word) + " Carpet");
    EXPECT_EQ(carpet.drawtype, DrawType::nodebox);
    // Must hold before the first box is read below.
    ASSERT_EQ(carpet.node_box.fixed.size(), 1u);
    // From -8/16 to -7/16 in height, so a carpet is one sixteenth of a node thick.
    EXPECT_EQ(carpet.node_box.fixed[0], (Box{-0.5, -0.5, -0.5, 0.5, -7.0 / 16, 0.5}));
    EXPECT_EQ(carpet.tiles, std::vector<std::string>{texture});
    EXPECT_EQ(carpet.wield_image, texture);
    EXPECT_EQ(carpet.wield_scale, (Vec3d{1, 1, 0.5}));
    EXPECT_FALSE(carpet.walkable);
    EXPECT_TRUE(carpet.sunlight_propagates);
    EXPECT_EQ(carpet.paramtype, ParamType::light);
    EXPECT_FALSE(carpet.is_ground_content);
    EXPECT_EQ(carpet.stack_max, 64);
    for (const char* g : {"handy", "carpet", "attached_node", "dig_by_water", "deco_block"})
      EXPECT_EQ(carpet.group(g), 1) << name << " " << g;
    EXPECT_DOUBLE_EQ(carpet.field<double>("_vkt_hardness", 0), 0.1);
    EXPECT_EQ(carpet.field<std::string>("_doc_items_longdesc", ""), carpet_help);
  }
  // The legacy names lead to base wools.
  EXPECT_EQ(ts.api().items().find("vkt_wool:dark_blue")->name, "wool:blue");
  EXPECT_EQ(ts.api().items().find("vkt_wool:gold")->name, "wool:yellow");
}

TEST_F(ExtendedWool, OnlyWhiteWoolTakesAnExtendedDyeAndTwoWoolsMakeThreeCarpets) {
  for (const Row& r : kRows) {
    const std::string wool = std::string("vkt_wool:") + r.colour;
    // White has no dye; it is made from string, as checked after the loop.
    if (r.dye) {
      const std::string dye = std::string("vkt_dye:") + r.dye;
      EXPECT_EQ(craft({dye, "vkt_wool:white"}), wool) << dye;
      // Laid out apart, in the first cells of two rows, so the recipe cannot depend on the
      // arrangement.
      EXPECT_EQ(craft({"vkt_wool:white", "", "", dye}), wool) << dye << " anywhere in the grid";
      // For the red row this also shows that red wool cannot be dyed red again.
      EXPECT_EQ(craft({dye, "vkt_wool:red"}), "") << dye << " on a coloured wool";
      EXPECT_EQ(craft({dye, "wool:white"}), "") << dye << " on a base wool";
    }
    EXPECT_EQ(craft({wool, wool}, 2), wool + "_carpet 3");
    // The pair may lie in another row of a larger grid, but it must be side by side.
    EXPECT_EQ(craft({"", "", "", wool, wool, ""}), wool + "_carpet 3");
    // With a width of 3, cells 0 and 3 are in the same column.
    EXPECT_EQ(craft({wool, "", "", wool}), "") << "one above the other";
    // Carpets turn into nothing.
    EXPECT_EQ(craft({wool + "_carpet"}, 1), "");
    EXPECT_EQ(craft({wool + "_carpet", wool + "_carpet"}, 2), "");
    EXPECT_TRUE(crafts().recipes_for(wool).size() <= 2u);
  }
  const std::string s = "vkt_mobitems:string";
  EXPECT_EQ(craft({s, s, s, s}, 2), "vkt_wool:white");
  // The second pair is shifted by one column, so the four strings form no 2 by 2 block.
  EXPECT_EQ(craft({s, s, "", "", s, s, "", "", ""}), "") << "not a square";
}

TEST_F(ExtendedWool, WoolOfBothFamiliesBurnsFiveSecondsAndCarpetsThree) {
  // The base wools burn as long as the extended ones, so the fuel time cannot hang on the vkt_wool
  // prefix.
  for (const char* wool : {"vkt_wool:white", "vkt_wool:light_blue", "wool:white", "wool:dark_green"})
    EXPECT_DOUBLE_EQ(crafts().fuel(ItemStack(wool)).time, 5) << wool;
  for (const char* carpet : {"vkt_wool:white_carpet", "vkt_wool:lime_carpet"})
    EXPECT_DOUBLE_EQ(crafts().fuel(ItemStack(carpet)).time, 3) << carpet;
}

TEST_F(ExtendedWool, ACarpetDropsWhenItsFloorIsDugAndFlowingWaterWashesItAway) {
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("pos sam 0,1,3")["ok"].get<bool>());
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "vkt_wool:red_carpet");
  // Digging the dirt takes away the support of the carpet above, which belongs to the
  // attached_node group.
  Json dug = ts.cmd("dig sam 0,0,0");
  ASSERT_TRUE(dug["ok"].get<bool>()) << dug.dump();
  EXPECT_EQ(at({0, 1, 0}), "air");
  // Only the carpet may lie here; the dug dirt must not show up as a dropped item.
  EXPECT_EQ(dropped_near({0, 1, 0}), std::vector<std::string>{"vkt_wool:red_carpet"});

  // A source two cells off: its flowing water comes beside the carpet.
  for (int x = 3; x <= 8; ++x)
    for (int z = -2; z <= 2; ++z) set({x, 0, z}, "vkt_core:stone");
  set({5, 1, 0}, "vkt_wool:blue_carpet");
  set({7, 1, 0}, "vkt_core:water_source");
  // Waits up to 40 * 0.5 = 20 seconds, but stops as soon as the water stands next to the carpet,
  // so the test does not rest on an exact flow speed.
  for (int i = 0; i < 40 && at({6, 1, 0}) != "vkt_core:water_flowing"; ++i) ts.step(0.5);
  ASSERT_EQ(at({6, 1, 0}), "vkt_core:water_flowing");
  // Gives the water time to move on from cell 6 into the carpet's cell.
  ts.step(1.5);
  // Not compared with air, since water may have taken the cell.
  EXPECT_NE(at({5, 1, 0}), "vkt_wool:blue_carpet");
  // The stone below is still there, so this drop is the water's doing. The red carpet dropped
  // earlier lies five cells away, outside the search radius of 2.
  EXPECT_EQ(dropped_near({5, 1, 0}), std::vector<std::string>{"vkt_wool:blue_carpet"});
}

} // namespace
