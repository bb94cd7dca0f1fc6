/*
 * Checks sleeping: when a bed accepts a player, how it holds them, how the night is skipped and
 * where they respawn. A right-click on the foot puts the player into beds().player, and a second
 * one takes them out. The clock has to be set to night before that click. The skip follows about
 * two seconds later, so the tests step the server past that delay, and the bed form is read back
 * with a command or counted in the recorded events.
 */
#include <cmath>

#include "beds_fixture.h"

namespace vk::test {
namespace {

TEST_F(BedWorld, ByDayTheBedRefusesAndBetweenTheBoundsItTakesThePlayer) {
  join_with_bed("alice");
  place_bed("alice");
  for (double tod : {0.21, 0.5, 0.804}) {
    s->cmd("time " + std::to_string(tod));
    s->events.clear();
    rightclick("alice");
    EXPECT_FALSE(beds().player.count("alice")) << tod;
    ASSERT_FALSE(s->events.empty());
    EXPECT_NE(s->events.back().dump().find("You can only sleep at night."), std::string::npos) << tod;
  }
  for (double tod : {0.2, 0.805}) {
    s->cmd("time " + std::to_string(tod));
    rightclick("alice");
    EXPECT_TRUE(beds().player.count("alice")) << tod;
    rightclick("alice"); // a second click stands the player up
    EXPECT_FALSE(beds().player.count("alice")) << tod;
  }
}

TEST_F(BedWorld, LyingDownHoldsThePlayerAtTheBed) {
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  Json p = s->cmd("player alice");
  EXPECT_EQ(p["physics"]["speed"], 0);
  EXPECT_EQ(p["physics"]["jump"], 0);
  EXPECT_EQ(p["physics"]["gravity"], 0);
  EXPECT_EQ(p["eye_offset"]["first"], Json::array({0, -13, 0}));
  EXPECT_EQ(p["hud_flags"]["wielditem"], false);
  EXPECT_EQ(p["animation"]["frames"], Json::array({162, 166}));
  EXPECT_EQ(p["animation"]["speed"], 0);
  // The bed faces +z and yaw 0 looks along +z, so pi has the sleeper looking back from the head
  // towards the foot.
  EXPECT_NEAR(p["yaw"].get<double>(), M_PI, 1e-9);
  // Halfway between the foot at z 2 and the head at z 3.
  EXPECT_EQ(s->cmd("pos alice")["pos"], Json::array({0, 0, 2.5}));
  s->cmd("controls alice up=1");
  // Half a second is enough to show a walking animation but stays below the delay of the night
  // skip.
  s->step(0.5);
  EXPECT_EQ(s->cmd("player alice")["animation"]["frames"], Json::array({162, 166})) << "attached: no walking";
  rightclick("alice");
  p = s->cmd("player alice");
  EXPECT_EQ(p["physics"]["speed"], 1);
  EXPECT_EQ(p["eye_offset"]["first"], Json::array({0, 0, 0}));
  EXPECT_EQ(p["hud_flags"]["wielditem"], true);
  // Back where join_with_bed put her, not beside the bed.
  EXPECT_EQ(s->cmd("pos alice")["pos"], Json::array({0, 0, 0}));
  // The yaw on getting up is only checked against a range, not one value.
  double yaw = p["yaw"];
  EXPECT_TRUE(yaw >= 0.01 && yaw <= 1.8) << yaw;
}

TEST_F(BedWorld, InASinglePlayerGameTheNightIsSkippedWithoutAForm) {
  start({{"singleplayer", "true"}});
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("time 0.9");
  s->events.clear();
  rightclick("alice");
  // The two steps bracket the delay: at 1.9 seconds she still lies there, at 2.1 the morning has
  // come and she is up.
  s->step(1.9);
  EXPECT_TRUE(beds().player.count("alice"));
  s->step(0.2);
  EXPECT_NEAR(time_of_day(), 0.23, 0.001);
  EXPECT_FALSE(beds().player.count("alice"));
  EXPECT_EQ(forms_shown("beds_form"), 0);
}

TEST_F(BedWorld, WithSeveralPlayersTheFormCountsAndOffersTheForcedSkip) {
  join_with_bed("alice");
  join_with_bed("bob");
  join_with_bed("carol");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  std::string form = s->cmd("form alice")["formspec"];
  EXPECT_EQ(s->cmd("form alice")["formname"], "beds_form");
  EXPECT_NE(form.find("size[8,11;true]no_prepend[]bgcolor[#080808BB;true]"), std::string::npos);
  EXPECT_NE(form.find("1 of 3 players are in bed"), std::string::npos) << form;
  EXPECT_NE(form.find("leave;Leave Bed"), std::string::npos);
  EXPECT_EQ(form.find("force"), std::string::npos);
  // Bob clicks the bed alice is lying in; he is accepted and counted as well. One of three was too
  // few for the force button, two of three are enough.
  rightclick("bob");
  form = s->cmd("form bob")["formspec"];
  EXPECT_NE(form.find("2 of 3 players are in bed"), std::string::npos);
  EXPECT_NE(form.find("force;Force night skip"), std::string::npos);
  // The presser stands up, but the count was taken before: the night is skipped.
  ASSERT_EQ(s->cmd("fields bob beds_form force=1 quit=true")["ok"], true);
  EXPECT_NEAR(time_of_day(), 0.23, 0.001);
  EXPECT_TRUE(beds().player.empty());
}

TEST_F(BedWorld, ForgedOrLateFieldsChangeNeitherTheTimeNorAnyonesPhysics) {
  join_with_bed("alice");
  join_with_bed("bob");
  join_with_bed("carol");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  rightclick("bob");
  rightclick("bob"); // stands up; his bed form stays open
  EXPECT_EQ(s->cmd("fields carol beds_form force=1")["ok"], false) << "never shown to carol";
  // The server still has this form open for bob, but he is no longer in bed and only one of three
  // is, so the button must do nothing.
  s->cmd("fields bob beds_form force=1");
  EXPECT_NEAR(time_of_day(), 0.9, 0.001);
  EXPECT_EQ(physics("alice")["speed"], 0);
  EXPECT_TRUE(beds().player.count("alice"));
}

TEST_F(BedWorld, WithTheNightSkipOffSleepersGetTheCountAndStay) {
  start({{"enable_bed_night_skip", "false"}});
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  // Cleared after the click, so the one form counted below was shown during the step that follows.
  s->events.clear();
  s->step(2.1);
  EXPECT_TRUE(beds().player.count("alice"));
  // With the only player in bed a skip would have set 0.23; here the clock just runs on.
  EXPECT_GT(time_of_day(), 0.9);
  ASSERT_EQ(forms_shown("beds_form"), 1);
  EXPECT_NE(s->cmd("form alice")["formspec"].get<std::string>().find("1 of 1 players are in bed"), std::string::npos);
}

TEST_F(BedWorld, AnAwakePlayerLeavingWhileTheOthersSleepEndsTheNight) {
  join_with_bed("alice");
  join_with_bed("bob");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  // One of two in bed does not end the night. Once bob is gone alice is one of one, and his
  // leaving has to trigger the check, as nobody clicks again.
  s->cmd("leave bob");
  s->step(2.1);
  EXPECT_NEAR(time_of_day(), 0.23, 0.001);
  EXPECT_NE(s->cmd("form alice")["formspec"].get<std::string>().find(" Good morning."), std::string::npos);
}

TEST_F(BedWorld, APlayerWhoDiesInBedRespawnsAtTheBedAbleToMove) {
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  s->cmd("die alice");
  EXPECT_FALSE(beds().player.count("alice"));
  EXPECT_EQ(s->cmd("pos alice")["pos"], Json::array({0, 0, 2.5})) << "not moved at death";
  // Moved away first, so that standing at the bed afterwards can only come from the respawn.
  s->cmd("pos alice 5,0,5");
  s->cmd("respawn alice");
  EXPECT_EQ(s->cmd("pos alice")["pos"], Json::array({0, 0, 2.5}));
  Json p = s->cmd("player alice");
  EXPECT_EQ(p["physics"]["speed"], 1);
  EXPECT_EQ(p["physics"]["gravity"], 1);
  EXPECT_EQ(p["eye_offset"]["first"], Json::array({0, 0, 0}));
  s->cmd("controls alice up=1");
  s->step(0.1);
  // Other frames than the 162 to 166 of lying down: she walks again and is no longer held by the
  // bed.
  EXPECT_EQ(s->cmd("player alice")["animation"]["frames"], Json::array({168, 187}));
}

TEST_F(BedWorld, ABedInSomebodyElsesAreaDoesNotMoveTheRespawn) {
  join_with_bed("alice");
  place_bed("alice");
  // Protected only after placing, since a protected head cell would have refused the bed. Sleeping
  // still works; just the respawn entry is not made.
  s->cmd("protect 0,0,2 0,0,3 bob");
  s->cmd("time 0.9");
  rightclick("alice");
  EXPECT_TRUE(beds().player.count("alice"));
  EXPECT_FALSE(beds().spawn.count("alice"));
}

} // namespace
} // namespace vk::test
