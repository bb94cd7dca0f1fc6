/*
 * Checks the definitions of the craft items and then how apples are eaten with the hunger module
 * running. The first part compares registered fields with a table. The second builds a small scene
 * with `begin`, sets the hunger bar, calls the item's use callbacks and compares both the returned
 * stack and the bar. Its last test goes through text commands instead, so that the wielded stack
 * in the inventory changes as well.
 */
#include <gtest/gtest.h>

#include "engine/forms/escape.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"
#include "recipes_fixture.h"

using namespace vk;

namespace {

class CraftItems : public test::RecipesTest {
protected:
  void SetUp() override { start(); }
  // An unknown name is recorded as a failure, but an empty definition is returned so that the
  // other rows can still be checked without a null dereference.
  const ItemDef& def(const std::string& name) {
    const ItemDef* d = ts.api().items().find(name);
    EXPECT_NE(d, nullptr) << name;
    static const ItemDef none;
    return d ? *d : none;
  }
};

} // namespace

TEST_F(CraftItems, TheCatalogue) {
  // Names are given without their "vkt_core:" prefix, which the loop adds. `visible` tells whether
  // the item's help entry is shown.
  const struct {
    const char* name;
    const char* description;
    Groups groups;
    const char* image;
    bool visible;
  } rows[] = {
      {"stick", "Stick", {{"craftitem", 1}, {"stick", 1}}, "default_stick.png", true},
      {"paper", "Paper", {{"craftitem", 1}}, "default_paper.png", false},
      {"coal_lump", "Coal", {{"craftitem", 1}, {"coal", 1}}, "default_coal_lump.png", true},
      {"charcoal_lump", "Charcoal", {{"craftitem", 1}, {"coal", 1}}, "vkt_core_charcoal.png", true},
      {"iron_nugget", "Iron Nugget", {{"craftitem", 1}}, "vkt_core_iron_nugget.png", false},
      {"gold_nugget", "Gold Nugget", {{"craftitem", 1}}, "vkt_core_gold_nugget.png", false},
      {"diamond", "Diamond", {{"craftitem", 1}}, "default_diamond.png", false},
      {"clay_lump", "Clay Ball", {{"craftitem", 1}}, "default_clay_lump.png", true},
      {"iron_ingot", "Iron Ingot", {{"craftitem", 1}}, "default_steel_ingot.png", false},
      {"gold_ingot", "Gold Ingot", {{"craftitem", 1}}, "default_gold_ingot.png", false},
      {"emerald", "Emerald", {{"craftitem", 1}}, "vkt_core_emerald.png", false},
      {"brick", "Brick", {{"craftitem", 1}}, "default_clay_brick.png", false},
      {"flint", "Flint", {{"craftitem", 1}}, "default_flint.png", false},
      {"sugar", "Sugar", {{"craftitem", 1}}, "vkt_core_sugar.png", false},
      {"bowl", "Bowl", {{"craftitem", 1}}, "vkt_core_bowl.png", false},
      {"apple", "Apple", {{"food", 2}, {"eatable", 4}}, "default_apple.png", false},
      {"apple_gold", "", {{"food", 2}, {"eatable", 8}, {"can_eat_when_full", 1}}, "vkt_core_apple_golden.png",
       false},
  };
  for (const auto& row : rows) {
    const ItemDef& d = def(std::string("vkt_core:") + row.name);
    EXPECT_EQ(d.type, ItemType::craft) << row.name;
    // An empty description means it is checked elsewhere: the golden apple's contains colour codes
    // and is compared after the loop.
    if (*row.description) {
      EXPECT_EQ(d.description, row.description) << row.name;
    }
    EXPECT_EQ(d.groups, row.groups) << row.name;
    EXPECT_EQ(d.inventory_image, row.image) << row.name;
    EXPECT_EQ(d.stack_max, 64) << row.name;
    EXPECT_TRUE(d.custom.contains("_doc_items_longdesc")) << row.name;
    // A missing field reads as true, that is hidden, so a visible item has to store false
    // explicitly.
    EXPECT_EQ(d.field<bool>("_doc_items_hidden", true), !row.visible) << row.name;
  }
  EXPECT_EQ(def("vkt_core:apple_gold").description, colorize_form_text("#55FFFF", "Golden Apple"));
  EXPECT_EQ(def("vkt_core:apple").wield_image, "default_apple.png");
  EXPECT_EQ(def("vkt_core:apple_gold").wield_image, "vkt_core_apple_golden.png");
  EXPECT_DOUBLE_EQ(def("vkt_core:apple").field<double>("_vkt_saturation", 0), 2.4);
  EXPECT_DOUBLE_EQ(def("vkt_core:apple_gold").field<double>("_vkt_saturation", 0), 9.6);
}

namespace {

// The foods with the hunger module: a player on a stone floor, beside a node
// that takes right clicks.
class Foods : public test::RecipesTest {
protected:
  // Has to come first in each test, as it fills `hunger` and `player`. The modules are started
  // before the box is registered, and the box is registered before it is set in the world.
  // `settings` goes into the start so that creative mode is already on when the player joins.
  void begin(std::vector<std::pair<std::string, std::string>> settings = {}) {
    start({"hudbars", "vkt_hunger"}, std::move(settings));
    ItemRegistry& items = ts.api().items();
    ItemDef box;
    box.type = ItemType::node;
    box.name = "stand_in:box";
    // Returns a stack unlike any food, so that a test can tell from the result that the node took
    // the click.
    box.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack, const PointedThing&) {
      return ItemStack("vkt_core:bowl", 2);
    };
    items.register_node(box);
    World& world = ts.api().world();
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    world.set_node({0, 0, 0}, Node{"vkt_core:stone"});
    world.set_node({1, 1, 0}, Node{"stand_in:box"});
    hunger = ts.api().modules().table<VktHunger>("vkt_hunger");
    player = ts.api().players().join("sam");
    player->set_pos({0, 1, 0});
  }
  // Eats through the item's own operations, as a right click does.
  ItemStack secondary(const ItemStack& stack) {
    // Uses the item while pointing at nothing. The result is only returned and does not go back
    // into the player's inventory.
    return ts.api().items().find(stack.name())->on_secondary_use(stack, player.get(), PointedThing::nothing());
  }
  ItemStack place(const ItemStack& stack, Pos under, Pos above) {
    return ts.api().items().find(stack.name())->on_place(stack, player.get(), PointedThing::node(under, above));
  }
  // Sets both values directly, so that a test starts from a known bar whatever was eaten before.
  void set_bar(double hunger_points, double saturation) {
    hunger->set_hunger(player.get(), hunger_points);
    hunger->set_saturation(player.get(), saturation);
  }

  // Null until `begin` has run.
  VktHunger* hunger = nullptr;
  PlayerPtr player;
};

} // namespace

TEST_F(Foods, ApplesAddSaturationThenPoints) {
  begin();
  set_bar(6, 0);
  EXPECT_EQ(secondary(ItemStack("vkt_core:apple", 3)), ItemStack("vkt_core:apple", 2));
  // An apple gives 4 points, so 6 becomes 10, and it adds 2.4 to a saturation of 0.
  EXPECT_DOUBLE_EQ(hunger->get_hunger(player.get()), 10);
  EXPECT_DOUBLE_EQ(hunger->get_saturation(player.get()), 2.4);

  // Moves the clock on so that the second meal is not held back for coming too soon after the
  // first.
  wall += 2;
  set_bar(15, 1);
  // The click points at stone, which has no right click of its own, so placing turns into eating.
  EXPECT_EQ(place(ItemStack("vkt_core:apple_gold", 2), {0, 0, 0}, {0, 1, 0}), ItemStack("vkt_core:apple_gold"));
  EXPECT_DOUBLE_EQ(hunger->get_hunger(player.get()), 20); // 15 + 8, capped
  // 1 + 9.6 = 10.6; only the points ran into their limit of 20.
  EXPECT_DOUBLE_EQ(hunger->get_saturation(player.get()), 10.6);
}

TEST_F(Foods, OnlyTheGoldenAppleIsEatenWithAFullBar) {
  begin();
  set_bar(20, 5);
  // With 20 points the apple is refused: the stack comes back whole and the saturation does not
  // move.
  EXPECT_EQ(secondary(ItemStack("vkt_core:apple", 2)), ItemStack("vkt_core:apple", 2));
  EXPECT_DOUBLE_EQ(hunger->get_saturation(player.get()), 5);
  // No clock change is needed before this meal, since the refused apple did not count as one.
  // Saturation goes from 5 to 5 + 9.6 = 14.6.
  EXPECT_EQ(secondary(ItemStack("vkt_core:apple_gold", 2)), ItemStack("vkt_core:apple_gold"));
  EXPECT_DOUBLE_EQ(hunger->get_saturation(player.get()), 14.6);
}

TEST_F(Foods, ANodeThatTakesRightClicksComesFirstUnlessSneaking) {
  begin();
  set_bar(4, 0);
  // The bowls come from the box's handler, and the unchanged bar shows that no apple was eaten on
  // the way.
  EXPECT_EQ(place(ItemStack("vkt_core:apple", 3), {1, 1, 0}, {0, 1, 0}), ItemStack("vkt_core:bowl", 2));
  EXPECT_DOUBLE_EQ(hunger->get_hunger(player.get()), 4);
  PlayerControls c;
  c.sneak = true;
  player->set_controls(c);
  // The same click while sneaking skips the box and eats one apple: 4 + 4 = 8 points.
  EXPECT_EQ(place(ItemStack("vkt_core:apple", 3), {1, 1, 0}, {0, 1, 0}), ItemStack("vkt_core:apple", 2));
  EXPECT_DOUBLE_EQ(hunger->get_hunger(player.get()), 8);
}

TEST_F(Foods, CreativeModeKeepsTheApple) {
  begin({{"creative_mode", "true"}});
  set_bar(20, 0);
  EXPECT_EQ(secondary(ItemStack("vkt_core:apple", 3)), ItemStack("vkt_core:apple", 3));
  EXPECT_EQ(secondary(ItemStack("vkt_core:apple", 3)), ItemStack("vkt_core:apple", 3)); // no meal gate either
}

TEST_F(Foods, ARightClickIntoTheAirEatsTheWieldedApple) {
  begin();
  set_bar(10, 0);
  // The commands cover the whole path from the inventory slot to the meal; slot 1 is filled and
  // then wielded.
  ASSERT_TRUE(ts.cmd("setstack sam main 1 vkt_core:apple 5")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("wield sam 1")["ok"].get<bool>());
  Json done = ts.cmd("secondary sam");
  ASSERT_TRUE(done["ok"].get<bool>()) << done.dump();
  // Unlike with the helpers above, the remaining stack is written back to the hand: one of five is
  // gone, and the bar rises from 10 to 14.
  EXPECT_EQ(player->wielded_item(), ItemStack("vkt_core:apple", 4));
  EXPECT_DOUBLE_EQ(hunger->get_hunger(player.get()), 14);
}
