/*
 * Checks a bed made of two nodes, from its registration through placing, digging and turning it
 * with the screwdriver. The tests drive a test server with text commands and read back node names,
 * param2 and the first inventory slot. The foot stands at (0, 0, 2) and the head one node further
 * along the facing, so with facing 0 the head is at (0, 0, 3). A bed has to be in the wielded slot
 * before it can be placed, and tests that loop call start() again for an empty world.
 */
#include "beds_fixture.h"

namespace vk::test {
namespace {

TEST_F(BedWorld, BothHalvesAndTheirNames) {
  const ItemDef& foot = s->def("beds:bed_bottom");
  const ItemDef& head = s->def("beds:bed_top");
  EXPECT_EQ(foot.description, "Simple Bed");
  EXPECT_EQ(foot.stack_max, 1);
  EXPECT_EQ(foot.group("bed"), 1);
  EXPECT_EQ(head.group("bed"), 2);
  for (const ItemDef* d : {&foot, &head}) {
    EXPECT_EQ(d->group("choppy"), 2);
    EXPECT_EQ(d->group("oddly_breakable_by_hand"), 2);
    EXPECT_EQ(d->group("flammable"), 3);
    EXPECT_FALSE(d->is_ground_content);
    EXPECT_EQ(d->paramtype2, ParamType2::facedir);
    EXPECT_EQ(d->sound.footstep.name, "default_wood_footstep");
  }
  EXPECT_FALSE(head.pointable);
  EXPECT_EQ(head.drop.item, "beds:bed_bottom");
  // The box ends at z 1.5, one node past the foot's own edge at 0.5, so pointing at the foot
  // covers the head cell too. The head itself cannot be pointed at.
  EXPECT_EQ(foot.selection_box.fixed.at(0), (Box{-0.5, -0.5, -0.5, 0.5, 0.06, 1.5}));
  EXPECT_EQ(s->def("beds:fancy_bed_top").node_box.fixed.size(), 7u);
  EXPECT_EQ(s->def("beds:fancy_bed_bottom").tiles.at(3), "beds_bed_side1.png^[transformFX");
  for (auto [alias, target] : {std::pair{"beds:bed", "beds:bed_bottom"}, {"beds:fancy_bed", "beds:fancy_bed_bottom"},
                               {"beds:bed_bottom_red", "beds:bed_bottom"}, {"beds:bed_top_red", "beds:bed_top"}})
    EXPECT_EQ(s->cmd(std::string("itemdef ") + alias)["name"], target);
  EXPECT_EQ(s->cmd("fuel beds:bed_bottom")["time"], 12);
  EXPECT_EQ(s->cmd("fuel beds:fancy_bed_bottom")["time"], 13);
}

// The look snaps to the nearest quarter turn, with the borders at pi/4, about 0.785. So 0.3 stays
// with +z, while -0.9 is already past the border and gives +x, facing 1, with the head at (1, 0,
// 2).
TEST_F(BedWorld, PlacingFacesTheNearestAxisOfTheLook) {
  struct Row {
    double yaw;
    int facing;
    const char* head;
  };
  // yaw 0 looks along +z; a positive yaw turns towards -x.
  for (Row r : {Row{0.3, 0, "0,0,3"}, Row{-0.9, 1, "1,0,2"}, Row{3.0, 2, "0,0,1"}, Row{1.2, 3, "-1,0,2"}}) {
    // A new world for each row, as the bed of the row before would still fill the foot cell.
    start();
    join_with_bed("alice");
    s->cmd("look alice " + std::to_string(r.yaw) + " 0.6");
    place_bed("alice");
    EXPECT_EQ(param2("0,0,2"), r.facing) << r.yaw;
    EXPECT_EQ(node(r.head), "beds:bed_top") << r.yaw;
    EXPECT_EQ(param2(r.head), r.facing) << r.yaw;
    EXPECT_EQ(s->cmd("inv alice main")["lists"]["main"]["items"][0], "") << "one item is taken";
  }
}

// The foot cell is free and unprotected throughout, so a refusal can only come from the head cell.
// Neither half may appear and the item has to stay in the slot.
TEST_F(BedWorld, AProtectedOrSolidHeadCellRefusesTheWholeBed) {
  join_with_bed("alice");
  s->cmd("protect 0,0,3 0,0,3 bob");
  // Emptied so that the last event below belongs to this attempt.
  s->events.clear();
  s->cmd("place alice 0,-1,2 +y");
  EXPECT_EQ(node("0,0,2"), "air");
  EXPECT_EQ(node("0,0,3"), "air");
  EXPECT_EQ(s->cmd("inv alice main")["lists"]["main"]["items"][0], "beds:bed_bottom");
  ASSERT_FALSE(s->events.empty());
  EXPECT_EQ(s->events.back()["event"], "protection_violation");
  EXPECT_EQ(s->events.back()["pos"], Json::array({0, 0, 3}));

  // Protection goes first, which leaves the stone as the only reason for the second refusal.
  s->cmd("unprotect 0,0,3 0,0,3");
  s->cmd("setnode 0,0,3 default:stone");
  s->cmd("place alice 0,-1,2 +y");
  EXPECT_EQ(node("0,0,2"), "air");
  EXPECT_EQ(s->cmd("inv alice main")["lists"]["main"]["items"][0], "beds:bed_bottom");
}

TEST_F(BedWorld, CreativePlayersKeepTheBed) {
  join_with_bed("alice");
  s->cmd("privs alice +creative");
  place_bed("alice");
  EXPECT_EQ(s->cmd("inv alice main")["lists"]["main"]["items"][0], "beds:bed_bottom");
}

TEST_F(BedWorld, DiggingEitherHalfRemovesBothForOneItem) {
  for (const char* half : {"0,0,2", "0,0,3"}) {
    start();
    join_with_bed("alice");
    place_bed("alice");
    // The sand rests on the head at (0, 0, 3), so it shows whether removing the partner also
    // updates the node above it.
    s->cmd("setnode 0,1,3 default:sand");
    if (std::string(half) == "0,0,3") {
      // This goes straight to the world with no digger, so the branch makes no inventory check.
      s->engine().world.remove_node({0, 0, 3}); // the head half is not pointable: another module removes it
    } else {
      ASSERT_EQ(s->cmd(std::string("dig alice ") + half)["ok"], true);
      EXPECT_EQ(s->cmd("inv alice main")["lists"]["main"]["items"][0], "beds:bed_bottom");
      EXPECT_EQ(node("0,1,3"), "air") << "the sand above the partner falls";
    }
    EXPECT_EQ(node("0,0,2"), "air") << half;
    EXPECT_EQ(node("0,0,3"), "air") << half;
  }
}

TEST_F(BedWorld, ALoneHalfNeverRemovesAnotherNode) {
  join_with_bed("alice");
  s->cmd("swapnode 0,0,2 beds:bed_bottom 0");
  s->cmd("setnode 0,0,3 default:wood");
  ASSERT_EQ(s->cmd("dig alice 0,0,2")["ok"], true);
  EXPECT_EQ(node("0,0,3"), "default:wood");
  // A head half of another facing is not the partner either.
  s->cmd("swapnode 0,0,2 beds:bed_bottom 0");
  // A head with facing 1 belongs to a foot one node towards -x, here (-1, 0, 3), and not to the
  // foot at (0, 0, 2), which has facing 0.
  s->cmd("swapnode 0,0,3 beds:bed_top 1");
  ASSERT_EQ(s->cmd("dig alice 0,0,2")["ok"], true);
  EXPECT_EQ(node("0,0,3"), "beds:bed_top");
  // And the next whole bed still goes as a whole.
  s->cmd("setnode 0,0,3 air");
  s->cmd("setstack alice main 1 beds:bed_bottom");
  place_bed("alice");
  ASSERT_EQ(s->cmd("dig alice 0,0,2")["ok"], true);
  EXPECT_EQ(node("0,0,3"), "air");
}

// The foot is the pivot: going from facing 0 to 1 moves the head from (0, 0, 3) to (1, 0, 2), and
// both halves take the new param2.
TEST_F(BedWorld, TheScrewdriverTurnsTheWholeBed) {
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("setstack alice main 1 screwdriver:screwdriver");
  ASSERT_EQ(s->cmd("use alice 0,0,2 +y")["ok"], true);
  EXPECT_EQ(node("0,0,2"), "beds:bed_bottom");
  EXPECT_EQ(param2("0,0,2"), 1);
  EXPECT_EQ(node("1,0,2"), "beds:bed_top");
  EXPECT_EQ(param2("1,0,2"), 1);
  EXPECT_EQ(node("0,0,3"), "air");
  // A blocked or protected new head cell refuses the turn and changes nothing.
  s->cmd("setnode 0,0,1 default:stone");
  s->cmd("use alice 0,0,2 +y");
  EXPECT_EQ(param2("0,0,2"), 1);
  EXPECT_EQ(node("1,0,2"), "beds:bed_top");
  EXPECT_EQ(node("0,0,1"), "default:stone");
}

TEST_F(BedWorld, TheScrewdriverTurnsAPlainFacingNodeOutsideProtection) {
  join_with_bed("alice", "screwdriver:screwdriver");
  s->cmd("setnode 0,0,2 default:furnace 3");
  s->cmd("use alice 0,0,2 +y");
  // Facings wrap within 0 to 3, so 3 + 1 gives 0.
  EXPECT_EQ(param2("0,0,2"), 0) << "a quarter on from facing 3";
  s->cmd("protect 0,0,2 0,0,2");
  s->events.clear();
  s->cmd("use alice 0,0,2 +y");
  // A turn that went through would have left 1 here.
  EXPECT_EQ(param2("0,0,2"), 0);
  ASSERT_FALSE(s->events.empty());
  EXPECT_EQ(s->events.back()["event"], "protection_violation");
}

// Calls rotate directly to see its return value and to ask for a param2 the tests above do not
// reach. Each obstacle is lifted before the next is set up, so one reason at a time is tested.
TEST_F(BedWorld, RotatingRefusesWhatIsNotAnUprightWholeBed) {
  join_with_bed("alice");
  place_bed("alice");
  Beds& b = beds();
  const Node foot = s->engine().world.get_node({0, 0, 2});
  // Facings 0 to 3 are upright; from 4 on the node's axis is tilted.
  EXPECT_FALSE(b.rotate({0, 0, 2}, foot, &player("alice"), 4)) << "a tilt";
  s->cmd("protect 0,0,3 0,0,3");
  EXPECT_FALSE(b.rotate({0, 0, 2}, foot, &player("alice"), 1)) << "a protected head";
  s->cmd("unprotect 0,0,3 0,0,3");
  s->cmd("swapnode 0,0,3 beds:bed_top 2");
  EXPECT_FALSE(b.rotate({0, 0, 2}, foot, &player("alice"), 1)) << "a head of another facing";
  // Where a turn to facing 1 would have put the head.
  EXPECT_EQ(node("1,0,2"), "air");
  EXPECT_EQ(param2("0,0,2"), 0);
}

TEST_F(BedWorld, AnOccupiedBedCannotBeDug) {
  join_with_bed("alice");
  place_bed("alice");
  s->cmd("time 0.9");
  rightclick("alice");
  EXPECT_EQ(s->cmd("dig alice 0,0,2")["ok"], false);
  // The head cannot be pointed at, so its rule is asked directly, here without any player.
  EXPECT_FALSE(s->def("beds:bed_top").can_dig({0, 0, 3}, nullptr));
  EXPECT_EQ(node("0,0,2"), "beds:bed_bottom");
}

} // namespace
} // namespace vk::test
