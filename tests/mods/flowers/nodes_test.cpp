/*
 * Pins the registered definitions of the flowers, mushrooms and lily, and the aliases that lead
 * old names to them. The expected values sit in local tables, and each row is compared with what
 * the running server has registered. No node is placed, so the tests depend only on registration.
 */
#include "flowers_world.h"

using namespace vk;
using namespace vk::test;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class FlowerNodes : public FlowersWorld {};

// One sixteenth of a node. Boxes are measured from the node's centre, so the rose's top at 5 * k
// is 0.3125 and the bottom at -0.5 is the floor of the cell.
constexpr double k = 1.0 / 16;

} // namespace

// Row order matters: row i is compared with entry i of the module's `datas`, so the test also
// fixes the order of that list.
TEST_F(FlowerNodes, TheEightFlowersOfDatas) {
  struct Row {
    const char* name;
    const char* description;
    Box box;
    const char* colour;
  } rows[] = {
      {"rose", "Red Rose", {-2 * k, -0.5, -2 * k, 2 * k, 5 * k, 2 * k}, "color_red"},
      {"tulip", "Orange Tulip", {-2 * k, -0.5, -2 * k, 2 * k, 3 * k, 2 * k}, "color_orange"},
      {"dandelion_yellow", "Yellow Dandelion", {-4 * k, -0.5, -4 * k, 4 * k, -2 * k, 4 * k}, "color_yellow"},
      {"chrysanthemum_green", "Green Chrysanthemum", {-4 * k, -0.5, -4 * k, 4 * k, -1 * k, 4 * k}, "color_green"},
      {"geranium", "Blue Geranium", {-2 * k, -0.5, -2 * k, 2 * k, 2 * k, 2 * k}, "color_blue"},
      {"viola", "Viola", {-5 * k, -0.5, -5 * k, 5 * k, -1 * k, 5 * k}, "color_violet"},
      {"dandelion_white", "White Dandelion", {-5 * k, -0.5, -5 * k, 5 * k, -2 * k, 5 * k}, "color_white"},
      {"tulip_black", "Black Tulip", {-2 * k, -0.5, -2 * k, 2 * k, 3 * k, 2 * k}, "color_black"},
  };
  // A wrong size must end the test here, because the loop below indexes the list up to 7.
  ASSERT_EQ(flowers.datas.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(flowers.datas[i].name, r.name);
    const ItemDef& d = server.def(std::string("flowers:") + r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.drawtype, DrawType::plantlike);
    EXPECT_EQ(d.waving, 1);
    EXPECT_EQ(d.inventory_image, std::string("flowers_") + r.name + ".png");
    EXPECT_FALSE(d.walkable);
    EXPECT_TRUE(d.buildable_to);
    EXPECT_TRUE(d.sunlight_propagates);
    ASSERT_EQ(d.selection_box.fixed.size(), 1u);
    // Exact comparison works because multiples of 1/16 have exact binary values, for example -2 *
    // k is -0.125.
    EXPECT_EQ(d.selection_box.fixed[0], r.box) << r.name;
    // The whole map is compared, so an extra group fails the test just as a missing one does.
    const Groups groups{{r.colour, 1}, {"flammable", 1}, {"snappy", 3}, {"flower", 1}, {"flora", 1},
                        {"attached_node", 1}};
    EXPECT_EQ(d.groups, groups) << r.name;
    // Digging gives the flower itself and not some other item.
    EXPECT_EQ(d.drop.kind, DropSpec::Kind::self);
  }
}

TEST_F(FlowerNodes, MushroomsLilyAndOldNames) {
  const ItemDef& red = server.def("flowers:mushroom_red");
  EXPECT_EQ(red.description, "Red Mushroom");
  EXPECT_EQ(red.waving, 0);
  // There is no `flora` group here. The flower spread rule picks its nodes by that group, so
  // mushrooms stay out of it and need a rule of their own.
  EXPECT_EQ(red.groups, (Groups{{"snappy", 3}, {"attached_node", 1}, {"flammable", 1}}));
  EXPECT_EQ(server.def("flowers:mushroom_brown").group("food_mushroom"), 1);
  EXPECT_TRUE(red.custom.find("_vkt_saturation") == red.custom.end());

  const ItemDef& lily = server.def("flowers:waterlily");
  EXPECT_EQ(lily.description, "Waterlily");
  EXPECT_EQ(lily.paramtype2, ParamType2::facedir);
  EXPECT_TRUE(lily.liquids_pointable);
  EXPECT_TRUE(lily.floodable);
  EXPECT_FALSE(lily.walkable);
  // The lily counts as a `flower` but not as `flora`, so the flower spread rule leaves it alone.
  // It also lacks `attached_node`, which the flowers and the red mushroom have.
  EXPECT_EQ(lily.groups, (Groups{{"snappy", 3}, {"flower", 1}, {"flammable", 1}}));
  // A sheet 1/64 thick: its bottom at -0.484375 is 1/64 above the floor of the cell and its top is
  // at -0.46875.
  EXPECT_EQ(lily.node_box.fixed.at(0), (Box{-0.5, -31.0 / 64, -0.5, 0.5, -15.0 / 32, 0.5}));
  EXPECT_EQ(lily.tiles, (std::vector<std::string>{"flowers_waterlily.png", "flowers_waterlily_bottom.png"}));

  const std::pair<const char*, const char*> aliases[] = {
      {"flowers:flower_rose", "flowers:rose"},
      {"flowers:flower_tulip", "flowers:tulip"},
      {"flowers:flower_dandelion_yellow", "flowers:dandelion_yellow"},
      {"flowers:flower_geranium", "flowers:geranium"},
      {"flowers:flower_viola", "flowers:viola"},
      {"flowers:flower_dandelion_white", "flowers:dandelion_white"},
      {"flowers:mushroom_spores_brown", "flowers:mushroom_brown"},
      {"flowers:mushroom_fertile_brown", "flowers:mushroom_brown"},
      {"mushroom:brown_natural", "flowers:mushroom_brown"},
      {"flowers:mushroom_spores_red", "flowers:mushroom_red"},
      {"flowers:mushroom_fertile_red", "flowers:mushroom_red"},
      {"mushroom:red_natural", "flowers:mushroom_red"},
  };
  // Several old names may lead to one node: the spore and fertile forms and the `mushroom:` name
  // all end at the plain mushroom.
  for (const auto& [from, to] : aliases) EXPECT_EQ(items.resolve(from), to);
  // An old world's rose reads as the current one.
  EXPECT_EQ(server.cmd("itemdef flowers:flower_rose")["name"], "flowers:rose");
}
