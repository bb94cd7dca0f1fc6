// The attack kinds: the end test, exploding, the melee chase, shooting and
// the dogshoot phases, on small test definitions.
#include <cmath>

#include "engine/players/player_manager.h"
#include "mods/vkt_mobs/mob_attack.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Sets one mob on the player alice and checks each attack kind by what it leaves behind: her
// health, the mob's fields and velocity, and the arrows in the object table. attacker() registers
// a definition, adds the mob and starts the attack at once, so no target search is involved. The
// tests place alice first, because the steps that follow already measure the distance to her.
// Damage is switched on in the settings so that her health can change.
class AttackTest : public MobTest {
protected:
  AttackTest() : MobTest(mob_options({{"enable_damage", "true"}})) {
    ground();
    ArrowDefinition dart;
    dart.velocity = 6;
    dart.hit_player = [](Entity&, ObjectRef&) {};
    mobs().register_arrow("test:dart", dart);
    ts.cmd("join alice");
    ts.cmd("hp alice 20");
  }
  // The defaults keep the mob from strolling or jumping and fix its health at 30. The caller's
  // fields are merged last, so they win over any default.
  Mob attacker(const std::string& name, Json fields, Vec3d at = {0, 1.5, 0}) {
    Json def = {{"type", "monster"}, {"hp_min", 30}, {"hp_max", 30}, {"walk_chance", 0}, {"jump", false}};
    def.update(fields);
    register_mob(name, def);
    Mob m = mob(add(name, at));
    // A known idle state to start from, whatever adding the mob has left there.
    m.set("state", "stand");
    do_attack(m, alice());
    return m;
  }
  ObjectPtr alice() { return ts.api().players().get("alice"); }
  void alice_at(Vec3d p) { ts.cmd("pos alice " + pos_to_string(p)); }
  // Counts only darts still in the world; one that has struck or run out is no longer in the
  // table.
  size_t darts() {
    size_t n = 0;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (o->type_name() == "test:dart") ++n;
    return n;
  }
};

TEST_F(AttackTest, TheAttackEndsWhenTheTargetDiesOrGoesOutOfRange) {
  alice_at({4, 0.5, 0});
  Mob m = attacker("test:brute", {{"attack_type", "dogfight"}, {"view_range", 10}});
  ts.step(0.2);
  EXPECT_EQ(m.text("state"), "attack");
  // Beyond the view range of 10, even after the short way the brute has come towards her.
  alice_at({12, 0.5, 0});
  ts.step(0.1);
  EXPECT_EQ(m.text("state"), "stand");
  // Ending the attack also lets go of the target and stops the mob, which would otherwise slide
  // on.
  EXPECT_FALSE(m.ref("attack"));
  EXPECT_EQ(m.object.velocity().x, 0);

  // Back within range and attacked anew, so that only her death can end it this time.
  alice_at({4, 0.5, 0});
  do_attack(m, alice());
  ts.cmd("hp alice 0");
  ts.step(0.1);
  EXPECT_EQ(m.text("state"), "stand");
}

TEST_F(AttackTest, AnUnknownKindWaitsInTheAttackState) {
  alice_at({4, 0.5, 0});
  Mob m = attacker("test:gazer", {{"attack_type", "stare"}});
  // She stays alive and near, so the end test has no reason to stop the attack either.
  ts.step(2);
  EXPECT_EQ(m.text("state"), "attack");
  EXPECT_EQ(alice()->hp(), 20);
}

TEST_F(AttackTest, MeleeHitsOnceASecondWithSight) {
  alice_at({2, 0.5, 0});
  attacker("test:brute", {{"attack_type", "dogfight"}, {"damage", 2}});
  // The checks fall at 0.85, 1.15 and 3.4 s in all, away from the whole seconds, so a tick of
  // rounding cannot carry a hit past one of them.
  ts.step(0.85);
  EXPECT_EQ(alice()->hp(), 20) << "the attack timer has not passed 1 yet";
  ts.step(0.3);
  EXPECT_EQ(alice()->hp(), 18);
  // At 3.4 s three hits of 2 have landed: 20 - 3 * 2 = 14.
  ts.step(2.25);
  EXPECT_EQ(alice()->hp(), 14) << "one hit a second";

  fill({1, 1, -1}, {1, 3, 1}, "test:stone");
  ts.step(3);
  EXPECT_EQ(alice()->hp(), 14) << "a wall between them: swings without damage";
}

TEST_F(AttackTest, ARiderIsStruckThroughItsVehicle) {
  register_mob("test:horse", {{"hp_min", 30}, {"hp_max", 30}, {"walk_chance", 0}});
  uint64_t horse = add("test:horse", {2, 1.5, 0});
  // She is attached before the attack starts. The hit of 3 then lands on the horse, 30 - 3 = 27,
  // and the mob's stored target changes from her to the horse.
  ts.api().objects().set_attach(*alice(), *ts.api().objects().get(horse));
  Mob m = attacker("test:brute", {{"attack_type", "dogfight"}, {"damage", 3}});
  ts.step(1.2);
  EXPECT_EQ(alice()->hp(), 20);
  EXPECT_EQ(own(horse)["health"], 27);
  EXPECT_EQ(m.ref("attack")->id(), horse);
}

TEST_F(AttackTest, ACustomAttackReplacesTheHit) {
  alice_at({2, 0.5, 0});
  int calls = 0;
  // Registered directly, because attacker() has no way to pass hooks.
  register_mob("test:thief", {{"type", "monster"}, {"attack_type", "dogfight"}, {"damage", 5}, {"walk_chance", 0}},
               MobHooks{.custom_attack = [&calls](Mob&, const Vec3d&) { ++calls; }});
  Mob m = mob(add("test:thief"));
  m.set("state", "stand");
  do_attack(m, alice());
  // Just over two seconds gives two swings, the pace of an ordinary hit. Had the damage of 5 been
  // dealt as well, she would have lost 10.
  ts.step(2.15);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(alice()->hp(), 20);
}

TEST_F(AttackTest, AnExploderBlinksAndBlowsUpAboutOneAndAHalfSecondsAfterLighting) {
  alice_at({2, 0.5, 0});
  // Five stones near the mob serve as witnesses for the last check, which counts them again after
  // the blast.
  fill({-2, 1, 3}, {2, 1, 3}, "test:stone");
  Mob m = attacker("test:creeper", {{"attack_type", "explode"}, {"sounds", {{"explode", "creeper_boom"}}}});
  // Taken now, because the mob will be gone by the time alive() needs it.
  uint64_t id = m.object.id();
  std::vector<std::string> mods;
  double lit_at = -1, gone_at = -1;
  // Ticks of 0.1 s note when the fuse is first seen lit and when the mob is gone. Both times are
  // good to about one tick, hence the tolerance of 0.15 below, and 30 ticks limit the wait to 3 s.
  for (int i = 1; i <= 30 && gone_at < 0; ++i) {
    ts.step(0.1);
    if (!alive(id)) {
      gone_at = i * 0.1;
      break;
    }
    if (lit_at < 0 && m.flag("v_start")) lit_at = i * 0.1;
    mods.push_back(m.object.texture_mod());
    EXPECT_EQ(m.object.velocity().x, 0) << "it stands while the fuse burns";
  }
  ASSERT_GT(lit_at, 0);
  ASSERT_GT(gone_at, 0);
  EXPECT_NEAR(gone_at - lit_at, 1.5, 0.15);
  // Blinking switches the texture modifier on and off, so both values must have been recorded.
  EXPECT_NE(std::find(mods.begin(), mods.end(), "^[brighten"), mods.end());
  EXPECT_NE(std::find(mods.begin(), mods.end(), ""), mods.end());
  // Radius 2 by default, r = 4: floor(16 / sqrt(5)) = 7 at her feet, sqrt(5) away.
  EXPECT_EQ(alice()->hp(), 13);
  EXPECT_EQ(ts.cmd("find -2,1,3 2,1,3 test:stone")["positions"].size(), 5u) << "no node changes";
}

TEST_F(AttackTest, ALitFuseGoesOutWhenTheTargetStepsOutOfReach) {
  alice_at({2, 0.5, 0});
  Mob m = attacker("test:creeper", {{"attack_type", "explode"}});
  // Long enough to light the fuse but well short of the 1.5 s it burns.
  ts.step(0.5);
  ASSERT_TRUE(m.flag("v_start"));
  EXPECT_EQ(m.object.texture_mod(), "^[brighten");
  alice_at({8, 0.5, 0});
  ts.step(0.1);
  EXPECT_FALSE(m.flag("v_start"));
  EXPECT_EQ(m.object.texture_mod(), "");
  EXPECT_FALSE(m.flag("blinkstatus"));
  // Twice the burning time: a fuse that was still counting would have gone off by now.
  ts.step(3);
  EXPECT_TRUE(alive(m.object.id()));
}

TEST_F(AttackTest, ShotsFlyAtTheTargetWithTheOffsetAddedAfterTheLength) {
  alice_at({8, 0.5, 0});
  Mob m = attacker("test:archer", {{"attack_type", "shoot"}, {"arrow", "test:dart"}, {"shoot_interval", 1},
                                   {"shoot_offset", 1}, {"collisionbox", {-0.4, -1, -0.4, 0.4, 1, 0.4}}});
  ObjectPtr dart;
  // The loop ends in the tick where the dart appears, so the velocity read below is the one it was
  // launched with.
  for (int i = 0; i < 40 && !dart; ++i) {
    ts.step(0.1);
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (o->type_name() == "test:dart") dart = o;
  }
  ASSERT_TRUE(dart);
  // From (0, 2, 0) to her feet lowered by 0.5: v = (8, -2, 0); y raised by 1 after the length.
  const double length = std::sqrt(64 + 4);
  EXPECT_NEAR(dart->velocity().x, 8 * 6 / length, 1e-9);
  // The offset turns -2 into -1 while the divisor stays sqrt(68), about 8.25. That makes about
  // 5.82 along x and -0.73 along y, slightly slower in total than the arrow's 6.
  EXPECT_NEAR(dart->velocity().y, -1 * 6 / length, 1e-9);
  // Without the switch the dart would vanish at its first step, and the owner's identity is what
  // lets it pass its shooter.
  EXPECT_EQ(entity_of(dart)->field("switch"), 1);
  EXPECT_EQ(entity_of(dart)->field("owner_id"), m.object.identity());
  EXPECT_EQ(m.object.velocity().x, 0);
}

TEST_F(AttackTest, AShooterWithoutIntervalOrDirectionAddsNoArrow) {
  alice_at({8, 0.5, 0});
  Mob idle = attacker("test:idle", {{"attack_type", "shoot"}, {"arrow", "test:dart"}});
  ts.step(5);
  EXPECT_EQ(darts(), 0u);
  EXPECT_EQ(idle.text("state"), "attack");
  // Gone before the second half, so that the first mob plays no part in it.
  ts.api().objects().remove(&idle.object);

  // Her lowered feet on the raised aim point: a zero direction.
  alice_at({0, 3.5, 0});
  Mob point = attacker("test:point", {{"attack_type", "shoot"}, {"arrow", "test:dart"}, {"shoot_interval", 0.5}});
  point.object.set_acceleration({0, 0, 0});
  // The direction is zero only at this exact height: 3.5 - 0.5 = 3 for her feet and 2.5 + 0.5 = 3
  // for the aim point. The mob is therefore pinned before each pass, and attack_step is called
  // directly instead of stepping the server, which would move both.
  for (int i = 0; i < 40; ++i) {
    point.object.set_pos({0, 2.5, 0});
    point.object.set_velocity({0, 0, 0});
    attack_step(point, 0.1);
    // Advanced by hand, since the server's step is bypassed; otherwise the shoot interval of 0.5
    // would not come round.
    point.set("timer", point.number("timer") + 0.1);
  }
  EXPECT_EQ(darts(), 0u);
  // Dividing a zero direction by its length gives NaN, which would show up as a position that is
  // not finite.
  for (const ObjectPtr& o : ts.api().objects().table().all()) EXPECT_TRUE(ObjectRef::finite(o->pos()));
}

TEST_F(AttackTest, DogshootShootsForHalfItsPhaseBeyondReachThenChases) {
  alice_at({10, 0.5, 0});
  // At a run velocity of 0.01 the hound gains about 0.13 nodes in the 13 s below, so alice stays
  // far outside its reach of 2 and only the phases decide what it does.
  Mob m = attacker("test:hound", {{"attack_type", "dogshoot"}, {"dogshoot_switch", 1}, {"arrow", "test:dart"},
                                  {"shoot_interval", 0.3}, {"run_velocity", 0.01}, {"reach", 2}});
  std::vector<std::pair<double, int>> flips;
  int phase = 1;
  // The flips come at about 2.5, 7.5 and 10 s. The one after that would be due at about 15 s, so
  // 13 s of ticks see exactly three.
  for (int i = 1; i <= 130; ++i) {
    ts.step(0.1);
    int now = int(m.number("dogshoot_switch"));
    if (now != phase) flips.emplace_back(i * 0.1, now);
    phase = now;
    if (i == 20) {
      EXPECT_GT(darts(), 0u) << "it shoots in phase 1";
    }
  }
  ASSERT_EQ(flips.size(), 3u);
  EXPECT_NEAR(flips[0].first, 2.5, 0.15);
  EXPECT_EQ(flips[0].second, 2);
  EXPECT_NEAR(flips[1].first - flips[0].first, 5, 0.15);
  EXPECT_EQ(flips[1].second, 1);
  EXPECT_NEAR(flips[2].first - flips[1].first, 2.5, 0.15);
}

TEST_F(AttackTest, DogshootWithinReachAlwaysFightsInMelee) {
  alice_at({1.5, 0.5, 0});
  Mob m = attacker("test:hound", {{"attack_type", "dogshoot"}, {"dogshoot_switch", 1}, {"arrow", "test:dart"},
                                  {"shoot_interval", 0.3}, {"damage", 1}});
  // Longer than the 2.5 s of a shooting phase, so the missing darts are due to her being within
  // reach and not to the phase.
  ts.step(4);
  EXPECT_EQ(darts(), 0u);
  EXPECT_LT(alice()->hp(), 20);
  EXPECT_EQ(dogswitch(m, 0), 0) << "no time: nothing counted";
}

} // namespace
} // namespace vk::test
