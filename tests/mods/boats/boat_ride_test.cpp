/*
 * Checks riding: a click on a free boat seats the player, a second click by the driver steps out,
 * and a punch picks the boat up. Who sits where is kept in three places that have to agree: the
 * driver entry of the boat, the attachment of the player and the attached flag of the player API.
 * The tests check them together after a change. The sitting pose and the step out of the boat come
 * with a short delay, so these need a server step.
 */
#include "boats_fixture.h"

namespace vk::test {
namespace {

TEST_F(BoatWorld, BoardingSeatsThePlayerAndLeavingStepsOut) {
  join("alice");
  const uint64_t id = boat();
  // Any yaw other than the player's own would do; it shows that boarding turns the player to the
  // boat's heading.
  entity(id).set_yaw(1.25);
  const Vec3d before = player("alice").pos();
  click("alice", id);
  EXPECT_EQ(own(id)["driver"], "alice");
  EXPECT_EQ(player("alice").attachment().parent, id);
  EXPECT_EQ(player("alice").attachment().offset, (Vec3d{0.5, 1, -3}));
  EXPECT_TRUE(attached("alice"));
  EXPECT_DOUBLE_EQ(player("alice").yaw(), 1.25);
  // Still standing right after the click; the pose changes within the next 0.3 seconds.
  EXPECT_EQ(find_player_api(s->api())->get_animation(player("alice")).animation, "stand");
  s->step(0.3);
  EXPECT_EQ(find_player_api(s->api())->get_animation(player("alice")).animation, "sit");

  // Read while attached, because the step out is measured from the seat and not from where she
  // boarded.
  const Vec3d seat = player("alice").pos();
  click("alice", id);
  EXPECT_FALSE(own(id).contains("driver"));
  EXPECT_EQ(player("alice").attachment().parent, 0u);
  EXPECT_FALSE(attached("alice"));
  EXPECT_EQ(find_player_api(s->api())->get_animation(player("alice")).animation, "stand");
  s->step(0.2);
  // She ends 0.2 above the seat.
  EXPECT_EQ(player("alice").pos(), (seat + Vec3d{0, 0.2, 0})) << "moved from " << before.y;
}

TEST_F(BoatWorld, AnotherPlayerNeitherBoardsNorPicksUpADrivenBoat) {
  join("alice");
  join("bob");
  const uint64_t id = boat();
  click("alice", id);
  click("bob", id);
  s->cmd("punchobj bob " + std::to_string(id));
  EXPECT_EQ(own(id)["driver"], "alice");
  EXPECT_EQ(player("bob").attachment().parent, 0u);
  // Just the boat he joined with, so the punch gave him none.
  EXPECT_EQ(main_count("bob", "boats:boat"), 1);
  EXPECT_FALSE(entity(id).removed());
}

TEST_F(BoatWorld, ADeadOrUnprivilegedPlayerNeitherBoardsNorPicksUpABoat) {
  join("alice");
  const uint64_t id = boat();
  const std::string sid = std::to_string(id);
  for (const char* setup : {"privs alice -interact", "die alice"}) {
    // Given back so that being dead is the only reason left for the second refusal.
    if (std::string(setup) == "die alice") s->cmd("privs alice +interact");
    ASSERT_EQ(s->cmd(setup)["ok"], true) << setup;
    EXPECT_EQ(s->cmd("rightclickobj alice " + sid)["ok"], false) << setup;
    EXPECT_EQ(s->cmd("punchobj alice " + sid)["ok"], false) << setup;
    EXPECT_FALSE(own(id).contains("driver")) << setup;
    EXPECT_EQ(player("alice").attachment().parent, 0u) << setup;
    EXPECT_FALSE(entity(id).removed()) << setup;
  }
}

TEST_F(BoatWorld, BoardingAnotherBoatGivesUpTheFirstSeat) {
  join("alice");
  const uint64_t first = boat();
  const uint64_t second = s->cmd("addentity 2,0.5,0 boats:boat")["id"];
  click("alice", first);
  click("alice", second);
  EXPECT_FALSE(own(first).contains("driver"));
  EXPECT_EQ(own(second)["driver"], "alice");
  EXPECT_EQ(player("alice").attachment().parent, second);
  // Giving up the first seat makes her stand, so the pose is checked after the delay to see that
  // the second boarding wins.
  s->step(0.3);
  EXPECT_EQ(find_player_api(s->api())->get_animation(player("alice")).animation, "sit");
}

TEST_F(BoatWorld, ADriverWhoLeavesLeavesADriverlessBoatAndRejoinsUnattached) {
  join("alice");
  const uint64_t id = boat();
  click("alice", id);
  s->cmd("leave alice");
  EXPECT_FALSE(own(id).contains("driver"));
  EXPECT_EQ(own(id)["auto"], false);
  s->step(0.5); // the delayed "sit" finds nobody
  // Rejoining must not bring back the seat she left with.
  ASSERT_EQ(s->cmd("join alice")["ok"], true);
  EXPECT_EQ(player("alice").attachment().parent, 0u);
  EXPECT_FALSE(attached("alice"));
}

TEST_F(BoatWorld, APunchPicksTheBoatUpAtOnceAndNothingComesBack) {
  join("alice");
  // Empties the slot, so the one boat counted below has to come from the pickup.
  s->cmd("setstack alice main 1");
  const uint64_t id = boat();
  click("alice", id);
  s->cmd("punchobj alice " + std::to_string(id)); // the driver is put ashore first
  EXPECT_EQ(main_count("alice", "boats:boat"), 1);
  EXPECT_FALSE(attached("alice"));
  EXPECT_EQ(player("alice").attachment().parent, 0u);
  // Gone without a server step in between, so a second click or punch has nothing left to act on.
  EXPECT_EQ(s->engine().entities.get(id), nullptr);
  EXPECT_EQ(s->cmd("rightclickobj alice " + std::to_string(id))["ok"], false);
  EXPECT_EQ(player("alice").attachment().parent, 0u);
  // Unloading and loading the area again would bring the boat back if it had been stored with the
  // map.
  s->cmd("unload 0,0,0");
  s->cmd("emerge -16,-16,-16 15,15,15");
  const Json objects = s->cmd("objects")["objects"];
  for (const Json& o : objects) EXPECT_NE(o["name"], "boats:boat");
}

TEST_F(BoatWorld, CreativePlayersGetNoSecondBoatAndFullListsDropIt) {
  join("alice");
  s->cmd("privs alice +creative");
  s->cmd("punchobj alice " + std::to_string(boat()));
  // She already holds one, so the pickup adds nothing. The boat itself still goes, leaving just
  // the player in the object list.
  EXPECT_EQ(main_count("alice", "boats:boat"), 1);
  EXPECT_EQ(s->cmd("objects")["objects"].size(), 1u);

  s->cmd("privs alice -creative");
  // All 32 slots hold full stacks of something else, so the boat finds no room and has to be
  // dropped.
  for (int slot = 1; slot <= 32; ++slot) s->cmd("setstack alice main " + std::to_string(slot) + " default:dirt 99");
  s->cmd("punchobj alice " + std::to_string(boat()));
  Json objects = s->cmd("objects")["objects"];
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1]["item"], "boats:boat");
  const Vec3d at = s->engine().entities.get(objects[1]["id"])->pos();
  // The drop lies within half a node of the boat sideways; its height is not checked.
  EXPECT_NEAR(at.x, 0, 0.5);
  EXPECT_NEAR(at.z, 0, 0.5);
}

} // namespace
} // namespace vk::test
