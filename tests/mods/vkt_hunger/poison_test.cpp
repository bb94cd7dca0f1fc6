/*
 * Follows a poisoning from the meal to its last tick. Server steps drive the ticks, while the wall
 * time only governs how soon a player may eat again. The spider eye costs health and is tracked in
 * poison_damage, rotten flesh adds exhaustion and is tracked in poison_hunger; both tables are
 * keyed by player name and return to 0 when the chain ends, along with the bar's icon.
 */
#include <gtest/gtest.h>

#include "hunger_fixture.h"

using namespace vk;

class Poison : public test::HungerFixture {
protected:
  void SetUp() override { start(); }
  PlayerPtr hungry(const std::string& name, int hp) {
    auto p = join(name);
    set_hp(*p, hp);
    // Half a bar leaves room to eat; a full one would refuse these foods.
    hunger->set_hunger(p.get(), 10);
    // Cleared last, so that the exact totals compared later start from zero.
    hunger->set_exhaustion(p.get(), 0);
    return p;
  }
  std::string health_icon(Player& p) {
    // Reads the text of the element the player actually sees, found through the bar's stored id.
    const auto& ids = hb->get_hudtable("health")->hudids.at(p.player_name());
    return p.hud_get(*ids.bar)->text;
  }
};

TEST_F(Poison, SpiderEyeTicksFourTimesOneSecondApart) {
  auto p = hungry("ann", 10);
  use(*p, ItemStack("vkt_mobitems:spider_eye"));
  EXPECT_EQ(p->hp(), 9); // the first tick runs at once
  EXPECT_EQ(hunger->poison_damage.at("ann"), 1);
  EXPECT_EQ(health_icon(*p), "hbhunger_icon_health_poison.png");
  // Just past the second tick: health goes 10, 9 at once, 8 after one second, then 7 and 6 by 3.05
  // seconds.
  ts->step(1.05, 0.05);
  EXPECT_EQ(p->hp(), 8);
  ts->step(2.0, 0.05);
  EXPECT_EQ(p->hp(), 6);
  EXPECT_EQ(hunger->poison_damage.at("ann"), 0);
  EXPECT_EQ(health_icon(*p), "hudbars_icon_health.png");
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 4 * VktHunger::EXHAUST_DAMAGE);
  // Three more seconds show that no fifth tick follows.
  ts->step(3);
  EXPECT_EQ(p->hp(), 6);
}

TEST_F(Poison, PoisonNeverKills) {
  auto p = hungry("ann", 1);
  use(*p, ItemStack("vkt_mobitems:spider_eye"));
  ts->step(5);
  EXPECT_EQ(p->hp(), 1);
}

TEST_F(Poison, StopPoisonEndsTheChainAndResetsImages) {
  auto p = hungry("ann", 15);
  use(*p, ItemStack("vkt_mobitems:spider_eye"));
  EXPECT_EQ(p->hp(), 14);
  hunger->stop_poison(p.get());
  EXPECT_EQ(health_icon(*p), "hudbars_icon_health.png");
  ts->step(5);
  EXPECT_EQ(p->hp(), 14);
}

TEST_F(Poison, AChainStoppedBeforeANewPoisoningStaysStopped) {
  auto p = hungry("ann", 18);
  use(*p, ItemStack("vkt_mobitems:spider_eye"));
  ts->step(0.5);
  hunger->stop_poison(p.get());
  // Eating again is gated by the wall time, which stepping the server does not advance.
  wall += 2;
  use(*p, ItemStack("vkt_mobitems:spider_eye"));
  // 18 less one tick of each chain is 16, and the new chain's other three give 13; had the old
  // chain's three gone on too, it would be 10.
  EXPECT_EQ(p->hp(), 16);
  ts->step(10);
  // Only the new chain's four ticks: the old one ended at stop_poison.
  EXPECT_EQ(p->hp(), 13);
  EXPECT_EQ(hunger->poison_damage.at("ann"), 0);
  EXPECT_EQ(health_icon(*p), "hudbars_icon_health.png");
}

TEST_F(Poison, FoodPoisoningExhaustsAndShowsOnTheHungerBar) {
  auto p = hungry("ann", 20);
  // The chance is 80 %: eat until one meal poisons.
  for (int i = 0; i < 20 && hunger->poison_hunger["ann"] == 0; ++i) {
    wall += 2;
    // Each meal gives 4 points, so without this reset the bar would soon be full and the food
    // refused.
    hunger->set_hunger(p.get(), 10);
    use(*p, ItemStack("vkt_mobitems:rotten_flesh"));
  }
  ASSERT_EQ(hunger->poison_hunger.at("ann"), 1);
  const auto& ids = hb->get_hudtable("hunger")->hudids.at("ann");
  EXPECT_EQ(p->hud_get(*ids.bar)->text, "vkt_hunger_icon_foodpoison.png");
  // The first tick runs at once and the thirtieth at 29 seconds, so the poisoning still shows at
  // 28.5 and is over at 29.5.
  ts->step(28.5, 0.05);
  EXPECT_EQ(hunger->poison_hunger.at("ann"), 1);
  ts->step(1, 0.05);
  EXPECT_EQ(hunger->poison_hunger.at("ann"), 0);
  EXPECT_EQ(p->hud_get(*ids.bar)->text, "hbhunger_icon.png");
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 30 * 100); // 30 ticks, no damage
  EXPECT_EQ(p->hp(), 20);
}

TEST_F(Poison, RespawnResetsHungerAndPoison) {
  auto p = hungry("ann", 10);
  hunger->set_saturation(p.get(), 1);
  hunger->set_exhaustion(p.get(), 1234);
  use(*p, ItemStack("vkt_mobitems:spider_eye"));
  set_hp(*p, 0);
  ts->api().players().respawn(*p);
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  EXPECT_EQ(hunger->get_saturation(p.get()), 5);
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 0);
  EXPECT_EQ(hunger->poison_damage.at("ann"), 0);
  EXPECT_EQ(hunger->last_eat.at("ann"), -1);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 20);
  // Long enough for the spider eye's remaining ticks, had the respawn not ended them.
  ts->step(5);
  EXPECT_EQ(p->hp(), 20);
}
