/*
 * Checks how effort turns into lost food points and how those points affect health. Exhaustion
 * builds up to 4000, then drops to zero and takes one point of saturation, or of hunger once
 * saturation is gone. Digging is reported straight to the hunger module, while healing and
 * starving need server time to pass through step().
 */
#include <gtest/gtest.h>

#include "hunger_fixture.h"

using namespace vk;

class Exhaustion : public test::HungerFixture {
protected:
  void SetUp() override { start(); }
  void dig(const std::string& name, int times) {
    auto digger = ts->api().players().get(name);
    for (int i = 0; i < times; ++i) hunger->on_dignode(digger.get());
  }
};

TEST_F(Exhaustion, DiggingSpendsSaturationThenHunger) {
  auto p = join("ann");
  // Each dig adds 5, so 799 digs give 3995, just short of the limit, and the next one reaches
  // 4000.
  dig("ann", 799);
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 3995);
  EXPECT_EQ(hunger->get_saturation(p.get()), 5);
  dig("ann", 1);
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 0);
  EXPECT_EQ(hunger->get_saturation(p.get()), 4);
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  dig("ann", 800 * 4);
  EXPECT_EQ(hunger->get_saturation(p.get()), 0);
  EXPECT_EQ(hunger->get_hunger(p.get()), 20);
  dig("ann", 800);
  EXPECT_EQ(hunger->get_hunger(p.get()), 19);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 19);
}

TEST_F(Exhaustion, OneCallSpendsAtMostOnePoint) {
  auto p = join("ann");
  hunger->set_exhaustion(p.get(), 3999);
  // The surplus is dropped, not carried over; otherwise this one call would empty saturation and
  // hunger at once.
  EXPECT_TRUE(hunger->exhaust("ann", 100000));
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 0);
  EXPECT_EQ(hunger->get_saturation(p.get()), 4);
  hunger->set_saturation(p.get(), 0);
  hunger->set_hunger(p.get(), 0);
  hunger->exhaust("ann", 4000);
  EXPECT_EQ(hunger->get_hunger(p.get()), 0);
}

TEST_F(Exhaustion, DamageAndAttacksAddExhaustion) {
  auto p = join("ann");
  set_hp(*p, 15);
  // Losing five hit points costs a single fixed amount, not one per point.
  EXPECT_EQ(hunger->get_exhaustion(p.get()), VktHunger::EXHAUST_DAMAGE);
  set_hp(*p, 16); // healing adds nothing
  EXPECT_EQ(hunger->get_exhaustion(p.get()), VktHunger::EXHAUST_DAMAGE);

  auto bob = join("bob");
  ToolCapabilities fist;
  fist.full_punch_interval = 1;
  fist.damage_groups = {{"fleshy", 1}};
  ts->api().players().punch(*p, bob.get(), 1, fist, {1, 0, 0});
  EXPECT_EQ(hunger->get_exhaustion(bob.get()), VktHunger::EXHAUST_ATTACK);
  // The punch costs bob the attack amount and ann a second damage amount.
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 2 * VktHunger::EXHAUST_DAMAGE);
}

TEST_F(Exhaustion, FullHungerRegeneratesEveryFourSecondsAtOnePointEach) {
  auto p = join("ann");
  set_hp(*p, 10);
  // Clears what the damage above added, so that only healing can change the values below.
  hunger->set_exhaustion(p.get(), 0);
  ts->step(4.5);
  EXPECT_EQ(p->hp(), 10);
  ts->step(0.5);
  EXPECT_EQ(p->hp(), 11);
  // Each healed hit point is paid for with one point of saturation, leaving exhaustion at zero.
  EXPECT_EQ(hunger->get_saturation(p.get()), 4);
  EXPECT_EQ(hunger->get_exhaustion(p.get()), 0);
  ts->step(4.8);
  EXPECT_EQ(p->hp(), 12);
  EXPECT_EQ(hunger->get_saturation(p.get()), 3);
}

TEST_F(Exhaustion, LowHungerNeitherHealsNorStarves) {
  auto p = join("ann");
  set_hp(*p, 10);
  hunger->set_hunger(p.get(), 17);
  ts->step(20);
  EXPECT_EQ(p->hp(), 10);
}

TEST_F(Exhaustion, StarvationStopsAtOneHitPoint) {
  auto p = join("ann");
  set_hp(*p, 3);
  hunger->set_saturation(p.get(), 0);
  hunger->set_hunger(p.get(), 0);
  ts->step(5);
  EXPECT_EQ(p->hp(), 2);
  // Long enough for several more losses, so health would run out if starving did not stop at 1.
  ts->step(30);
  EXPECT_EQ(p->hp(), 1);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "health")->value, 1);
}
