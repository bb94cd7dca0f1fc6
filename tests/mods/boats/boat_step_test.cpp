/*
 * Drives a boat entity on a running test server and compares its speed, yaw, velocity and
 * acceleration with worked-out figures. Tests with a rider send the held keys, step the server,
 * then read the speed the boat keeps in its own field v; the others set a velocity or saved state
 * directly. Motion carries over between steps, so the order of calls within a test matters.
 */
#include "boats_fixture.h"

#include <cmath>

namespace vk::test {
namespace {

struct DrivenBoat : BoatWorld {
  uint64_t id = 0;
  void SetUp() override {
    BoatWorld::SetUp();
    join("alice");
    id = boat();
    click("alice", id);
  }
  // A key missing from held is released by its 0; a later up=1 in the same line has to win over
  // up=0.
  void keys(const std::string& held) { s->cmd("controls alice up=0 down=0 left=0 right=0 " + held); }
};

TEST_F(DrivenBoat, ForwardGainsOnePointTwoPerSecondUpToFiveAndDragBringsItToRest) {
  struct Row {
    const char* held;
    double seconds;
    double v;
  };
  // Fixed steps of 0.1 s: thrust 1.8 less drag 0.6, the cap, then drag alone.
  for (Row r : {Row{"up=1", 1, 1.2}, Row{"up=1", 2, 3.6}, Row{"up=1", 2, 5}, Row{"up=1", 3, 5}, Row{"", 1, 4.4},
                Row{"", 7.4, 0}, Row{"", 1, 0}}) {
    // Each row goes on from the speed the last one left: 0 + 1.2, then + 2.4 is 3.6, then + 2.4
    // would be 6 and is capped at 5. From 4.4, drag needs 4.4 / 0.6 = 7.33 s, so 7.4 s reaches 0,
    // and the last row shows it stays there.
    keys(r.held);
    s->step(r.seconds);
    EXPECT_NEAR(speed(id), r.v, 1e-6) << r.held << " for " << r.seconds;
  }
  EXPECT_EQ(entity(id).velocity(), (Vec3d{}));
  EXPECT_GT(entity(id).pos().z, 20) << "yaw 0 goes toward +z";
  EXPECT_NEAR(entity(id).pos().x, 0, 1e-9);
  EXPECT_DOUBLE_EQ(entity(id).pos().y, 0.5) << "floating at the surface";
}

TEST_F(DrivenBoat, BackwardReversesAndLeftTurnsTheOtherWayWhileReversing) {
  keys("left=1 up=1");
  s->step(1);
  EXPECT_NEAR(entity(id).yaw(), 0.9, 1e-9);
  keys("down=1");
  // Starting at 1.2, half a second brings the boat to 0 and the other 2.5 s give 2.5 * 1.2 = 3.0
  // backward.
  s->step(3);
  ASSERT_LT(speed(id), -0.001);
  // 2.4 per second down to 0, where the boat stops once, then 1.2 per
  // second backward (drag pulls toward 0 on both sides).
  EXPECT_NEAR(speed(id), -3.0, 1e-6);
  keys("down=1 left=1");
  const double yaw = entity(id).yaw();
  s->step(1);
  EXPECT_NEAR(entity(id).yaw(), yaw - 0.9, 1e-9);
  const Vec3d v = entity(id).velocity();
  EXPECT_NEAR(std::hypot(v.x, v.z), -speed(id), 1e-9);
}

TEST_F(DrivenBoat, BothKeysCruiseOnAndBackwardAloneEndsIt) {
  keys("up=1 down=1");
  s->events.clear();
  s->step(0.3);
  EXPECT_EQ(chat_to("alice"), std::vector<std::string>{"[boats] Cruise on"});
  EXPECT_EQ(own(id)["auto"], true);
  keys("");
  s->step(1);
  EXPECT_NEAR(speed(id), 1.2, 1e-6) << "cruising speeds up without keys";
  keys("down=1");
  s->events.clear();
  s->step(0.1);
  EXPECT_EQ(chat_to("alice"), std::vector<std::string>{"[boats] Cruise off"});
  EXPECT_EQ(own(id)["auto"], false);
}

TEST_F(BoatWorld, ARestingBoatIgnoresAPushAndALandedBoatStopsAtOnce) {
  const uint64_t id = boat();
  entity(id).set_velocity({3, 0, 0});
  s->step(0.1);
  EXPECT_EQ(speed(id), 0);
  EXPECT_EQ(entity(id).velocity().x, 0) << "v 0 gives no horizontal velocity";

  s->engine().world.set_node({4, 0, 4}, Node{"default:stone", 0, 0});
  const uint64_t landed = s->cmd("addentity 4,0.5,4 boats:boat 2")["id"];
  // With v 2 and a matching velocity this boat is really moving, so the zeros below come from the
  // stone under it.
  entity(landed).set_velocity({0, 0, 2});
  s->step(0.1);
  EXPECT_EQ(speed(landed), 0);
  EXPECT_EQ(entity(landed).acceleration(), (Vec3d{0, 1, 0}));
  EXPECT_EQ(entity(landed).velocity().z, 0);
}

TEST_F(BoatWorld, UnderWaterItRisesAndInTheAirItFalls) {
  World& w = s->engine().world;
  // Water above the pool's surface puts the boat at y = 2 below the top of the water.
  for (int y = 1; y <= 3; ++y) w.set_node({-4, y, 8}, Node{"default:water_source", 0, 0});
  const uint64_t sunk = s->cmd("addentity -4,2,8 boats:boat")["id"];
  entity(sunk).set_velocity({0, -1, 0});
  s->step(0.1);
  EXPECT_EQ(entity(sunk).acceleration(), (Vec3d{0, 20, 0})) << "sinking";
  entity(sunk).set_velocity({0, 6, 0});
  s->step(0.1);
  EXPECT_EQ(entity(sunk).velocity().y, 5) << "rising is capped at 5";
  EXPECT_EQ(entity(sunk).acceleration(), (Vec3d{}));

  const uint64_t flying = s->cmd("addentity 4,6,8 boats:boat")["id"];
  entity(flying).set_velocity({0, -0.5, 0});
  s->step(0.1);
  EXPECT_EQ(entity(flying).acceleration(), (Vec3d{0, -9.8, 0}));
}

TEST_F(BoatWorld, TheSavedSpeedIsAFiniteDecimalNumberOrNothing) {
  struct Row {
    const char* state;
    double v;
  };
  for (Row r : {Row{"-2.5", -2.5}, Row{"4.2", 4.2}, Row{"", 0}, Row{"nan", 0}, Row{"inf", 0}, Row{"1e999", 0},
                Row{"3x", 0}, Row{"fast", 0}})
    EXPECT_EQ(speed(boat(r.state)), r.v) << '"' << r.state << '"';
  const EntityDef* type = s->engine().entities.find_type("boats:boat");
  // Numbers are written with 14 significant digits, which cuts 1/3 short but keeps -1.35 free of
  // binary rounding noise.
  for (auto [v, text] : {std::pair{0.0, "0"}, {-1.35, "-1.35"}, {4.2, "4.2"}, {1.0 / 3, "0.33333333333333"}}) {
    Entity& e = entity(boat());
    e.set_field("v", v);
    EXPECT_EQ(type->get_staticdata(e), text);
  }
}

} // namespace
} // namespace vk::test
