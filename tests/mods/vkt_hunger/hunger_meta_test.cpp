/*
 * Checks the hunger values that are stored as text in the player's metadata: what a join fills in,
 * how bad text is read back, how the setters clamp, and how the bars on the screen follow. Each
 * test starts its own server with the settings it needs. Where a state is wanted that the setters
 * would refuse, the metadata is written directly.
 */
#include <gtest/gtest.h>

#include "hunger_fixture.h"

using namespace vk;

class HungerMeta : public test::HungerFixture {};

TEST_F(HungerMeta, JoinFillsMissingKeysAndKeepsStoredOnes) {
  start();
  auto p = join("ann");
  EXPECT_EQ(p->get_meta("vkt_hunger:hunger"), "20");
  EXPECT_EQ(p->get_meta("vkt_hunger:saturation"), "5");
  EXPECT_EQ(p->get_meta("vkt_hunger:exhaustion"), "0");
  EXPECT_EQ(hunger->last_eat.at("ann"), -1);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 20);

  // Seven differs from the starting 20, so a join that overwrote stored keys would show up in both
  // the metadata and the bar.
  hunger->set_hunger(p.get(), 7);
  ts->api().players().leave("ann");
  auto again = join("ann");
  EXPECT_EQ(again->get_meta("vkt_hunger:hunger"), "7");
  EXPECT_EQ(hb->get_hudbar_state(again.get(), "hunger")->value, 7);
}

TEST_F(HungerMeta, BadStoredValuesReadAsNewPlayerValues) {
  start();
  auto p = join("ann");
  // Text that is no number and negative numbers give the starting values, 20 and 5, while a number
  // that is too large is cut to the maximum of 4000.
  p->set_meta("vkt_hunger:hunger", "lots");
  p->set_meta("vkt_hunger:saturation", "-2");
  p->set_meta("vkt_hunger:exhaustion", "9999");
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  EXPECT_EQ(hunger->get_saturation(p.get()), 5);
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 4000);
  EXPECT_EQ(hunger->get_hunger(nullptr), 20);
}

TEST_F(HungerMeta, SettersClampToTheirRanges) {
  start();
  auto p = join("ann");
  EXPECT_TRUE(hunger->set_hunger(p.get(), 25));
  EXPECT_EQ(p->get_meta("vkt_hunger:hunger"), "20");
  hunger->set_hunger(p.get(), 6);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 6);
  hunger->set_saturation(p.get(), 9);
  EXPECT_EQ(hunger->get_saturation(p.get()), 6); // at most the hunger
  hunger->set_exhaustion(p.get(), -4);
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 0);
  // 6 + 2.5 would be 8.5, but the hunger of 6 caps it; the call still counts as done and returns
  // true.
  EXPECT_TRUE(hunger->saturate("ann", 2.5));
  EXPECT_EQ(hunger->get_saturation(p.get()), 6);
  EXPECT_FALSE(hunger->saturate("nobody", 1));
  EXPECT_FALSE(hunger->exhaust("nobody", 1));
}

TEST_F(HungerMeta, WithoutDamageTheRulesAreOff) {
  start({{"enable_damage", "false"}});
  EXPECT_FALSE(hunger->active);
  EXPECT_EQ(hb->get_hudtable("hunger"), nullptr);
  EXPECT_TRUE(hunger->registered_foods.empty());
  auto p = join("ann");
  EXPECT_EQ(p->get_meta("vkt_hunger:hunger"), "20"); // filled in both modes
  // Stored behind the setter's back, so the 20 read next cannot come from the metadata.
  p->set_meta("vkt_hunger:hunger", "3");
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  EXPECT_EQ(hunger->get_saturation(p.get()), 5);
  EXPECT_FALSE(hunger->set_hunger(p.get(), 10));
  EXPECT_FALSE(hunger->exhaust("ann", 100));
  EXPECT_EQ(p->get_meta("vkt_hunger:hunger"), "3");
}

TEST_F(HungerMeta, DebugBarsFollowTheValues) {
  start({{"vkt_hunger_debug", "true"}});
  auto p = join("ann");
  auto sat = hb->get_hudbar_state(p.get(), "saturation");
  ASSERT_TRUE(sat);
  EXPECT_EQ(sat->value, 5);
  EXPECT_EQ(sat->max, 20);
  hunger->exhaust("ann", 150);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "exhaustion")->value, 150);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "exhaustion")->max, 4000);
  // The hunger is the upper limit of the saturation, so it also becomes the maximum of that bar:
  // 20 after the join, 12 now.
  hunger->set_hunger(p.get(), 12);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "saturation")->max, 12);
}
