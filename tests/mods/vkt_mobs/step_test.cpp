// The step driver: despawning, falls, environment damage, the knockback
// pause and the behaviour routines in their order.
#include "mods/vkt_mobs/mob_death.h"
#include "mods/vkt_mobs/mob_step.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Each test starts with the ground already laid, since gtest builds a fresh fixture per test. The
// fall test's resting height depends on it.
class MobStepTest : public MobTest {
protected:
  MobStepTest() { ground(); }
};

// With nobody joined, the rabbit is still there after 57.5 seconds and gone at 58. Once alice is
// in the game, a second rabbit outlives a full minute, and its lifetimer reads 20 or less at the
// end, so the countdown did not simply run on for those 60 seconds.
TEST_F(MobStepTest, AnUnnamedMobFarFromPlayersDespawns) {
  register_mob("test:rabbit");
  uint64_t id = add("test:rabbit", {0, 1.6, 0});
  ts.step(57.5);
  EXPECT_TRUE(alive(id));
  ts.step(0.5);
  EXPECT_FALSE(alive(id));
  EXPECT_TRUE(ts.log.contains("Mob test:rabbit despawns in mob_step at (0,"));

  ts.cmd("join alice");
  uint64_t watched = add("test:rabbit", {0, 1.6, 0});
  ts.step(60);
  EXPECT_TRUE(alive(watched));
  EXPECT_LE(own(watched)["lifetimer"].get<double>(), 20);
}

// The height is counted from where the goat comes to rest, and the damage is the health it must
// have lost. The cases fit the excess over five nodes rounded down: 8.5 - 5 = 3.5 costs 3.
struct FallCase {
  double height;
  int damage;
};

TEST_F(MobStepTest, FallsAboveFiveNodesHurt) {
  // Equal hp_min and hp_max fix the starting health, so the loss can be checked exactly. The box
  // reaches 0.5 below the centre, which puts a goat resting at y = 1 on a surface at y = 0.5.
  register_mob("test:goat", {{"hp_min", 20}, {"hp_max", 20}, {"collisionbox", {-0.4, -0.5, -0.4, 0.4, 0.5, 0.4}}});
  for (const FallCase& c : {FallCase{5, 0}, FallCase{6, 1}, FallCase{8.5, 3}}) {
    // The goat rests at y = 1 on the ground; it is added c.height above that.
    uint64_t id = add("test:goat", {0, 1 + c.height, 0});
    // Four seconds are enough for the highest drop, 8.5 nodes, to end on the ground.
    ts.step(4);
    EXPECT_EQ(ts.api().objects().get(id)->pos().y, 1);
    EXPECT_EQ(own(id)["health"], 20 - c.damage) << c.height;
    ts.api().objects().remove(ts.api().objects().get(id));
  }
  register_mob("test:bat", {{"fly", true}, {"hp_min", 5}, {"hp_max", 5}});
  uint64_t bat = add("test:bat", {0, 20, 0});
  // An old_y of 40 for a bat at y = 20 records a drop of 20 nodes, far beyond the five that are
  // free, so only the fly flag can explain the unchanged health.
  mob(bat).set("old_y", 40);
  ts.step(2);
  EXPECT_EQ(own(bat)["health"], 5) << "fliers take no fall damage";
}

// Three mobs with 10 health stand in separate cells. Fire costs the one without lava_damage
// nothing and the other its own 3, while the thorns take 2 from a mob that has no damage setting
// at all.
TEST_F(MobStepTest, FireHurtsOnlyWithLavaDamageWaterNeverByItsNode) {
  register_mob("test:tough", {{"hp_min", 10}, {"hp_max", 10}});
  register_mob("test:soft", {{"hp_min", 10}, {"hp_max", 10}, {"lava_damage", 3}});
  fill({0, 1, 0}, {0, 1, 0}, "vkt_fire:fire");
  fill({4, 1, 0}, {4, 1, 0}, "vkt_fire:fire");
  fill({8, 1, 0}, {8, 1, 0}, "test:thorns");
  uint64_t tough = add("test:tough", {0, 2, 0});
  uint64_t soft = add("test:soft", {4, 2, 0});
  uint64_t pricked = add("test:tough", {8, 2, 0});
  // Just over one second lets damage that is dealt once a second land a single time: 10 - 3 = 7,
  // where a second hit would leave 4.
  ts.step(1.05);
  EXPECT_EQ(own(tough)["health"], 10);
  EXPECT_EQ(own(soft)["health"], 7);
  EXPECT_EQ(own(pricked)["health"], 8) << "a damaging node's damage per second";
  EXPECT_EQ(own(tough)["standing_in"], "vkt_fire:fire");
}

TEST_F(MobStepTest, SuffocationOnlyWhenItMayHappen) {
  register_mob("test:mole", {{"hp_min", 10}, {"hp_max", 10}, {"suffocation", false}});
  register_mob("test:worm", {{"hp_min", 10}, {"hp_max", 10}});
  // One slab of stone encloses both mobs, so the suffocation flag is the only difference between
  // them.
  fill({0, 1, 0}, {4, 3, 0}, "test:stone");
  uint64_t mole = add("test:mole", {0, 2, 0}), worm = add("test:worm", {4, 2, 0});
  ts.step(1.05);
  EXPECT_EQ(own(mole)["health"], 10);
  EXPECT_EQ(own(worm)["health"], 8);
}

TEST_F(MobStepTest, LightDamageKillsOnceAndSparesRainyOutdoors) {
  // With 3 health, either damage of 2 alone would leave 1. The zombie is gone only if both are
  // applied within the same second.
  register_mob("test:zombie", {{"hp_min", 3}, {"hp_max", 3}, {"light_damage", 2}, {"sunlight_damage", 2},
                               {"type", "monster"}});
  ts.cmd("time 0.5");
  uint64_t id = add("test:zombie", {0, 1.6, 0});
  ts.step(1.05);
  EXPECT_FALSE(alive(id)) << "light, then sunlight: 4 damage, one death";
  // The rain flag is set straight in the weather module's table, so the second zombie meets the
  // same noon light with rain as the only change.
  ts.api().modules().table<VktWeather>("vkt_weather")->rain.raining = true;
  uint64_t dry = add("test:zombie", {2, 1.6, 2});
  ts.step(1.05);
  EXPECT_TRUE(alive(dry));
  EXPECT_EQ(own(dry)["health"], 3);
}

TEST_F(MobStepTest, KnockbackPauseSkipsTheTickButNotFalling) {
  register_mob("test:sheep");
  int ticks = 0;
  // Counting do_states calls shows whether the tick got as far as the behaviour part. The counter
  // is captured by reference and must outlive the steps that follow.
  mobs().behaviour.do_states = [&ticks](Mob&, double) { ++ticks; };
  uint64_t id = add("test:sheep", {0, 5, 0});
  mob(id).set("pause_timer", 3);
  ts.step(2);
  EXPECT_EQ(ticks, 0);
  EXPECT_LT(ts.api().objects().get(id)->pos().y, 5) << "still falls";
  // Together the two steps make 4.5 seconds, past the pause of 3, so ticks must have resumed by
  // now.
  ts.step(2.5);
  EXPECT_GT(ticks, 0);
}

TEST_F(MobStepTest, BehaviourRoutinesRunInOrderAndStopWhenTheMobIsGone) {
  register_mob("test:dog");
  std::vector<std::string> calls;
  MobBehaviour& b = mobs().behaviour;
  b.replace = [&calls](Mob&, const Vec3d&) { calls.push_back("replace"); };
  b.monster_attack = [&calls](Mob&) { calls.push_back("monster_attack"); };
  b.npc_attack = [&calls](Mob&) { calls.push_back("npc_attack"); };
  // Removing the object in the middle of the round forces the driver to notice that the mob is
  // gone before it calls the next routine.
  b.breed = [&calls](Mob& m) {
    calls.push_back("breed");
    m.mobs.api.objects().remove(&m.object);
  };
  // Recorded only to prove that it is not reached: a call would add a fifth entry and break the
  // comparison below.
  b.follow_flop = [&calls](Mob&) { calls.push_back("follow_flop"); };
  add("test:dog", {0, 1.6, 0});
  ts.step(1.05);
  EXPECT_EQ(calls, (std::vector<std::string>{"replace", "monster_attack", "npc_attack", "breed"}));
}

TEST_F(MobStepTest, ADyingMobNoLongerFights) {
  register_mob("test:wolf", {{"animation", {{"die_start", 0}, {"die_end", 60}}}});
  int attacks = 0;
  mobs().behaviour.monster_attack = [&attacks](Mob&) { ++attacks; };
  uint64_t id = add("test:wolf", {0, 1.6, 0});
  Mob m = mob(id);
  // Health goes to zero first, so that check_for_death finds a death to handle. The die animation
  // keeps the object in the world meanwhile, which is why the wolf still exists after 2.5 seconds
  // but must not have attacked.
  m.set("health", 0);
  check_for_death(m, "hit");
  ts.step(2.5);
  EXPECT_EQ(attacks, 0);
  EXPECT_TRUE(alive(id));
}

} // namespace
} // namespace vk::test
