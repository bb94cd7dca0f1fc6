// The small routines: turning, moving, animations, sight, sounds.
#include <cmath>

#include "engine/players/effects.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Exercises the free helper functions on single mobs, mostly by setting a field or velocity,
// calling one helper and reading the object back. The shared deer type has frames for standing and
// walking only. Walking brings its own speed and loop flag, while standing has no speed and must
// fall back to speed_normal.
class MobHelpersTest : public MobTest {
protected:
  MobHelpersTest() {
    register_mob("test:deer", {{"animation", {{"stand_start", 0}, {"stand_end", 20}, {"walk_start", 30},
                                              {"walk_end", 40}, {"walk_speed", 25}, {"walk_loop", false},
                                              {"speed_normal", 12}}},
                               {"sounds", {{"random", "deer_idle"}}}});
  }
};

TEST_F(MobHelpersTest, ATurnTakesTheShortWayAndEndsOnTarget) {
  Mob m = mob(add("test:deer"));
  // A delay of 0 turns at once. The next call, with a delay of 2, answers the target yaw but
  // leaves the turning to two turn_step() calls.
  set_yaw(m, 0.1, 0);
  EXPECT_DOUBLE_EQ(set_yaw(m, 6.2, 2), 6.2);
  EXPECT_DOUBLE_EQ(m.object.yaw(), 0.1) << "not turned yet";
  turn_step(m);
  // The plain difference is 6.1, more than pi, so the short way is 2 * pi - 6.1, about 0.183,
  // backwards. The first of two steps covers half of it and leaves the yaw near 0.008. The last
  // step must land on 6.2 itself, not on the equal angle below 0.
  double d = std::abs(0.1 - 6.2);
  EXPECT_NEAR(m.object.yaw(), 0.1 - (2 * std::numbers::pi - d) / 2, 1e-9) << "backwards through 0";
  turn_step(m);
  EXPECT_DOUBLE_EQ(m.object.yaw(), 6.2);
  EXPECT_EQ(m.number("delay"), 0);
  // A yaw that is not a number or is absent counts as 0.
  EXPECT_DOUBLE_EQ(set_yaw(m, std::nan(""), 0), 0);
  EXPECT_DOUBLE_EQ(set_yaw(m, std::nullopt, 0), 0);
}

TEST_F(MobHelpersTest, AMobOrderedToStandStopsFallingToo) {
  Mob m = mob(add("test:deer"));
  m.object.set_velocity({1, -5, 1});
  m.set("order", "stand");
  // The order overrides the requested speed of 3 and zeroes all three axes. Without the order,
  // set_velocity() replaces only the horizontal part and the fall of -5 goes on.
  set_velocity(m, 3);
  EXPECT_EQ(m.object.velocity(), (Vec3d{0, 0, 0}));
  m.set("order", "");
  m.object.set_velocity({0, -5, 0});
  // At a yaw of pi / 2 the mob faces -x, so a speed of 2 becomes x = -2. get_velocity() measures
  // the horizontal part alone: with the fall included it would be about 5.4.
  set_yaw(m, std::numbers::pi / 2, 0);
  set_velocity(m, 2);
  EXPECT_NEAR(m.object.velocity().x, -2, 1e-9);
  EXPECT_NEAR(m.object.velocity().z, 0, 1e-9);
  EXPECT_EQ(m.object.velocity().y, -5);
  EXPECT_NEAR(get_velocity(m), 2, 1e-9);
}

TEST_F(MobHelpersTest, EachMobPlaysItsOwnAnimation) {
  // Two mobs of one type, so that an animation kept with the type instead of the mob would show up
  // on b.
  uint64_t a = add("test:deer"), b = add("test:deer", {3.5, 1, 0.5});
  EXPECT_EQ(entity(a)["animation"], "stand");
  Mob ma = mob(a);
  set_animation(ma, "walk");
  set_animation(ma, "fly"); // no frames: nothing changes
  EXPECT_EQ(entity(a)["animation"], "walk");
  EXPECT_EQ(entity(b)["animation"], "stand");
  const ObjectAnimation& anim = ma.object.animation();
  EXPECT_EQ(anim.frame_start, 30);
  EXPECT_EQ(anim.speed, 25);
  EXPECT_FALSE(anim.loop);
  EXPECT_EQ(mob(b).object.animation().speed, 12) << "speed_normal without a speed of its own";
}

TEST_F(MobHelpersTest, SightPassesPlantsAndWaterButNotWalls) {
  Mob m = mob(add("test:deer"));
  // The line runs along x at a height of 5. Obstacles are added one after another and stay, so
  // each result covers all the earlier ones too, and only the stone at x = 6 turns it to false.
  const Vec3d from{0, 5, 0}, to{8, 5, 0};
  EXPECT_TRUE(line_of_sight(m, from, to));
  fill({2, 5, 0}, {3, 5, 0}, "test:grass");
  EXPECT_TRUE(line_of_sight(m, from, to));
  fill({5, 5, 0}, {5, 5, 0}, "test:water");
  EXPECT_TRUE(line_of_sight(m, from, to, 0)) << "a step length of 0 counts as 1";
  fill({6, 5, 0}, {6, 5, 0}, "test:stone");
  EXPECT_FALSE(line_of_sight(m, from, to));
}

TEST_F(MobHelpersTest, OpinionSoundsPauseAfterAnySound) {
  ts.cmd("join alice");
  Mob m = mob(add("test:deer"));
  auto sounds = [this] {
    size_t n = 0;
    for (const Json& e : ts.events)
      if (e.dump().find("deer_") != std::string::npos) ++n;
    return n;
  };
  ts.events.clear();
  // Any sound starts the pause, but only a call with the last argument true is held back by it.
  // Zeroing opinion_sound_cooloff ends the pause early.
  mob_sound(m, "deer_hurt");
  EXPECT_EQ(sounds(), 1u);
  mob_sound(m, "deer_idle", true);
  EXPECT_EQ(sounds(), 1u) << "skipped during the pause";
  m.set("opinion_sound_cooloff", 0);
  mob_sound(m, "deer_idle", true);
  mob_sound(m, "");
  EXPECT_EQ(sounds(), 2u);
}

TEST_F(MobHelpersTest, NodesLimitsAndGuards) {
  EXPECT_EQ(node_ok(mobs(), Pos{0, 5, 0}).name, "air");
  // This height lies far outside the area the fixture loads, so the fallback name is the answer.
  EXPECT_EQ(node_ok(mobs(), Pos{0, 5000, 0}, "test:stone").name, "test:stone") << "unloaded";
  EXPECT_TRUE(within_limits({30912, 0, 0}, 0));
  EXPECT_FALSE(within_limits({-30913, 0, 0}, 0));
  EXPECT_FALSE(within_limits({30927.5, 0, 0}, 1));
  EXPECT_EQ(safe_atan(std::nullopt), 0);
  EXPECT_EQ(safe_atan(std::nan("")), 0);
  EXPECT_DOUBLE_EQ(safe_atan(1), std::atan(1));
}

TEST_F(MobHelpersTest, ElementAndCliff) {
  register_mob("test:fish", {{"fly", true}, {"fly_in", {"test:water"}}, {"fear_height", 2}});
  Mob fish = mob(add("test:fish", {0.5, 5, 0.5}));
  // The field is written by hand because flight_check() judges by it. A node listed in fly_in
  // passes, unlisted air does not, solid stone passes, and a name that is not registered fails.
  fish.set("standing_in", "test:water");
  EXPECT_TRUE(flight_check(fish));
  fish.set("standing_in", "air");
  EXPECT_FALSE(flight_check(fish));
  fish.set("standing_in", "test:stone");
  EXPECT_TRUE(flight_check(fish));
  fish.set("standing_in", "no:such");
  EXPECT_FALSE(flight_check(fish));
  set_yaw(fish, 0, 0);
  // Nothing lies under the fish at y = 5. The stone up to y = 3 then comes within its fear_height
  // of 2. The deer has nothing below it either, but its type sets no fear_height, so it is not at
  // a cliff.
  EXPECT_TRUE(is_at_cliff(fish));
  fill({-2, 2, -2}, {2, 3, 2}, "test:stone");
  EXPECT_FALSE(is_at_cliff(fish));
  EXPECT_FALSE(is_at_cliff(mob(add("test:deer"))));
}

} // namespace
} // namespace vk::test
