/*
 * Follows a meal from the use of a food item to its effects: the stack handed back, hunger and
 * saturation, the bar on screen, the time of the last meal, sounds and particles. The tests set
 * the wall clock themselves, because a meal soon after another is refused; where a second meal is
 * meant to succeed, the clock must be moved first. Most tests start a survival server in SetUp,
 * while the last two classes start their own with other options.
 */
#include <gtest/gtest.h>

#include "engine/map/world.h"
#include "hunger_fixture.h"
#include "mods/doc/doc.h"

using namespace vk;

class Meals : public test::HungerFixture {
protected:
  void SetUp() override { start(); }
};

TEST_F(Meals, SaturationThenPoints) {
  auto p = join("ann");
  hunger->set_hunger(p.get(), 2);
  hunger->set_saturation(p.get(), 0);
  ItemStack after = use(*p, ItemStack("food:steak", 3));
  EXPECT_EQ(after.count(), 2);
  EXPECT_EQ(hunger->get_hunger(p.get()), 10);
  // Saturation is added before the points and may not exceed the hunger of that moment, here 2.
  // With the order reversed the cap would be 10.
  EXPECT_EQ(hunger->get_saturation(p.get()), 2); // capped at the hunger before the meal
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 10);
  EXPECT_EQ(hunger->last_eat.at("ann"), 1800000000);
}

TEST_F(Meals, FullBarRefusesUnlessTheFoodAllowsIt) {
  auto p = join("ann");
  ItemStack bread("food:bread", 4);
  EXPECT_EQ(use(*p, bread), bread);
  // -1 means no meal yet. A refused meal must leave it so, or it would block the next one.
  EXPECT_EQ(hunger->last_eat.at("ann"), -1);

  ItemStack after = use(*p, ItemStack("food:golden_apple", 2));
  EXPECT_EQ(after.count(), 1);
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  // The points are cut off at 20, but saturation still grows, from the starting 5 by 9.6.
  EXPECT_DOUBLE_EQ(hunger->get_saturation(p.get()), 14.6);
}

TEST_F(Meals, TwoSecondGateCountsWholeWallClockSeconds) {
  auto p = join("ann");
  hunger->set_hunger(p.get(), 4);
  // Times are cut to whole seconds before they are compared. This meal counts as 1000; 1001.8
  // counts as 1001, one second later, and is refused; 1002.0 is two later and passes, though only
  // 1.1 s have gone by.
  wall = 1000.9;
  EXPECT_EQ(use(*p, ItemStack("food:bread", 5)).count(), 4);
  wall = 1001.8; // a second clock second, 0.9 s later
  EXPECT_EQ(use(*p, ItemStack("food:bread", 4)).count(), 4);
  EXPECT_EQ(hunger->get_hunger(p.get()), 9);
  wall = 1002.0;
  EXPECT_EQ(use(*p, ItemStack("food:bread", 4)).count(), 3);
  EXPECT_EQ(hunger->get_hunger(p.get()), 14);
  // The difference is now negative. A plain "less than two" test would refuse food until the clock
  // caught up again.
  wall = 900; // the clock was set back: the gate does not lock meals out
  EXPECT_EQ(use(*p, ItemStack("food:bread", 3)).count(), 2);
}

TEST_F(Meals, NegativePointsLowerHunger) {
  auto p = join("ann");
  hunger->set_hunger(p.get(), 3);
  use(*p, ItemStack("food:rotten"));
  // The loss is cut off at zero, so hunger does not turn negative.
  EXPECT_EQ(hunger->get_hunger(p.get()), 0);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 0);
}

TEST_F(Meals, ReplacementItem) {
  auto p = join("ann");
  hunger->set_hunger(p.get(), 1);
  // The last soup is used up, so the bowl can take its place in the hand.
  EXPECT_EQ(use(*p, ItemStack("food:soup")), ItemStack("food:bowl"));
  wall += 2;
  // Soup left in the stack: the bowl goes to the main list.
  EXPECT_EQ(use(*p, ItemStack("food:soup", 2)), ItemStack("food:soup"));
  EXPECT_EQ(p->inventory().list("main")->get(0), ItemStack("food:bowl"));
}

TEST_F(Meals, HandlerWithoutANumberCountsOnePointAndLogs) {
  auto p = join("ann");
  hunger->set_hunger(p.get(), 10);
  use(*p, ItemStack("food:broken"));
  // The meal still goes through with a value of one, and the log names the item so its definition
  // can be found.
  EXPECT_EQ(hunger->get_hunger(p.get()), 11);
  EXPECT_TRUE(ts->log.contains("food:broken"));
}

TEST_F(Meals, CreativeLiftsGateAndFullBarAndKeepsTheStack) {
  auto p = join("ann");
  // Switched on after the player has joined, so the setting has to take effect on a running
  // server.
  ts->api().settings().set("creative_mode", "true");
  hunger->set_hunger(p.get(), 18);
  EXPECT_EQ(use(*p, ItemStack("food:soup")), ItemStack("food:soup"));
  // Soup is worth 6, and 18 + 6 is cut off at 20.
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  EXPECT_EQ(use(*p, ItemStack("food:bread", 2)).count(), 2); // same second, full bar
  // The soup was not used up, so no bowl may appear in the inventory either.
  EXPECT_TRUE(p->inventory().list("main")->get(0).empty());
}

TEST_F(Meals, EatCallbacksRunAfterTheMealAndMayEndIt) {
  std::vector<std::string> seen;
  auto p = join("ann");
  hunger->set_hunger(p.get(), 5);
  ts->api().eating().register_on_item_eat([&](std::optional<double> hp, const std::string& replace,
                                              const ItemStack& after, ObjectRef* user, const PointedThing&) {
    seen.push_back(user->player_name() + " " + after.to_string() + " " + std::to_string(int(*hp)) + " " + replace);
    // An empty answer lets the meal carry on, so the time is stamped as usual.
    return std::optional<ItemStack>{};
  });
  use(*p, ItemStack("food:soup"));
  // The callback sees the stack as it is after the meal, already the bowl, along with the food's 6
  // points and the replacement's name.
  EXPECT_EQ(seen, std::vector<std::string>{"ann food:bowl 6 food:bowl"});
  EXPECT_EQ(hunger->last_eat.at("ann"), 1800000000);

  ts->api().eating().register_on_item_eat(
      [](std::optional<double>, const std::string&, const ItemStack&, ObjectRef*, const PointedThing&) {
        // An answer with a stack ends the handling: that stack becomes the result and the meal's
        // time is not recorded.
        return std::optional<ItemStack>{ItemStack("food:bowl", 7)};
      });
  wall += 5;
  EXPECT_EQ(use(*p, ItemStack("food:bread")), ItemStack("food:bowl", 7));
  EXPECT_EQ(hunger->last_eat.at("ann"), 1800000000); // not stamped
}

TEST_F(Meals, RightClickableNodeTakesTheClickUnlessSneaking) {
  World& world = ts->api().world();
  ASSERT_GT(world.emerge_area({0, 0, 0}, {0, 1, 0}), 0);
  ASSERT_TRUE(world.set_node({0, 0, 0}, Node{"food:chest"}));
  ASSERT_TRUE(world.set_node({1, 0, 0}, Node{"food:bowl_block"}));
  auto p = join("ann");
  hunger->set_hunger(p.get(), 5);
  auto at_chest = PointedThing::node({0, 0, 0}, {0, 1, 0});
  // The chest's right-click answers with its own stack: the food is not eaten.
  EXPECT_EQ(use(*p, ItemStack("food:bread"), at_chest), ItemStack("food:bowl", 9));
  EXPECT_EQ(hunger->get_hunger(p.get()), 5);
  // The clock has not moved since the chest was clicked, so this also shows that the click did not
  // start the waiting time. The block has no right-click of its own to take the use.
  EXPECT_TRUE(use(*p, ItemStack("food:bread"), PointedThing::node({1, 0, 0}, {1, 1, 0})).empty());
  EXPECT_EQ(hunger->get_hunger(p.get()), 10);
  wall += 2;
  PlayerControls sneak;
  sneak.sneak = true;
  p->set_controls(sneak);
  EXPECT_TRUE(use(*p, ItemStack("food:bread"), at_chest).empty());
  EXPECT_EQ(hunger->get_hunger(p.get()), 15);
}

TEST_F(Meals, SoundsAndParticles) {
  auto p = join("ann");
  hunger->set_hunger(p.get(), 5);
  // Drops the events from joining, so that what is found below comes from the meal.
  ts->events.clear();
  use(*p, ItemStack("food:bread"));
  bool bite = false, particles = false;
  for (const auto& e : ts->events) {
    std::string text = e.dump();
    if (text.find("vkt_hunger_bite") != std::string::npos) bite = true;
    if (text.find("food_bread.png") != std::string::npos) particles = true;
  }
  EXPECT_TRUE(bite);
  EXPECT_TRUE(particles);

  ts->events.clear();
  wall += 2;
  use(*p, ItemStack("food:milk"));
  bool drink = false;
  for (const auto& e : ts->events) {
    std::string text = e.dump();
    if (text.find("survival_thirst_drink") != std::string::npos) drink = true;
    // A drink has its own sound and throws no crumbs, so its image may not appear in any event.
    EXPECT_EQ(text.find("food_milk.png"), std::string::npos);
  }
  EXPECT_TRUE(drink);
}

class EatingWithoutDamage : public test::HungerFixture {};

TEST_F(EatingWithoutDamage, AnyFoodAfterTheGateAndNoMetadataChange) {
  start({{"enable_damage", "false"}});
  auto p = join("ann");
  EXPECT_EQ(use(*p, ItemStack("food:soup")), ItemStack("food:bowl"));
  // With damage off, food is accepted on a full bar and used up, but the stored hunger stays as it
  // was.
  EXPECT_EQ(p->get_meta("vkt_hunger:hunger"), "20");
  // The two-second wait still applies, even though hunger itself is out of play.
  EXPECT_EQ(use(*p, ItemStack("food:bread", 2)).count(), 2); // gate
  wall += 2;
  EXPECT_EQ(use(*p, ItemStack("food:bread", 2)).count(), 1);
}

class EatingWithHelp : public test::HungerFixture {};

TEST_F(EatingWithHelp, TheHelpRevealsTheEatenItemAndItsReplacement) {
  start({}, true);
  Doc* doc = find_doc(ts->api());
  auto p = join("ann");
  hunger->set_hunger(p.get(), 5);
  // Checked before the meal, since otherwise an entry visible from the start would pass the test.
  EXPECT_FALSE(doc->entry_revealed("ann", "craftitems", "food:bowl"));
  use(*p, ItemStack("food:soup"));
  EXPECT_TRUE(doc->entry_revealed("ann", "craftitems", "food:bowl"));
}
