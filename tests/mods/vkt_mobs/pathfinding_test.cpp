// Path finding of chasers: the triggers with their shared switches, the
// search, routes around walls, long routes dropped, building and digging.
#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_pathfinding.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Turns damage on for every fixture below, in addition to the settings passed in. mob_options()
// then adds the empty map and keeps the area loaded.
TestServerOptions chase_options(std::vector<std::pair<std::string, std::string>> more = {}) {
  more.emplace_back("enable_damage", "true");
  return mob_options(std::move(more));
}

// Sets up a stone floor, two special nodes and the player alice, whom the mobs chase. Tests
// register a type with chaser(), place alice, start the hunt with chasing(), and then either step
// the server or call the path code directly. Results are read from the search counter, the mob's
// path record and the nodes.
class PathTest : public MobTest {
protected:
  explicit PathTest(TestServerOptions options = chase_options()) : MobTest(std::move(options)) {
    ground();
    ItemDef chest;
    chest.name = "test:chest";
    ts.api().items().register_node(chest);
    ItemDef bedrock;
    bedrock.name = "test:bedrock";
    // The value is 0, yet the digger below spares this node, so having the group is what counts.
    bedrock.groups = {{"level", 0}};
    ts.api().items().register_node(bedrock);
    ts.cmd("join alice");
  }
  // A melee monster with plenty of health and a long view; the given fields override these
  // defaults.
  void chaser(const std::string& name, Json fields) {
    Json def = {{"type", "monster"}, {"attack_type", "dogfight"}, {"reach", 2},     {"damage", 1},
                {"hp_min", 50},      {"hp_max", 50},              {"view_range", 30}};
    def.update(fields);
    register_mob(name, def);
  }
  // A mob chasing alice from (x, z).
  Mob chasing(const std::string& name, double x, double z) {
    Mob m = mob(add(name, {x, 1.5, z}));
    m.set("state", "stand");
    do_attack(m, ts.api().players().get("alice"));
    return m;
  }
  void alice_at(Vec3d p) { ts.cmd("pos alice " + pos_to_string(p)); }
  // A running total for all mobs of the server, so tests compare sums and not single events.
  uint64_t searches() { return mobs().path_stats.searches; }
};

TEST_F(PathTest, TheEngineSearchIsOnTheConsole) {
  // The wall crosses the straight line, which would take 7 cells from x = 0 to 6. A longer path
  // proves a detour around z = 3 or -3, and a search distance of 2 cannot reach that far.
  fill({3, 1, -3}, {3, 2, 3}, "test:stone");
  Json r = ts.cmd("path 0,1,0 6,1,0");
  ASSERT_TRUE(r["path"].is_array());
  EXPECT_EQ(r["path"].front(), Json::array({0, 1, 0}));
  EXPECT_EQ(r["path"].back(), Json::array({6, 1, 0}));
  EXPECT_GT(r["path"].size(), 7u) << "around the wall";
  EXPECT_TRUE(ts.cmd("path 0,1,0 6,1,0 2 1 6")["path"].is_null()) << "beyond the search distance";
  for (const char* bad : {"path 0,1,0", "path 0,1,0 6,1,0 -1 1 1", "path 0,1,0 6,1,0 16 nan 1", "path 0,1,0 6,1,0 1000"})
    EXPECT_EQ(ts.cmd(bad)["ok"], false) << bad;
}

TEST_F(PathTest, AChaserMakingNoProgressSearchesEveryThreeSecondsOffARoute) {
  // In sight and at its height, but a tenth of a node per step counts as stuck.
  chaser("test:slow", {{"pathfinding", 1}, {"run_velocity", 0.5}, {"walk_velocity", 0.5}});
  // At 0.5 nodes per second the mob covers under 5 nodes in the whole test, so it does not get to
  // her and end the chase.
  alice_at({15, 0.5, 0});
  chasing("test:slow", 0, 0);
  // The readings fall at 2.5, 3.5, 6.5 and 9.5 s and give 0, 1, 2 and 3 searches: the time without
  // progress starts over after each search.
  ts.step(2.5);
  EXPECT_EQ(searches(), 0u);
  ts.step(1);
  EXPECT_EQ(searches(), 1u);
  ts.step(3);
  EXPECT_EQ(searches(), 2u);
  ts.step(3);
  EXPECT_EQ(searches(), 3u);
}

TEST_F(PathTest, AChaserStuckBehindAWallWalksTheWaypointsAroundIt) {
  chaser("test:zombie", {{"pathfinding", 1}});
  fill({3, 1, -3}, {3, 2, 3}, "test:stone");
  alice_at({7, 0.5, 0});
  Mob m = chasing("test:zombie", 0, 0);
  // Longer than the three seconds without progress that set off a search.
  ts.step(3.5);
  EXPECT_LT(m.pos().x, 3) << "it runs into the wall first";
  EXPECT_GE(searches(), 1u) << "stuck, or higher than her while it jumps at the wall";
  // Strictly more, as a search that expands a single cell has not looked for a way around.
  EXPECT_GT(mobs().path_stats.cells_expanded, searches());
  EXPECT_GT(mobs().line_tests, 0u);
  ts.step(12);
  EXPECT_LT(get_distance(m.pos(), ts.api().players().get("alice")->pos()), 3) << pos_to_string(m.pos());
  // The wall is 7 wide and 2 high, and all 14 stones must still be there.
  EXPECT_EQ(ts.cmd("find 3,1,-3 3,2,3 test:stone")["positions"].size(), 14u) << "path finding 1 changes nothing";
}

TEST_F(PathTest, ARouteOfMoreThanFiftyWaypointsIsDropped) {
  chaser("test:zombie", {{"pathfinding", 1}});
  alice_at({10, 0.5, 0});
  Mob m = chasing("test:zombie", 0, 0);
  // The route is written into the path record by hand, with z from 0 to 50, so its length is
  // exactly one over the limit.
  Json way = Json::array();
  for (int i = 0; i < 51; ++i) way.push_back(Json{{"x", 0}, {"y", 1}, {"z", i}});
  Json path = m.get("path");
  path["way"] = way;
  path["following"] = true;
  m.set("path", path);
  ASSERT_EQ(waypoint_step(m, m.pos(), 10), std::nullopt);
  EXPECT_EQ(m.get("path")["following"], false);
  // Removes the last waypoint and leaves 50, the longest route still followed.
  way.erase(way.begin() + 50);
  path["way"] = way;
  path["following"] = true;
  m.set("path", path);
  // The position is close enough to the first waypoint to count as reached. It leaves the list, 50
  // to 49, but this call still aims at it.
  auto aim = waypoint_step(m, {0.3, 1.5, 0.2}, 10);
  ASSERT_TRUE(aim);
  EXPECT_EQ(aim->z, 0) << "the first waypoint, reached and dropped, is still the aim";
  EXPECT_EQ(m.get("path")["way"].size(), 49u);
}

// Puts the two players on opposite sides of a mob at z = 0: alice in the open and bob behind a
// wall, both at ground height. Who a mob attacks thus decides whether it sees its target.
class SwitchTest : public PathTest {
protected:
  SwitchTest() {
    chaser("test:zombie", {{"pathfinding", 1}});
    ts.cmd("join bob");
    fill({-5, 1, 3}, {5, 4, 3}, "test:stone"); // hides bob at z = 6 from mobs at z = 0
    ts.cmd("pos bob 0,0.5,6");
    alice_at({0, 0.5, -6});
  }
  // One call of smart_mobs without elapsed time: only sight and height count.
  void call(Mob& m) { smart_mobs(m, m.pos(), {}, 0, 0); }
};

TEST_F(SwitchTest, TheSightSwitchIsSharedByEveryMob) {
  Mob seer = chasing("test:zombie", 0, 0);
  Mob blind = mob(add("test:zombie", {1, 1.5, 0}));
  blind.set_ref("attack", ts.api().players().get("bob"));
  // The order matters. The seer turns the shared sight switch on, and the first blind mob uses it
  // up for one search. The next two calls find it off and search nothing until some mob sees its
  // target again.
  call(seer);
  call(blind);
  EXPECT_EQ(searches(), 1u) << "the first to lose sight after another saw";
  Mob blind2 = mob(add("test:zombie", {-1, 1.5, 0}));
  blind2.set_ref("attack", ts.api().players().get("bob"));
  call(blind2);
  call(blind);
  EXPECT_EQ(searches(), 1u) << "nobody saw in between";
  // Every target here was level with its mob, and that turns the height switch on.
  EXPECT_TRUE(mobs().height_switcher);
}

TEST_F(SwitchTest, TheHeightSwitchSearchesOnceAndLevelCallsCancel) {
  alice_at({0, 4.5, -6}); // 3 above: more than the step height
  Mob m = chasing("test:zombie", 0, 0);
  call(m); // sees her: sight switch set, no search
  EXPECT_EQ(searches(), 0u) << "the height switch was off";
  // Set by hand, since only a call with a level target would turn it on and alice is still above.
  // The next call spends it on a single search.
  mobs().height_switcher = true;
  call(m);
  EXPECT_EQ(searches(), 1u);
  EXPECT_FALSE(mobs().height_switcher);
  // A stuck mob at her height while the switch is off: the level call cancels its search.
  alice_at({0, 0.5, -6});
  // 3.5 s without progress would be enough for a search. With the height switch off, a level call
  // turns it on and cancels that search, so the total stays at 1.
  smart_mobs(m, m.pos(), {}, 0, 3.5);
  EXPECT_EQ(searches(), 1u);
  EXPECT_TRUE(mobs().height_switcher);
}

// Compares path finding 2, which may change nodes, with 1, which may not. Alice is walled in so
// that the search fails, and a failed search is what leads a digger to change nodes.
class DiggerTest : public PathTest {
protected:
  explicit DiggerTest(TestServerOptions options = chase_options()) : PathTest(std::move(options)) {
    chaser("test:digger", {{"pathfinding", 2}});
    chaser("test:walker", {{"pathfinding", 1}});
    // Alice sealed in stone at her height: there is no route to her.
    fill({-1, 1, 9}, {1, 3, 11}, "test:stone");
    alice_at({0, 0.5, 10});
  }
  // A stuck call: no progress for 3.5 s.
  void stuck(Mob& m) {
    // The first call takes no time and lets the shared switches settle. For a level target it
    // leaves the height switch on, which would otherwise cancel the search of the second call.
    smart_mobs(m, m.pos(), {}, 0, 0);
    smart_mobs(m, m.pos(), {}, 0, 3.5);
  }
  // A mob at the origin facing +z, a node in each of the two cells ahead.
  Mob facing(const std::string& type, const std::string& low, const std::string& high) {
    // The cells at y = 1 and 2 are the ones a mob on this floor has to pass through.
    fill({0, 1, 1}, {0, 1, 1}, low);
    fill({0, 2, 1}, {0, 2, 1}, high);
    Mob m = chasing(type, 0, 0);
    // Turned last, so that nothing done while starting the chase can leave it facing elsewhere.
    m.object.set_yaw(0);
    return m;
  }
};

TEST_F(DiggerTest, ADiggerOpensADoorwayButSparesChestsAndLevelledNodes) {
  Mob m = facing("test:digger", "test:stone", "test:stone");
  stuck(m);
  EXPECT_EQ(searches(), 1u);
  EXPECT_EQ(ts.cmd("node 0,1,1")["name"], "air");
  EXPECT_EQ(ts.cmd("node 0,2,1")["name"], "air");
  // Dug nodes are not lost: each of the two falls as an item.
  EXPECT_EQ(dropped(), (std::vector<std::string>{"test:stone", "test:stone"}));
  EXPECT_EQ(m.get("path")["stuck_timer"], 1);
  // Takes the first digger away, so that only the second one can act on the newly filled cells.
  ts.api().objects().remove(&m.object);

  Mob spare = facing("test:digger", "test:chest", "test:bedrock");
  // Gives the chest an owner in its metadata, as a player's chest would have.
  ts.cmd("setmeta 0,1,1 owner bob");
  stuck(spare);
  EXPECT_EQ(ts.cmd("node 0,1,1")["name"], "test:chest");
  EXPECT_EQ(ts.cmd("node 0,2,1")["name"], "test:bedrock");
}

TEST_F(DiggerTest, ABuilderUnderAHigherTargetDigsAboveAndRises) {
  // Opens the prison the fixture built and seals alice in again higher up, so she is unreachable
  // and above the mob.
  fill({-1, 1, 9}, {1, 3, 11}, "air");
  fill({-1, 5, 9}, {1, 7, 11}, "test:stone");
  alice_at({0, 6.5, 10}); // sealed 6 above the ground
  // The box reaches 0.6 up, which rounds to 1, plus 1 gives 2; from the mob's cell at y = 1 that
  // is the node at y = 3.
  fill({0, 3, 0}, {0, 3, 0}, "test:stone"); // h = ceil(0.6) + 1 = 2 above the mob's cell
  Mob m = chasing("test:digger", 0, 0);
  // Activation leaves this field empty, so the test fills it in before the stuck call.
  m.set("standing_in", "air");
  stuck(m);
  EXPECT_EQ(ts.cmd("node 0,3,0")["name"], "air");
  EXPECT_EQ(m.pos().y, 3) << "lifted by 2 from its ground cell";
  EXPECT_EQ(ts.cmd("node 0,1,0")["name"], "air") << "air is not buildable-to in this test";
}

TEST_F(DiggerTest, PathFindingOneNeverChangesANode) {
  Mob m = facing("test:walker", "test:stone", "test:stone");
  stuck(m);
  // The search did run, so the untouched stones are due to the path finding value and not to a mob
  // that was never stuck.
  EXPECT_EQ(searches(), 1u);
  EXPECT_EQ(ts.cmd("node 0,1,1")["name"], "test:stone");
  EXPECT_EQ(ts.cmd("node 0,2,1")["name"], "test:stone");
}

// Hands the setting down through the constructors; the types, the sealed alice and the stuck calls
// stay those of DiggerTest.
class NoGriefingDiggerTest : public DiggerTest {
protected:
  NoGriefingDiggerTest() : DiggerTest(chase_options({{"mobs_griefing", "false"}})) {}
};

TEST_F(NoGriefingDiggerTest, ADiggerWithoutGriefingChangesNoNode) {
  Mob m = facing("test:digger", "test:stone", "test:stone");
  stuck(m);
  // The digger still searches. What the setting stops is the digging, so no stone goes missing and
  // no item lies about.
  EXPECT_EQ(searches(), 1u);
  EXPECT_EQ(ts.cmd("node 0,1,1")["name"], "test:stone");
  EXPECT_EQ(ts.cmd("node 0,2,1")["name"], "test:stone");
  EXPECT_TRUE(dropped().empty());
}

} // namespace
} // namespace vk::test
