/*
 * Checks how carts move along rails: punches, acceleration by rail type, speed limits, slopes,
 * junctions, carried items and sound. A punch first leaves a velocity and a punched flag in the
 * cart's state; the next step hands that velocity to the entity and clears the flag. Tests
 * therefore punch, step the server, and then read the entity. Rail effects are worked out once per
 * rail node, which is why keys and tracks must be set before the cart gets there.
 */
#include "carts_fixture.h"

#include <cmath>

namespace vk::test {
namespace {

TEST_F(CartWorld, AFullPunchFromBehindGivesTwoAlongTheRailAndAnEarlyOneLess) {
  track(-20, 20);
  join("alice");
  const uint64_t id = cart();
  punch("alice", id);
  // Still just the pending push in the cart's state; the entity takes it over in the step below.
  EXPECT_EQ(state(id).velocity, (Vec3d{2, 0, 0}));
  EXPECT_TRUE(state(id).punched);
  s->step(0.1);
  EXPECT_EQ(entity(id).velocity(), (Vec3d{2, 0, 0}));
  EXPECT_FALSE(state(id).punched);
  EXPECT_EQ(entity(id).acceleration(), (Vec3d{-0.4, 0, 0})) << "friction on a plain rail";

  // The push is 2 times the seconds, with the seconds limited to 0 to 1: 0.25 gives 0.5, 3 gives 2
  // and -1 gives 0. NaN and infinity count as a full punch.
  struct Row {
    double since_last;
    double added;
  };
  // The push grows with the time since the last punch, up to the full interval.
  for (Row r : {Row{0.25, 0.5}, Row{0.5, 1}, Row{3, 2}, Row{-1, 0}, Row{NAN, 2}, Row{INFINITY, 2}}) {
    const uint64_t other = cart({0, 0, 3});
    track(-20, 20, 0, 3);
    // Moves alice two nodes west of the new cart on its own track. She still looks east from
    // join(), so the push goes along +x.
    player("alice").set_pos({-2, 0, 3});
    punch_after("alice", other, r.since_last);
    EXPECT_NEAR(state(other).velocity.x, r.added, 1e-9) << r.since_last;
    // The rows reuse one spot, so the cart has to go before the next is added.
    s->engine().entities.remove(&entity(other));
  }
}

TEST_F(CartWorld, APunchWithoutAPlayerPushesAlongTheLastDirectionOrNotAtAll) {
  track(0, 5);
  const uint64_t id = cart({2, 0, 0});
  // With no puncher there is no look direction, so the stored one decides: west gives -2.
  state(id).old_dir = {-1, 0, 0};
  s->engine().entities.punch(entity(id), nullptr, 1, nullptr);
  EXPECT_EQ(state(id).velocity, (Vec3d{-2, 0, 0}));

  const uint64_t lone = cart({0, 0, 4});
  rail({0, 0, 4});
  s->engine().entities.punch(entity(lone), nullptr, 1, nullptr);
  EXPECT_FALSE(state(lone).punched) << "no rail leads anywhere";
}

TEST_F(CartWorld, PoweredBrakeAndPlainRailsAndTheDriversBrake) {
  struct Row {
    const char* rail;
    bool brake_key;
    double per_second;
  };
  for (Row r : {Row{"carts:powerrail", false, 5}, Row{"carts:brakerail", false, -3}, Row{"carts:rail", false, -0.4},
                Row{"carts:rail", true, -3}}) {
    // A new server for each row drops the earlier rails, cart and player, so alice has to join
    // again after it.
    start();
    track(-20, 20, 0, 0, r.rail);
    join("alice");
    const uint64_t id = cart();
    click("alice", id);
    // Held from the start: the rail logic reads the keys once per rail node.
    s->cmd(std::string("controls alice down=") + (r.brake_key ? "1" : "0"));
    punch("alice", id);
    s->step(0.1);
    ASSERT_EQ(entity(id).velocity().x, 2) << r.rail;
    s->step(0.5);
    // After half a second the speeds are 4.5 on the powered rail, 0.5 on the brake rail and 1.8 on
    // the plain one. The driver's down key on a plain rail brakes like a brake rail, to 0.5.
    EXPECT_NEAR(entity(id).velocity().x, 2 + 0.5 * r.per_second, 1e-6) << r.rail << " " << r.brake_key;
  }
}

TEST_F(CartWorld, NoComponentExceedsSeven) {
  track(-20, 20, 0, 0, "carts:powerrail");
  join("alice");
  const uint64_t id = cart({-18, 0, 0});
  player("alice").set_pos({-20, 0, 0});
  punch("alice", id);
  // Between two rail nodes the speed may pass 7 by what one node adds; the
  // next node sets it back to 7, where it stays.
  bool capped = false;
  // Three seconds fit on the track: about one to go from 2 to 7, covering 4.5 nodes, then two at
  // 7, for roughly 18.5 nodes from x -18.
  for (int i = 0; i < 30; ++i) {
    s->step(0.1);
    const double v = entity(id).velocity().x;
    EXPECT_LE(v, 7 + 5 * 0.2);
    if (capped) {
      EXPECT_EQ(v, 7);
    }
    // Set after the check, so the first step that reads exactly 7 arms it and the following ones
    // must hold that speed.
    capped |= v == 7;
  }
  EXPECT_TRUE(capped);
  EXPECT_EQ(entity(id).acceleration().x, 0);
}

TEST_F(CartWorld, TheDriversPunchCountsOnlyUpToFive) {
  track(-20, 20, 0, 0, "carts:powerrail");
  join("alice", {-18, 0, 0});
  const uint64_t id = cart({-18, 0, 0});
  click("alice", id);
  // The speed is set by hand so that the two punches fall on either side of the limit: 6 is
  // refused, 4.5 is accepted.
  entity(id).set_velocity({6, 0, 0});
  punch("alice", id);
  EXPECT_FALSE(state(id).punched);
  entity(id).set_velocity({4.5, 0, 0});
  punch("alice", id);
  EXPECT_TRUE(state(id).punched);
}

TEST_F(CartWorld, ACartOutOfRailStopsOnTheLastRailItHandled) {
  track(0, 3);
  join("alice");
  const uint64_t id = cart();
  punch("alice", id);
  // Friction alone would let the cart roll 5 nodes, so stopping at x 3 is due to the end of the
  // track.
  s->step(4);
  EXPECT_EQ(entity(id).velocity(), (Vec3d{}));
  EXPECT_EQ(entity(id).pos(), (Vec3d{3, 0, 0}));
  EXPECT_EQ(state(id).old_pos, (Pos{3, 0, 0}));
}

TEST_F(CartWorld, FrictionBringsACartToRestWhereItsTravelWouldReverse) {
  track(-20, 20);
  join("alice");
  const uint64_t id = cart();
  punch("alice", id);
  // From 2 at 0.4 per second the cart stops after 5 seconds. The remaining two show that friction
  // does not then push it backwards.
  s->step(7);
  EXPECT_EQ(entity(id).velocity(), (Vec3d{}));
  EXPECT_NEAR(entity(id).pos().x, 5, 0.3) << "2 squared over twice 0.4";
  EXPECT_EQ(entity(id).acceleration(), (Vec3d{}));
}

TEST_F(CartWorld, ACartRunsDownASlopeGainingSpeedAndShowsTheDownhillFrame) {
  // Level at height 2 for x 0..1, down one node at x 2 and 3, then level at height 0.
  track(0, 1, 2);
  // Joins the upper track, ending at x 1 and height 2, to the lower one starting at x 3 and height
  // 0.
  rail({2, 1, 0});
  track(3, 12, 0);
  join("alice", {0, 2, 0});
  const uint64_t id = cart({0, 2, 0});
  punch("alice", id);
  bool downhill_frame = false;
  double fastest = 0;
  for (int i = 0; i < 40; ++i) {
    s->step(0.05, 0.05);
    // Looks at the frame just while the cart heads down, and remembers a hit, since the cart is
    // level again by the end.
    if (state(id).old_dir.y == -1) downhill_frame |= entity(id).animation().frame_start == 1;
    fastest = std::max(fastest, std::abs(entity(id).velocity().x));
  }
  EXPECT_TRUE(downhill_frame);
  EXPECT_GT(fastest, 2.0) << "downhill adds 4 per second";
  EXPECT_EQ(entity(id).pos().y, 0);
  EXPECT_EQ(entity(id).velocity().y, 0);
  EXPECT_EQ(entity(id).animation().frame_start, 0);
}

TEST_F(CartWorld, AtAJunctionTheDriversLeftKeyTurnsTheCart) {
  for (bool left : {false, true}) {
    start();
    track(0, 6);
    // The branch runs toward +z, which is left for a driver looking along +x.
    for (int z = 1; z <= 6; ++z) rail({3, 0, z});
    join("alice");
    const uint64_t id = cart();
    click("alice", id);
    s->cmd(std::string("controls alice left=") + (left ? "1" : "0"));
    punch("alice", id);
    // Enough time to come to rest after about 5 nodes: x 5 when going straight, or three nodes to
    // the junction and about two up the branch.
    s->step(6);
    const Vec3d at = entity(id).pos();
    if (left) {
      EXPECT_EQ(at.x, 3) << "turned north at the junction";
      EXPECT_GT(at.z, 1);
    } else {
      EXPECT_GT(at.x, 3);
      EXPECT_EQ(at.z, 0);
    }
    EXPECT_EQ(player("alice").attachment().parent, id);
  }
}

TEST_F(CartWorld, AStepOnTheNodeLastHandledChangesNothing) {
  track(-20, 20);
  join("alice");
  const uint64_t id = cart();
  punch("alice", id);
  s->step(0.1);
  const Json before = own(id);
  s->step(0.1); // still on the rail at x 0
  EXPECT_EQ(own(id), before);
  // Confirms the premise: had the cart passed x 0.5, it would be on the next node and its data
  // could change.
  EXPECT_LT(entity(id).pos().x, 0.5);
}

TEST_F(CartWorld, ThePunchedCartTakesRestingItemsAlongAndPickUpLetsOnlyItsOwnGo) {
  track(-20, 20, 0, 0);
  track(-20, 20, 0, 4);
  join("alice");
  const uint64_t a = cart({0, 0, 0}), b = cart({0, 0, 4});
  const uint64_t item_a = s->cmd("additem 0.3,0,0 default:dirt")["id"];
  const uint64_t gone_a = s->cmd("additem -0.3,0,0 default:cobble")["id"];
  const uint64_t item_b = s->cmd("additem 0.3,0,4 default:dirt")["id"];
  ObjectManager& om = s->engine().entities;
  // Stops the items at once so that they come to rest during the next second, which the loop below
  // confirms.
  for (uint64_t i : {item_a, gone_a, item_b}) om.get(i)->set_velocity({});
  s->step(1);
  const Json objects = s->cmd("objects")["objects"];
  for (const Json& o : objects)
    if (o.contains("item")) {
      ASSERT_EQ(o["physics"], false) << "resting";
    }
  // Punched without a player, so both carts follow their stored direction and alice need not stand
  // behind them.
  om.punch(entity(a), nullptr, 1, nullptr);
  om.punch(entity(b), nullptr, 1, nullptr);
  s->step(0.1);
  EXPECT_EQ(om.get(item_a)->attachment().parent, a);
  EXPECT_EQ(om.get(gone_a)->attachment().parent, a);
  EXPECT_EQ(om.get(item_b)->attachment().parent, b);
  s->step(2);
  EXPECT_NEAR(om.get(item_a)->pos().x, entity(a).pos().x, 1e-9) << "riding along";
  // An item that rode along is gone before the pick-up, so the cart has to cope with a passenger
  // that no longer exists.
  om.remove(om.get(gone_a));

  s->cmd("controls alice sneak=1");
  // The cart has rolled on, so alice is moved to two nodes behind it again.
  player("alice").set_pos(entity(a).pos() - Vec3d{2, 0, 0});
  punch("alice", a);
  EXPECT_EQ(om.get(item_a)->attachment().parent, 0u);
  EXPECT_EQ(om.get(item_b)->attachment().parent, b) << "the other cart keeps its own";
}

TEST_F(CartWorld, TheMovingSoundLoopsAtGainBySpeedAndStopsWithTheCart) {
  track(-20, 20);
  join("alice");
  const uint64_t id = cart();
  punch("alice", id);
  s->events.clear();
  s->step(1.5);
  int64_t handle = 0;
  for (const Json& e : s->events)
    if (e["event"] == "sound" && e["name"] == "carts_cart_moving") {
      EXPECT_EQ(e["loop"], true);
      // Sound events are compared with the speed at the end. A start at 2 gives 0.143 and about
      // 1.4 after 1.5 seconds gives 0.1, which the tolerance of 0.05 covers.
      EXPECT_NEAR(e["gain"].get<double>(), entity(id).velocity().length() / 7 / 2, 0.05);
      handle = e["handle"];
    }
  ASSERT_NE(handle, 0);
  EXPECT_TRUE(s->engine().effects.sound_playing(handle));
  // Picking the cart up must end the looping sound along with the entity.
  s->cmd("controls alice sneak=1");
  player("alice").set_pos(entity(id).pos() - Vec3d{2, 0, 0});
  punch("alice", id);
  EXPECT_FALSE(s->engine().effects.sound_playing(handle));
}

} // namespace
} // namespace vk::test
