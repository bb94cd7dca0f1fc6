// Doors: their nodes, placing them with either hinge, the toggle table and
// its refusals, what digging and blasting leave behind, and how a moving
// body meets them.
#include "doors_fixture.h"
#include "engine/actions/actions.h"
#include "engine/core/string_warnings.h"
#include "engine/objects/object_manager.h"

namespace vk::test {
namespace {

// Nearly all tests here work on these two cells: the lower one holds the door node with its state,
// the upper one the hidden segment that placing a door adds. Tests that call set_node directly get
// a lone door without that segment.
const Pos kDoor{0, 0, 0}, kAbove{0, 1, 0};

TEST_F(DoorWorld, DoorItemVariantsAndSegment) {
  const ItemDef& item = s->def("doors:door_wood");
  EXPECT_EQ(item.type, ItemType::craft);
  EXPECT_EQ(item.groups, (Groups{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}));
  for (const char* v : {"doors:door_wood_a", "doors:door_wood_b"}) {
    const ItemDef& d = s->def(v);
    EXPECT_EQ(d.group("door"), 1);
    EXPECT_EQ(d.group("not_in_creative_inventory"), 1);
    EXPECT_EQ(d.drop.item, "doors:door_wood");
    // The box of the lower node is two nodes high (-0.5 to 1.5) and 2/16 thick (-8/16 to -6/16),
    // so it covers the upper cell as well.
    EXPECT_EQ(d.collision_box.fixed.at(0), (Box{-0.5, -0.5, -0.5, 0.5, 1.5, -6.0 / 16}));
    // The order counts: the closing sound comes first, the opening sound second.
    EXPECT_EQ(d.custom["door"]["sounds"], Json::array({"doors_door_close", "doors_door_open"}));
    EXPECT_FALSE(d.on_rotate({0, 0, 0}, Node{v}, nullptr, 1));
    EXPECT_FALSE(d.buildable_to);
    EXPECT_EQ(d.description, "Wooden Door");
  }
  EXPECT_EQ(s->def("doors:door_wood_a").mesh, "door_a.obj");
  EXPECT_EQ(s->def("doors:door_wood_b").mesh, "door_b.obj");
  EXPECT_EQ(s->def("doors:door_glass_a").custom["tile_records"][0]["backface_culling"], true);
  const ItemDef& hidden = s->def("doors:hidden");
  // The flags are joined with "or", so a single one that is set makes the check fail.
  EXPECT_FALSE(hidden.pointable || hidden.diggable || hidden.buildable_to || hidden.floodable);
  EXPECT_TRUE(hidden.walkable);
  EXPECT_EQ(hidden.drop.kind, DropSpec::Kind::nothing);
  EXPECT_TRUE(hidden.on_blast({0, 0, 0}, 1).empty());
  // The registries are keyed by the full names of the placed nodes, not by the name of the door
  // item.
  EXPECT_EQ(doors().registered_doors.count("doors:door_steel_b"), 1u);
  EXPECT_EQ(doors().registered_trapdoors.count("doors:trapdoor_open"), 1u);

  // Recipes and fuels of the catalogue.
  EXPECT_EQ(s->cmd("craftresult default:steel_ingot default:steel_ingot - default:steel_ingot default:steel_ingot -"
                   " default:steel_ingot default:steel_ingot -")["output"],
            "doors:door_steel");
  for (auto [item_name, seconds] : {std::pair{"doors:door_wood", 14}, {"doors:trapdoor", 7},
                                    {"doors:gate_wood_closed", 7}, {"doors:gate_acacia_wood_closed", 8},
                                    {"doors:gate_junglewood_closed", 9}, {"doors:gate_pine_wood_closed", 6},
                                    {"doors:gate_aspen_wood_closed", 5}})
    EXPECT_EQ(s->cmd(std::string("fuel ") + item_name)["time"], seconds) << item_name;
}

TEST_F(DoorWorld, PlacementPicksTheHingeFromTheLeftNeighbour) {
  // One placement: where the player looks, what stands next to the door, and the expected result.
  // The left cell turns with the view: at yaw -1.57 the player looks along +x, so left is +z. A
  // door or trapdoor there gives variant b with state 2, while stone or nothing gives variant a
  // with state 0. The segment's facing is the door's for a and (facing + 3) % 4 for b, so 0
  // becomes 3.
  struct Row {
    double yaw;
    int facing;
    Pos left;
    const char* neighbour; // "" for none
    const char* variant;
    int state, segment_facing;
  };
  // yaw 0 looks along +z; a positive yaw turns towards -x.
  const Row rows[] = {
      {0.0, 0, {-1, 0, 0}, "", "doors:door_wood_a", 0, 0},
      {0.0, 0, {-1, 0, 0}, "doors:trapdoor", "doors:door_wood_b", 2, 3},
      {0.0, 0, {1, 0, 0}, "doors:trapdoor", "doors:door_wood_a", 0, 0}, // the right-hand side does not count
      {-1.57, 1, {0, 0, 1}, "doors:door_steel_a", "doors:door_wood_b", 2, 0},
      {3.14, 2, {1, 0, 0}, "default:stone", "doors:door_wood_a", 0, 2},
      {1.57, 3, {0, 0, -1}, "doors:door_glass_b", "doors:door_wood_b", 2, 2},
  };
  for (const Row& r : rows) {
    // Each row sets up its own server and a stack of three, so the checks below count this row
    // alone: two doors left and one sound.
    start();
    join("ann", "doors:door_wood 3");
    s->cmd("look ann " + std::to_string(r.yaw) + " 0.6");
    // The neighbour has to stand before the door is placed, because the hinge is chosen at that
    // moment.
    if (*r.neighbour) world().set_node(r.left, Node{r.neighbour});
    place_on_floor("ann", kDoor);
    EXPECT_EQ(node(kDoor), r.variant) << r.yaw << r.neighbour;
    EXPECT_EQ(facing(kDoor), r.facing) << r.yaw;
    EXPECT_EQ(meta(kDoor, "state"), std::to_string(r.state)) << r.yaw;
    EXPECT_EQ(node(kAbove), "doors:hidden");
    EXPECT_EQ(facing(kAbove), r.segment_facing) << r.yaw << r.neighbour;
    EXPECT_EQ(hand("ann"), "doors:door_wood 2");
    EXPECT_EQ(sounds_named("default_place_node_hard"), 1);
  }
}

TEST_F(DoorWorld, PlacementRunsThePlaceCallbacksAndKeepsTheItemInCreative) {
  start({{"creative_mode", "true"}});
  std::vector<std::string> seen;
  s->api().actions().register_on_placenode(
      [&seen](Pos p, const Node& n, ObjectRef* placer, const Node& old, const ItemStack& stack, const PointedThing&) {
        // The record joins the placed node, its z, the node it replaced, the placer and the stack,
        // so one string comparison covers all the arguments of interest.
        seen.push_back(n.name + "@" + std::to_string(p.z) + " " + old.name + " " + placer->player_name() + " " +
                       stack.to_string());
        return false;
      });
  join("ann", "doors:door_steel");
  place_on_floor("ann", kDoor);
  // Exactly one call is expected, for the lower cell with its variant name; the segment above must
  // not be announced as a placement of its own.
  ASSERT_EQ(seen, std::vector<std::string>{"doors:door_steel_a@0 air ann doors:door_steel"});
  EXPECT_EQ(hand("ann"), "doors:door_steel");
  // The steel door records its placer as owner, which the plain wooden door isn't asked to do
  // here.
  EXPECT_EQ(meta(kDoor, "owner"), "ann");
  EXPECT_EQ(meta(kDoor, "infotext"), "Owned by ann");
}

TEST_F(DoorWorld, PlacementRefusesSilently) {
  join("ann", "doors:door_wood");
  // A protected upper cell: nothing placed, nothing reported.
  s->cmd("protect 0,1,0 0,1,0 bob");
  // Dropping the events so far leaves only those of the placement to be counted.
  s->events.clear();
  place_on_floor("ann", kDoor);
  EXPECT_EQ(node(kDoor), "air");
  EXPECT_EQ(events_of("protection_violation"), 0);
  EXPECT_EQ(hand("ann"), "doors:door_wood");
  // Protection has to be lifted first, or the refusal below would prove nothing about the stone in
  // the upper cell.
  s->cmd("unprotect 0,1,0 0,1,0");
  // A solid or an unloaded upper cell.
  world().set_node(kAbove, Node{"default:stone"});
  place_on_floor("ann", kDoor);
  EXPECT_EQ(node(kDoor), "air");
  world().set_node({0, 15, 0}, Node{"default:stone"});
  s->cmd("place ann 0,15,0 -y"); // the cell above the target (y 15) lies in an unloaded block
  EXPECT_EQ(node({0, 14, 0}), "air");
  EXPECT_EQ(hand("ann"), "doors:door_wood");
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
TEST_F(DoorWorld, ToggleTableOverEveryStateAndFacing) {
  join("ann"); // within hearing
  // Both tables are indexed by the state after the toggle, not the one before.
  const char* variants[4] = {"_a", "_b", "_b", "_a"};
  const int turns[4] = {3, 1, 1, 3};
  for (int state = 0; state < 4; ++state)
    for (int f = 0; f < 4; ++f) {
      // The starting variant has to fit the state: a for 0 and 3, b for 1 and 2.
      world().set_node(kDoor, Node{std::string("doors:door_wood") + (state == 0 || state == 3 ? "_a" : "_b"), 0,
                                   uint8_t(f)});
      set_meta(kDoor, "state", std::to_string(state));
      s->events.clear();
      ASSERT_TRUE(doors().door_toggle(kDoor, std::nullopt, nullptr));
      // Flipping the lowest bit pairs 0 with 1 and 2 with 3, so the hinge is kept; odd states are
      // open. From state 0 at facing 3 the door goes to state 1, variant b, facing (3 + 1) % 4 =
      // 0. Toggling again gives state 0, variant a, facing (0 + 3) % 4 = 3, back where it began.
      const int now = state ^ 1;
      EXPECT_EQ(node(kDoor), std::string("doors:door_wood") + variants[now]) << state << f;
      EXPECT_EQ(facing(kDoor), (f + turns[now]) % 4) << state << f;
      EXPECT_EQ(meta(kDoor, "state"), std::to_string(now));
      // Events were cleared before the toggle, so this demands exactly one sound, chosen by the
      // new state.
      EXPECT_EQ(sounds_named(now % 2 ? "doors_door_open" : "doors_door_close"), 1);
    }
}
VK_GCC_STRING_FALSE_POSITIVES_ON

TEST_F(DoorWorld, ToggleRefusesBadStatesFacingsAndNonDoors) {
  struct Row {
    const char* state;
    int facing;
  };
  // States outside 0 to 3, text that is no number, a number with something behind it, and a facing
  // outside 0 to 3. Each must leave node, facing and state as they were and make no sound.
  for (Row r : {Row{"4", 0}, Row{"-1", 0}, Row{"x", 1}, Row{"1x", 1}, Row{"0", 5}}) {
    world().set_node(kDoor, Node{"doors:door_wood_a"});
    s->cmd("swapnode 0,0,0 doors:door_wood_a " + std::to_string(r.facing));
    set_meta(kDoor, "state", r.state);
    s->events.clear();
    EXPECT_FALSE(doors().door_toggle(kDoor, std::nullopt, nullptr)) << r.state;
    EXPECT_EQ(node(kDoor), "doors:door_wood_a");
    EXPECT_EQ(facing(kDoor), r.facing);
    EXPECT_EQ(meta(kDoor, "state"), r.state);
    EXPECT_EQ(events_of("sound"), 0) << r.state;
  }
  // A cell without a door, the hidden segment and a trapdoor given to the door toggle.
  for (const char* other : {"air", "doors:hidden", "doors:trapdoor", "doors:gate_wood_closed"}) {
    world().set_node(kDoor, Node{other});
    EXPECT_FALSE(doors().door_toggle(kDoor, std::nullopt, nullptr)) << other;
    EXPECT_EQ(node(kDoor), other);
    // No handle may exist for air, the segment or a gate. For the trapdoor the condition holds
    // either way, so this line says nothing about it.
    EXPECT_FALSE(doors().get(kDoor).has_value() && std::string(other) != "doors:trapdoor");
  }
  world().set_node(kDoor, Node{"doors:door_wood_a"});
  // The refusal works the other way round too: a door isn't accepted by the trapdoor toggle.
  EXPECT_FALSE(doors().trapdoor_toggle(kDoor, std::nullopt, nullptr));
}

TEST_F(DoorWorld, MissingStateFollowsTheVariantAndTheHandleReportsIt) {
  // Without a stored state, variant b counts as state 2, closed. Opening gives 2 ^ 1 = 3, so
  // variant a at facing (2 + 3) % 4 = 1. Closing goes back to state 2, variant b, facing (1 + 1) %
  // 4 = 2.
  world().set_node(kDoor, Node{"doors:door_wood_b", 0, 2});
  auto handle = doors().get(kDoor);
  ASSERT_TRUE(handle);
  // True means open. Asking for the position the door is already in returns false and makes no
  // sound.
  EXPECT_FALSE(handle->state());
  EXPECT_FALSE(handle->close(nullptr));
  EXPECT_TRUE(handle->open(nullptr));
  EXPECT_EQ(node(kDoor), "doors:door_wood_a");
  EXPECT_EQ(facing(kDoor), 1);
  EXPECT_EQ(meta(kDoor, "state"), "3");
  // The same handle stays usable after the node's name has changed and reports the new state.
  EXPECT_TRUE(handle->state());
  s->events.clear();
  EXPECT_FALSE(handle->open(nullptr));
  EXPECT_EQ(events_of("sound"), 0);
  EXPECT_TRUE(handle->close(nullptr));
  EXPECT_EQ(node(kDoor), "doors:door_wood_b");
  EXPECT_EQ(facing(kDoor), 2);

  // A right-click toggles too and leaves the hand as it was.
  join("ann");
  s->cmd("setstack ann main 1 default:dirt 5");
  EXPECT_EQ(s->cmd("place ann 0,0,0 -z")["rightclicked"], true);
  EXPECT_EQ(node(kDoor), "doors:door_wood_a");
  EXPECT_EQ(hand("ann"), "default:dirt 5");
}

TEST_F(DoorWorld, ALoneVariantNeverTakesTheNodeAbove) {
  world().set_node(kDoor, Node{"doors:door_wood_a"});
  // The chest stands where a placed door would have its segment. Its contents are compared too,
  // because a chest that was cleared and put back would still pass a check of the name.
  world().set_node(kAbove, Node{"default:chest_locked"});
  set_meta(kAbove, "owner", "ann");
  world().meta_for_write(kAbove)->inventory().set_size("main", 32).set(0, ItemStack("default:diamond", 9));
  join("ann");
  ASSERT_EQ(s->cmd("dig ann 0,0,0")["dug"], true);
  EXPECT_EQ(node(kDoor), "air");
  EXPECT_EQ(node(kAbove), "default:chest_locked");
  EXPECT_EQ(world().find_meta(kAbove)->inventory().list("main")->get(0), ItemStack("default:diamond", 9));

  // A blast of the door: it goes, the chest stays.
  world().set_node(kDoor, Node{"doors:door_wood_b"});
  // The callback is called directly, so the result is the door's own and no explosion can reach
  // the chest.
  auto drops = s->def("doors:door_wood_b").on_blast(kDoor, 1.0);
  EXPECT_EQ(drops, std::vector<ItemStack>{ItemStack("doors:door_wood")});
  EXPECT_EQ(node(kDoor), "air");
  EXPECT_EQ(node(kAbove), "default:chest_locked");
  EXPECT_EQ(world().find_meta(kAbove)->inventory().list("main")->get(0), ItemStack("default:diamond", 9));
}

TEST_F(DoorWorld, DiggingAPlacedDoorClearsItsSegmentAndSandFalls) {
  join("ann", "doors:door_wood");
  place_on_floor("ann", kDoor);
  // The sand rests on the segment at y 1. Once both door cells are empty it falls two cells, from
  // y 2 to y 0, which is why it must end up in the door's own cell.
  world().set_node({0, 2, 0}, Node{"default:sand"});
  ASSERT_EQ(s->cmd("dig ann 0,0,0")["dug"], true);
  EXPECT_EQ(node(kAbove), "air");
  s->step(3);
  EXPECT_EQ(node({0, 2, 0}), "air");
  EXPECT_EQ(node(kDoor), "default:sand");
}

TEST_F(DoorWorld, BlastsTakePlainDoorsAndSpareLockedOnes) {
  join("ann", "doors:door_wood");
  place_on_floor("ann", kDoor);
  // The call does both jobs: it returns the drops and clears the door together with its segment.
  EXPECT_EQ(s->def("doors:door_wood_a").on_blast(kDoor, 1.0), std::vector<ItemStack>{ItemStack("doors:door_wood")});
  EXPECT_EQ(node(kDoor), "air");
  EXPECT_EQ(node(kAbove), "air");

  s->cmd("setstack ann main 1 doors:door_steel");
  place_on_floor("ann", kDoor);
  // An empty list alone could also mean a door destroyed without drops, so the two cells are
  // checked afterwards. The segment has to refuse as well, or a blast from above would take half
  // the door.
  EXPECT_TRUE(s->def("doors:door_steel_a").on_blast(kDoor, 1.0).empty());
  EXPECT_TRUE(s->def("doors:hidden").on_blast(kAbove, 1.0).empty());
  EXPECT_EQ(node(kDoor), "doors:door_steel_a");
  EXPECT_EQ(node(kAbove), "doors:hidden");
}

TEST_F(DoorWorld, RegisterDoorTakesTheOlderFields) {
  DoorDef def;
  def.description = "Old Door";
  def.groups = {{"cracky", 1}};
  // The older field for a locked door; it must lead to a can_dig check on the variants.
  def.only_placer_can_open = true;
  // The name is used in full here, while register_ below turns "plain" into a name under "doors:".
  doors().register_door("oldmod:door_old", def);
  const ItemDef& d = s->def("oldmod:door_old_a");
  EXPECT_EQ(d.tiles, std::vector<std::string>{"doors_door_steel.png"});
  EXPECT_EQ(d.custom["tile_records"][0]["backface_culling"], true);
  EXPECT_TRUE(d.can_dig); // locked
  EXPECT_TRUE(s->log.contains("oldmod registered door \"oldmod:door_old\" using deprecated API method "
                              "\"doors.register_door()\" but did not provide the \"tiles\" parameter. "
                              "A fallback tiledef will be used instead."));
  // Tiles given by the caller keep their own culling flag instead of getting the fallback's true.
  doors().register_("plain", DoorDef{.description = "Plain", .tiles = {{"p.png", false}}});
  EXPECT_EQ(s->def("doors:plain_b").custom["tile_records"][0]["backface_culling"], false);
}

TEST_F(DoorWorld, ACreatureMeetsAClosedTurnedDoorAndWalksThroughTheOpenOne) {
  // A wall along z with the door in it; facing 1 puts the closed leaf on
  // the cell's -x side, across the way along x.
  for (int z = -3; z <= 3; ++z)
    for (int y = 0; y <= 1; ++y)
      if (z != 0) world().set_node({0, y, z}, Node{"default:stone"});
  world().set_node(kDoor, Node{"doors:door_wood_a", 0, 1});
  EntityDef walker;
  walker.name = "test:walker";
  walker.initial_properties.physical = true;
  walker.initial_properties.collisionbox = {-0.3, -0.5, -0.3, 0.3, 0.9, 0.3};
  walker.initial_properties.stepheight = 0.6;
  walker.on_activate = [](Entity& self, const std::string&, double) { self.set_acceleration({0, -9.81, 0}); };
  // The sideways speed is set again on every step, so the walker keeps pushing after the leaf has
  // stopped it. The vertical speed is carried over to leave gravity in effect.
  walker.on_step = [](Entity& self, double, const MoveResult&) { self.set_velocity({2, self.velocity().y, 0}); };
  s->api().objects().register_entity(walker);
  const ObjectPtr creature = s->api().objects().add_entity({-3, 0, 0}, "test:walker");
  ASSERT_TRUE(creature);
  s->step(3.0);
  // The leaf's outer face lies at x -0.5 and the walker is 0.3 wide on each side, so its centre
  // stops at -0.5 - 0.3 = -0.8. Its step height of 0.6 is too low for a leaf two nodes high.
  EXPECT_NEAR(creature->pos().x, -0.8, 1e-9) << "against the closed leaf";
  // The missing state counts as 0 for variant a, so the toggle leads to state 1 and facing (1 + 1)
  // % 4 = 2.
  ASSERT_TRUE(doors().door_toggle(kDoor, std::nullopt, nullptr));
  ASSERT_EQ(facing(kDoor), 2) << "open: the leaf lies along the +z side";
  s->step(3.0);
  // The open leaf takes up z 0.375 to 0.5 and the walker reaches only to 0.3, so it passes. Three
  // seconds at speed 2 are about 6 nodes, well beyond the limit asked for.
  EXPECT_GT(creature->pos().x, 2.0) << "through the opening";
  EXPECT_NEAR(creature->pos().y, 0.0, 1e-9);
}

} // namespace
} // namespace vk::test
