// Target searches, fleeing, following, flopping, the idle states and jumping.
#include <cmath>
#include <numbers>

#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_states.h"
#include "mods/vkt_mobs/mob_targets.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Checks how mobs choose targets, flee, follow, idle and jump by calling the behaviour functions
// directly on a mob instead of stepping the server, so that one call shows one decision. A test
// lays out players, mobs and nodes, sets the fields the function reads, such as state or
// standing_in, and then reads back fields such as attack, target_yaw and delay. Time counts only
// where a call is handed some, as do_states is. Target searches need damage enabled, which is why
// the base fixture asks for it unless a derived one passes other options.
TestServerOptions damage_on(std::vector<std::pair<std::string, std::string>> more = {}) {
  more.emplace_back("enable_damage", "true");
  return mob_options(std::move(more));
}

class BehaviourTest : public MobTest {
protected:
  // The options are a parameter so that a derived fixture can run the same scene under other
  // settings.
  explicit BehaviourTest(TestServerOptions options = damage_on()) : MobTest(std::move(options)) {
    ground();
    // One mob of each type, as the target searches treat monsters, npcs and animals differently.
    register_mob("test:zombie", {{"type", "monster"}});
    register_mob("test:villager", {{"type", "npc"}});
    register_mob("test:cow", {{"type", "animal"}});
  }
  // A player standing on the ground at (x, z), 1 above the stone's top.
  void join(const std::string& name, double x, double z, double y = 1.5) {
    ts.cmd("join " + name);
    ts.cmd("pos " + name + " " + pos_to_string(Vec3d{x, y, z}));
  }
  ObjectPtr player(const std::string& name) { return ts.api().players().get(name); }
  ObjectPtr attack_of(uint64_t id) { return mob(id).ref("attack"); }
  // Mobs stand 1.5 up: their feet (box bottom -1) on the stone's top at 0.5.
  uint64_t put(const std::string& name, double x, double z, double y = 1.5) { return add(name, {x, y, z}); }
};

TEST_F(BehaviourTest, SightThroughPlantsStopsAtStoneButPassesWater) {
  // Sight runs 1 above both, through the middle of the cells at y = 3.
  fill({2, 3, 0}, {3, 3, 0}, "test:grass");
  fill({4, 3, 0}, {4, 3, 0}, "test:stone");
  join("alice", 6, 0, 2);
  uint64_t z = put("test:zombie", 0, 0, 2);
  Mob m = mob(z);
  monster_attack(m);
  EXPECT_FALSE(attack_of(z)) << "grass, grass, then stone";
  EXPECT_NE(m.text("state"), "attack");

  // Water replaces the grass and the stone alike while both creatures stay put, so the line of
  // sight is all that differs between the two calls.
  fill({2, 3, 0}, {4, 3, 0}, "test:water");
  monster_attack(m);
  EXPECT_EQ(attack_of(z), player("alice"));
  EXPECT_EQ(m.text("state"), "attack");
}

TEST_F(BehaviourTest, OfTwoPlayersAtEqualDistanceTheFirstInOrderIsChosen) {
  // Both stand 4 nodes away; a later candidate at the same distance does not displace the one
  // already chosen.
  join("alice", 4, 0);
  join("bob", -4, 0);
  uint64_t z = put("test:zombie", 0, 0);
  Mob z_mob = mob(z);
  monster_attack(z_mob);
  EXPECT_EQ(attack_of(z), player("alice"));
}

TEST_F(BehaviourTest, MonstersChooseByTheirLists) {
  struct Case {
    // With null the field is left out and no list restricts the search, which is not the same as
    // an empty list.
    Json specific;
    bool animals;
    const char* expect; // "player", "npc", "animal" or ""
  };
  const Case cases[] = {
      {nullptr, false, "npc"},                    // the npc is nearer than the player
      {nullptr, true, "animal"},                  // the cow nearer still
      {Json::array({"player"}), false, "player"},
      {Json::array({"test:villager"}), false, "npc"},
      {Json::array({"test:cow"}), false, ""},     // animals need attack_animals
      {Json::array({"test:cow"}), true, "animal"},
      {Json::array(), true, ""},                  // an empty list attacks nobody
  };
  // The distances are 8 for the player, 6 for the npc and 3 for the cow, so each expected result
  // is the nearest candidate that the case admits.
  join("alice", 8, 0);
  uint64_t npc = put("test:villager", 0, 6);
  uint64_t cow = put("test:cow", 0, -3);
  for (const Case& c : cases) {
    Json fields = {{"type", "monster"}, {"attack_animals", c.animals}};
    if (!c.specific.is_null()) fields["specific_attack"] = c.specific;
    // The name is registered again with this case's fields, so the hunter has to be added after
    // that.
    register_mob("test:hunter", fields);
    uint64_t h = put("test:hunter", 0, 0);
    Mob m = mob(h);
    monster_attack(m);
    ObjectPtr got = attack_of(h);
    // A question mark stands for an unexpected target, to keep it apart from the empty string for
    // no target.
    std::string kind = !got ? "" : got == player("alice") ? "player" : got->id() == npc ? "npc" : got->id() == cow ? "animal" : "?";
    EXPECT_EQ(kind, c.expect) << c.specific.dump() << " animals " << c.animals;
    // Removed so that the next case again finds only alice, the villager and the cow.
    ts.api().objects().remove(ts.api().objects().get(h));
  }
}

TEST_F(BehaviourTest, DocileByDayAndInvisiblePlayersAreLeftAlone) {
  register_mob("test:owl", {{"type", "monster"}, {"docile_by_day", true}});
  join("alice", 3, 0);
  uint64_t owl = put("test:owl", 0, 0);
  Mob m = mob(owl);
  // 0.21 and 0.79 lie just inside the two ends of the day.
  for (double t : {0.21, 0.5, 0.79}) {
    m.set("time_of_day", t);
    EXPECT_EQ(day_docile(m), true);
    monster_attack(m);
    EXPECT_FALSE(attack_of(owl)) << t;
  }
  // The boundary value itself no longer counts as day, so from here on the owl is free to attack.
  m.set("time_of_day", 0.2);
  // There are three answers: true for a docile kind by day, nothing for such a kind outside the
  // day, and false for a kind without the flag.
  EXPECT_EQ(day_docile(m), std::nullopt);
  EXPECT_EQ(day_docile(mob(put("test:zombie", 9, 9))), false);

  // It is still outside the day, so her invisibility alone holds the owl back; once it is cleared,
  // the same call starts the attack.
  mobs().invis.insert("alice");
  monster_attack(m);
  EXPECT_FALSE(attack_of(owl)) << "alice is invisible";
  mobs().invis.clear();
  monster_attack(m);
  EXPECT_EQ(attack_of(owl), player("alice"));

  // An attack on a player who turns invisible ends at the next attack step.
  mobs().invis.insert("alice");
  // Here the attack is already running, so it is the state step, not the search, that has to
  // notice the change.
  do_states(m, 0.1);
  EXPECT_EQ(m.text("state"), "stand");
  EXPECT_FALSE(attack_of(owl));
}

TEST_F(BehaviourTest, NpcsAttackMonstersOnlyWhenTheyAttackMonsters) {
  register_mob("test:guard", {{"type", "npc"}, {"attacks_monsters", true}});
  join("alice", 2, 0);
  uint64_t z = put("test:zombie", 0, 5);
  uint64_t plain = put("test:villager", 0, 0), guard = put("test:guard", 0, 1);
  Mob plain_mob = mob(plain);
  // The zombie is only 5 nodes away, but this definition does not set attacks_monsters.
  npc_attack(plain_mob);
  EXPECT_FALSE(attack_of(plain));
  Mob guard_mob = mob(guard);
  // From the guard, alice is about 2.2 nodes away and the zombie 4, so distance alone would have
  // picked her.
  npc_attack(guard_mob);
  ASSERT_TRUE(attack_of(guard));
  EXPECT_EQ(attack_of(guard)->id(), z) << "never the nearer player";
}

// One setting that is enough by itself to turn the target search off.
struct NoDamageCase {
  const char* key;
  const char* value;
};

class NoTargetSearchTest : public BehaviourTest, public ::testing::WithParamInterface<NoDamageCase> {
protected:
  // GetParam() can be used this early because gtest sets the parameter before it constructs the
  // fixture.
  NoTargetSearchTest() : BehaviourTest(mob_options({{GetParam().key, GetParam().value}})) {}
};

TEST_P(NoTargetSearchTest, MonstersLookForNobody) {
  // She is visible and near enough to be attacked under the default options of the base fixture.
  join("alice", 3, 0);
  uint64_t z = put("test:zombie", 0, 0);
  Mob z_mob = mob(z);
  monster_attack(z_mob);
  EXPECT_FALSE(attack_of(z));
}

INSTANTIATE_TEST_SUITE_P(Settings, NoTargetSearchTest,
                         ::testing::Values(NoDamageCase{"enable_damage", "false"}, NoDamageCase{"creative_mode", "true"}));

TEST_F(BehaviourTest, FleesFromListedCreaturesButNotFromOwnerInvisibleOrKin) {
  // Players, zombies and its own kind are all on the list, so bob, carol and the second rabbit are
  // passed over for reasons other than the list.
  register_mob("test:rabbit", {{"runaway_from", {"player", "test:zombie", "test:rabbit"}}, {"owner", "bob"}});
  uint64_t r = put("test:rabbit", 0, 0);
  Mob m = mob(r);
  put("test:rabbit", 0, 3);
  join("bob", 2, 0);
  join("carol", -1, 0);
  mobs().invis.insert("carol");
  m.set("state", "stand");
  runaway_from(m);
  EXPECT_EQ(m.text("state"), "stand") << "owner, invisible player and kin";

  // At 4 nodes the zombie is the farthest of the creatures around, yet the only one that counts as
  // a threat.
  uint64_t z = put("test:zombie", 0, -4);
  runaway_from(m);
  EXPECT_EQ(m.text("state"), "runaway");
  EXPECT_EQ(m.number("runaway_timer"), 3);
  // Away from the zombie straight along -z.
  Vec3d from = m.pos(), threat = ts.api().objects().get(z)->pos();
  EXPECT_DOUBLE_EQ(m.number("target_yaw"), yaw_away(m, from, threat));
  EXPECT_EQ(m.number("delay"), 4);

  // Two more ticks of running, standing at the third.
  do_states(m, 1);
  do_states(m, 1);
  // Checked between the calls to pin the moment down: stopping a tick early fails here, a tick
  // late fails below.
  EXPECT_EQ(m.text("state"), "runaway");
  do_states(m, 1);
  EXPECT_EQ(m.text("state"), "stand");
}

TEST_F(BehaviourTest, YawTowardAndAwayFollowTheMovementConvention) {
  Mob m = mob(put("test:cow", 0, 0));
  // The points include a zero difference in x, a zero difference in z and both signs of each, the
  // places where an angle taken from a quotient needs care.
  for (Vec3d to : {Vec3d{5, 0, 0}, Vec3d{-5, 0, 2}, Vec3d{0.1, 0, -7}, Vec3d{3, 0, 3}, Vec3d{0, 0, 5}, Vec3d{0, 0, -5}}) {
    double y = yaw_toward(m, {0, 0, 0}, to);
    // A yaw y faces (-sin y, cos y) in x and z, so yaw 0 looks along +z.
    Vec3d dir{-std::sin(y), 0, std::cos(y)};
    // A zero cross product only says that both directions lie on one line; the sign of the dot
    // product then tells toward from away.
    EXPECT_NEAR(dir.x * to.z - dir.z * to.x, 0, 1e-9) << "parallel";
    EXPECT_GT(dir.x * to.x + dir.z * to.z, 0) << "toward";
    double a = yaw_away(m, {0, 0, 0}, to);
    EXPECT_LT(-std::sin(a) * to.x + std::cos(a) * to.z, 0) << "away";
  }
  // Only the height differs, so there is no horizontal direction to find, but the result must
  // still be a definite number.
  EXPECT_DOUBLE_EQ(yaw_toward(m, {1, 0, 1}, {1, 5, 1}), std::numbers::pi / 2) << "0/0 counts as 0";
}

// Adds a sheep that follows one food, and two players. alice joins first and comes first in the
// player list, which matters because a follower considers the first player in range.
class FollowTest : public BehaviourTest {
protected:
  FollowTest() {
    register_mob("test:sheep", {{"follow", "test:beef"}, {"walk_chance", 0}});
    ts.cmd("join alice");
    ts.cmd("join bob");
  }
  // The slot is filled and then selected, because following depends on the item in hand, not on
  // what else the player carries.
  void hold(const std::string& name, const std::string& item) {
    ts.cmd("setstack " + name + " main 1 " + item);
    ts.cmd("wield " + name + " 1");
  }
};

TEST_F(FollowTest, FollowsTheFirstPlayerInRangeOnlyWhileHeHoldsTheFood) {
  ts.cmd("pos alice 30,1.5,0"); // out of range: bob is the first within it
  ts.cmd("pos bob 6,1.5,0");
  hold("bob", "test:beef");
  uint64_t s = put("test:sheep", 0, 0);
  Mob m = mob(s);
  m.set("state", "stand");
  // One call both picks the player and sets the mob moving, so the target and the speed can be
  // checked together.
  follow_flop(m);
  EXPECT_EQ(m.ref("following"), player("bob"));
  EXPECT_GT(m.object.velocity().length(), 0.9) << "walk_chance 0 still closes in";
  EXPECT_NE(m.object.animation_name, "walk");

  ts.cmd("pos bob 2,1.5,0");
  follow_flop(m);
  EXPECT_EQ(m.object.velocity().length(), 0) << "within reach it stops";

  ts.cmd("pos bob 17,1.5,0"); // beyond view_range: let go
  follow_flop(m);
  EXPECT_FALSE(m.ref("following"));

  // Within range once more, so only the wrong item in his hand can make the sheep let go.
  ts.cmd("pos bob 4,1.5,0");
  hold("bob", "test:stone");
  follow_flop(m);
  EXPECT_FALSE(m.ref("following")) << "taken, then released: not holding the food";
  // With bob gone, alice is the only player left to follow.
  ts.cmd("leave bob");
  hold("alice", "test:beef");
  ts.cmd("pos alice 3,1.5,0");
  follow_flop(m);
  EXPECT_EQ(m.ref("following"), player("alice"));
  // The sheep still has her as its target at this point, so the next call has to find out for
  // itself that she is gone.
  ts.cmd("leave alice");
  follow_flop(m);
  EXPECT_FALSE(m.ref("following")) << "a player who left is let go";
}

TEST_F(FollowTest, AnNpcOrderedToFollowFollowsOnlyAFirstListedOwner) {
  register_mob("test:squire", {{"type", "npc"}, {"owner", "bob"}, {"order", "follow"}});
  ts.cmd("pos alice 4,1.5,0");
  ts.cmd("pos bob 5,1.5,0");
  Mob m = mob(put("test:squire", 0, 0));
  m.set("state", "stand");
  follow_flop(m);
  EXPECT_FALSE(m.ref("following")) << "alice comes first in the list and is not the owner";
  // Only the first player in range is tested for being the owner, so alice at 4 nodes kept bob at
  // 5 from being considered. At 40 she is out of range and he comes first.
  ts.cmd("pos alice 40,1.5,0");
  follow_flop(m);
  EXPECT_EQ(m.ref("following"), player("bob"));
}

TEST_F(BehaviourTest, ASwimmerOnLandFlopsUntilBackInWater) {
  register_mob("test:fish", {{"fly", true}, {"fly_in", "test:water"}});
  Mob m = mob(put("test:fish", 0, 0));
  // Set by hand, because no server step runs here to look up the node the fish is in. Its
  // definition allows it to move only in test:water.
  m.set("standing_in", "air");
  follow_flop(m);
  EXPECT_EQ(m.text("state"), "flop");
  // On land it is driven downwards at 5 nodes a second.
  EXPECT_EQ(m.object.velocity().y, -5);
  m.set("standing_in", "test:water");
  follow_flop(m);
  EXPECT_EQ(m.text("state"), "stand");
}

TEST_F(BehaviourTest, AWalkerNextToHarmfulWaterTurnsAwayAndOneInWaterHeadsToLand) {
  register_mob("test:cat", {{"water_damage", 1}});
  // Three water cells along the +x side at foot height; the cell the cat itself stands in stays
  // dry.
  fill({1, 1, -1}, {1, 1, 1}, "test:water");
  Mob m = mob(put("test:cat", 0, 0));
  m.set("state", "walk");
  // This value selects the case of water beside the mob rather than that of a mob already in it.
  m.set("standing_in", "air");
  do_states(m, 1);
  // The nearest water cell of the shell (z, y, x ascending) is (1,1,-1).
  EXPECT_DOUBLE_EQ(m.number("target_yaw"), yaw_away(m, m.pos(), Vec3d{1, 1, -1}));
  EXPECT_EQ(m.number("delay"), 8);
}

TEST_F(BehaviourTest, StandingMobsStartWalkingByChanceUnlessFacingAFence) {
  // A chance of 100 makes the walk certain and a chance of 0 further down rules it out, so the
  // test does not depend on luck.
  register_mob("test:goat", {{"walk_chance", 100}});
  Mob m = mob(put("test:goat", 0, 0));
  m.set("state", "stand");
  // The flag must hold the goat back even though its chance would otherwise start it at once.
  m.set("facing_fence", true);
  do_states(m, 1);
  EXPECT_EQ(m.text("state"), "stand");
  m.set("facing_fence", false);
  do_states(m, 1);
  EXPECT_EQ(m.text("state"), "walk");
  register_mob("test:statue", {{"walk_chance", 0}});
  Mob s = mob(put("test:statue", 4, 4));
  s.set("state", "stand");
  // Repeated, because a single call that leaves the mob standing would say little about a chance.
  for (int i = 0; i < 20; ++i) do_states(s, 1);
  EXPECT_EQ(s.text("state"), "stand");
}

// Adds the nodes that a mob must not jump over, and a hopper that does not walk. With a walk
// chance of 0 it jumps even with air ahead, which a walker does not.
class JumpTest : public BehaviourTest {
protected:
  JumpTest() {
    ItemRegistry& items = ts.api().items();
    // These definitions differ in nothing but their names, so do_jump has to recognise a fence, a
    // wall and snow by name.
    for (const char* name : {"test:fence_wood", "test:wall_cobble", "vkt_core:snow"}) {
      ItemDef d;
      d.name = name;
      items.register_node(d);
    }
    register_mob("test:hopper", {{"walk_chance", 0}, {"sounds", {{"jump", "hop"}}}});
  }
  // A hopper facing +z (yaw 0) with a node ahead of it at (0, 1, 1).
  Mob facing(const std::string& node) {
    fill({0, 1, 1}, {0, 1, 1}, node);
    Mob m = mob(put("test:hopper", 0, 0));
    m.object.set_yaw(0);
    m.set("state", "stand");
    return m;
  }
};

TEST_F(JumpTest, BlockedMobsJumpButNotOverFencesWallsOrSnow) {
  struct Case {
    const char* ahead;
    bool jumps, fence;
  };
  for (const Case& c : {Case{"test:stone", true, false}, Case{"air", true, false}, Case{"test:fence_wood", false, true},
                        Case{"test:wall_cobble", false, true}, Case{"vkt_core:snow", false, false}}) {
    Mob m = facing(c.ahead);
    bool result = do_jump(m);
    // A jump sets the upward velocity to exactly 4, so the comparison tells a jump from any other
    // motion.
    EXPECT_EQ(m.object.velocity().y == 4, c.jumps) << c.ahead;
    EXPECT_EQ(m.flag("facing_fence"), c.fence) << c.ahead;
    // The result is true for a jump and also for a fence or wall that stopped one, so by itself it
    // does not say that the mob left the ground. Snow gives neither.
    EXPECT_EQ(result, c.jumps || c.fence) << c.ahead;
    // The next case puts its hopper on the same spot.
    ts.api().objects().remove(&m.object);
  }
  register_mob("test:runner", Json::object());
  // The loop leaves snow ahead. With air in its place, the lack of a walkable node is the only
  // thing left to stop the runner.
  fill({0, 1, 1}, {0, 1, 1}, "air");
  Mob walker = mob(put("test:runner", 0, 0));
  walker.object.set_yaw(0);
  EXPECT_FALSE(do_jump(walker)) << "a walker jumps only at a walkable node ahead";
}

TEST_F(JumpTest, TheJumpPushesAfterAMomentAndFourBlockedJumpsTurn) {
  Mob m = facing("test:stone");
  m.object.set_velocity({1, 0, 1});
  for (int i = 0; i < 3; ++i) {
    // The jump changes the velocity, so it is put back before each call and the mob is again
    // moving sideways when it meets the stone.
    m.object.set_velocity({1, 0, 1});
    do_jump(m);
  }
  EXPECT_EQ(m.number("jump_count"), 3);
  // No time passes between the calls, so the pause between jump sounds still stands at its full
  // value.
  EXPECT_EQ(m.number("jump_sound_cooloff"), 0.5);
  m.object.set_velocity({1, 0, 1});
  do_jump(m);
  // The fourth blocked jump gives up: the count goes from 3 back to 0 and the mob turns from yaw 0
  // by 1.35.
  EXPECT_EQ(m.number("jump_count"), 0);
  EXPECT_DOUBLE_EQ(m.number("target_yaw"), 1.35);
  EXPECT_EQ(m.number("delay"), 8);
}

TEST_F(JumpTest, NoJumpWhileOrderedToStandFlyingOrAsAYoungAnimal) {
  for (Json fields : {Json{{"order", "stand"}}, Json{{"fly", true}}, Json{{"child", true}}, Json{{"jump", false}}}) {
    // A standing mob would jump even without a node ahead, and there is stone ahead as well, so
    // the one field of the case is all that can prevent the jump.
    fields["walk_chance"] = 0;
    register_mob("test:still", fields);
    fill({0, 1, 1}, {0, 1, 1}, "test:stone");
    Mob m = mob(put("test:still", 0, 0));
    m.object.set_yaw(0);
    EXPECT_FALSE(do_jump(m)) << fields.dump();
    // The velocity is checked too, since a result of false alone would not show that the mob
    // stayed down.
    EXPECT_NE(m.object.velocity().y, 4);
    ts.api().objects().remove(&m.object);
  }
}

} // namespace
} // namespace vk::test
