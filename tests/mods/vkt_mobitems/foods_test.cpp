// Eating the creature foods and drinking milk through the game's eating
// routine, in survival and creative play, with and without damage.
#include "mobitems_fixture.h"

using namespace vk;

namespace {

// Takes over the base constructors, so that the variants below can pass settings for the whole
// server.
class MobFoods : public test::MobItemsTest {
protected:
  using test::MobItemsTest::MobItemsTest;
  void set_hunger(double hunger, double saturation = 0) {
    // The hunger goes first because saturation is capped by it: with the old, lower hunger still
    // in place, the new saturation could be cut.
    hunger_table().set_hunger(player.get(), hunger);
    hunger_table().set_saturation(player.get(), saturation);
  }
  VktHunger& hunger_table() { return *hunger; }
  double hunger_level() { return hunger->get_hunger(player.get()); }
  double saturation() { return hunger->get_saturation(player.get()); }
  // The index operator adds a 0 for a player who was never poisoned, where at would throw.
  bool poisoned() { return hunger->poison_damage["sam"] > 0; }
  // Eats a spider eye, which always poisons.
  void poison() {
    hold("vkt_mobitems:spider_eye");
    right_click();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(poisoned());
  }
};

// The same foods on a server in creative mode.
class CreativeMobFoods : public MobFoods {
protected:
  CreativeMobFoods() : MobFoods({{"creative_mode", "true"}}) {}
};

// The same foods on a server where damage is off, and with it the hunger rules.
class MobFoodsWithoutDamage : public MobFoods {
protected:
  MobFoodsWithoutDamage() : MobFoods({{"enable_damage", "false"}}) {}
};

} // namespace

TEST_F(MobFoods, EveryFoodGivesItsPointsAndSaturation) {
  struct Case {
    const char* local;
    double points, saturation;
  };
  const Case cases[] = {
      {"rotten_flesh", 4, 0.8},    {"mutton", 2, 1.2},  {"cooked_mutton", 6, 9.6},   {"beef", 3, 1.8},
      {"cooked_beef", 8, 12.8},    {"chicken", 2, 1.2}, {"cooked_chicken", 6, 7.2},  {"porkchop", 3, 1.8},
      {"cooked_porkchop", 8, 12.8}, {"rabbit", 3, 1.8}, {"cooked_rabbit", 5, 6.0},   {"spider_eye", 2, 3.2},
      {"rabbit_stew", 10, 12.0},
  };
  for (const Case& c : cases) {
    // From 10 even the richest food, the stew with 10 points, just fits the bar of 20, so no gain
    // is cut off.
    set_hunger(10);
    hold(std::string("vkt_mobitems:") + c.local + " 1");
    right_click();
    EXPECT_DOUBLE_EQ(hunger_level(), 10 + c.points) << c.local;
    // Saturation never exceeds the hunger level before the meal.
    EXPECT_DOUBLE_EQ(saturation(), std::min(c.saturation, 10.0)) << c.local;
    // Spider eye and sometimes rotten flesh poison; ending it keeps the ticks out of the next
    // case.
    hunger->stop_poison(player.get());
  }
  // A steak with room for all of its saturation.
  set_hunger(4, 0);
  // 4 + 8 points make 12, and one steak of the five is gone.
  hold("vkt_mobitems:cooked_beef 5");
  right_click();
  EXPECT_EQ(hunger_level(), 12);
  EXPECT_EQ(hand(), "vkt_mobitems:cooked_beef 4");
  // A hunger of 13 lies above the steak's 12.8, so none of the saturation is cut.
  set_hunger(13, 0);
  right_click();
  EXPECT_DOUBLE_EQ(saturation(), 12.8);
}

TEST_F(MobFoods, AFoodIsEatenPointedAtANodeToo) {
  // The area has to be loaded before a node can be set in it.
  ts.api().world().emerge_area({-16, -16, -16}, {15, 15, 15});
  ok("setnode 0,-1,1 default:stone");
  set_hunger(10);
  hold("vkt_mobitems:cooked_mutton 2");
  // Moves past the gap between meals by hand, since the console command is used here directly.
  wall += 3;
  ok("place sam 0,-1,1");
  EXPECT_EQ(hunger_level(), 16);
  EXPECT_EQ(hand(), "vkt_mobitems:cooked_mutton");
  // The node above the stone is where a placed item would have gone.
  EXPECT_EQ(ok("node 0,0,1")["name"], "air") << "nothing is placed";
}

TEST_F(MobFoods, RabbitStewLeavesTheBowl) {
  set_hunger(5);
  hold("vkt_mobitems:rabbit_stew");
  right_click();
  // The stew was the only one in the stack, so the bowl takes its place in the hand.
  EXPECT_EQ(hand(), "vkt_core:bowl");
  EXPECT_EQ(hunger_level(), 15);
}

TEST_F(MobFoods, MilkEndsPoisoningAndLeavesTheEmptyBucket) {
  set_hunger(10);
  poison();
  hold("vkt_mobitems:milk_bucket");
  right_click();
  EXPECT_FALSE(poisoned());
  EXPECT_EQ(hand(), "vkt_buckets:bucket_empty");
  // The name in the hand is an alias, so it is resolved to reach the registered bucket.
  EXPECT_EQ(ts.api().items().resolve(player->wielded_item().name()), "bucket:bucket_empty");
  EXPECT_EQ(hunger_level(), 10 + 2) << "the spider eye's points, none from the milk";
}

TEST_F(MobFoods, MilkGoesDownWithAFullBar) {
  set_hunger(20);
  // Entered in the table directly, because a spider eye cannot be eaten with a full bar.
  hunger->poison_damage["sam"] = 2; // a poisoning that outlasted a meal
  hold("vkt_mobitems:milk_bucket");
  right_click();
  EXPECT_EQ(hand(), "vkt_buckets:bucket_empty");
  EXPECT_FALSE(poisoned());
}

TEST_F(MobFoods, MilkRightAfterAMealIsRefusedAndThePoisoningGoesOn) {
  set_hunger(10);
  poison();
  hold("vkt_mobitems:milk_bucket");
  ok("secondary sam"); // within the two seconds of the spider eye
  // The refusal must come before any effect: neither the bucket nor the poisoning may change.
  EXPECT_EQ(hand(), "vkt_mobitems:milk_bucket");
  EXPECT_TRUE(poisoned());
}

TEST_F(CreativeMobFoods, MilkStaysInTheHandAndCuresAllTheSame) {
  set_hunger(10);
  poison();
  hold("vkt_mobitems:milk_bucket");
  ok("secondary sam"); // creative mode lifts the eating gate
  // Creative play uses nothing up, so the full bucket stays and no empty one is handed out.
  EXPECT_EQ(hand(), "vkt_mobitems:milk_bucket");
  EXPECT_FALSE(poisoned());
}

TEST_F(MobFoodsWithoutDamage, MilkLeavesThePoisonTablesAlone) {
  ASSERT_FALSE(hunger->active);
  // Written directly, because nothing poisons while the rules are off. The value must still be 3
  // after the milk, which shows that the cure was skipped.
  hunger->poison_damage["sam"] = 3;
  hold("vkt_mobitems:milk_bucket");
  right_click();
  EXPECT_EQ(hand(), "vkt_buckets:bucket_empty") << "drunk all the same";
  EXPECT_EQ(hunger->poison_damage["sam"], 3);
}
