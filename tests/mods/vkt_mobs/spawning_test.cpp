// Spawn rules: their registration from the parameters and settings, and the
// checks of one spawn attempt in their order, each refusal a log line.
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Fixture for single spawn attempts, on flat ground at noon. A test registers a mob, adds a rule
// for it, runs that rule once through attempt, and then reads the number of mobs and the log line
// that tells which check refused. Fixtures derived from it pass other settings in at construction.
class SpawnTest : public MobTest {
protected:
  explicit SpawnTest(TestServerOptions options = mob_options()) : MobTest(std::move(options)) {
    ground();
    ts.cmd("time 0.5");
  }
  // A rule on the test stone with every limit open but the given ones.
  void rule(const std::string& name, int count = 1, std::optional<bool> day = std::nullopt, SpawnHook hook = {}) {
    mobs().spawn_specific(name, {"test:stone"}, {"air"}, 0, 15, 30, 1, count, -31000, 31000, day, std::move(hook));
  }
  // Runs the rule of `name` once on the node; answers the mobs of that type afterwards.
  int attempt(const std::string& name, const Pos& node = {0, 0, 0}) {
    std::string at = std::to_string(node.x) + "," + std::to_string(node.y) + "," + std::to_string(node.z);
    EXPECT_EQ(ts.cmd("rule " + name + " spawning " + at)["ok"], true);
    return count_of(name);
  }
  int count_of(const std::string& name) {
    int n = 0;
    for (const ObjectPtr& o : ts.api().objects().table().all()) n += o->type_name() == name;
    return n;
  }
  // Answers the first rule with the label, or null. Where a name is registered repeatedly, the
  // newest rule has to be taken from the end of the list instead.
  const PeriodicRule* find_rule(const std::string& label) {
    for (const PeriodicRule* r : ts.api().world().node_rules().periodic_rules())
      if (r->label == label) return r;
    return nullptr;
  }
  // Gives a number where ts.log.contains gives only yes or no, so a test can require that a line
  // appears just once or not at all.
  size_t info_lines(const std::string& fragment) {
    size_t n = 0;
    for (const auto& [level, text] : ts.log.lines) n += level == LogLevel::info && text.find(fragment) != std::string::npos;
    return n;
  }
};

TEST_F(SpawnTest, TheRuleTakesTheMobsOwnChanceAndCountSetting) {
  struct Case {
    const char* setting; // nullptr: none
    int chance, count;
    const char* line;
  };
  // The setting holds a chance and then a count. Empty pieces are skipped, so ",,700,," is a
  // chance of 700. Text that is no finite number keeps the rule's own value, as in "many,3" with
  // 5000 and 3. A chance of 0.4 is logged as it stands, but the rule gets 1.
  const Case cases[] = {
      {nullptr, 5000, 1, nullptr},
      {"500,2", 500, 2, "[mobs] Chance setting for test:a changed to 500 (total: 2)"},
      {",,700,,", 700, 1, "changed to 700 (total: 1)"},
      {"many,3", 5000, 3, "changed to 5000 (total: 3)"},
      {"nan,inf", 5000, 1, "changed to 5000 (total: 1)"},
      {"0.4", 1, 1, "changed to 0.4 (total: 1)"},
  };
  for (const Case& c : cases) {
    register_mob("test:a");
    ts.api().settings().set("test:a", c.setting ? c.setting : "");
    // Without the removal, the case with no setting would run with an empty one.
    if (!c.setting) ts.api().settings().remove("test:a");
    // The same type is used in each case, so an older line could otherwise satisfy a later check.
    ts.log.lines.clear();
    size_t before = ts.api().world().node_rules().periodic_count();
    mobs().spawn_specific("test:a", {"test:stone"}, {"air"}, 0, 15, 30, 5000, 1, -31000, 31000);
    // All cases share one label, so the rule just added is the last in the list and find_rule
    // would answer the first.
    const PeriodicRule* r = ts.api().world().node_rules().periodic_rules().back();
    ASSERT_EQ(ts.api().world().node_rules().periodic_count(), before + 1) << (c.setting ? c.setting : "none");
    EXPECT_EQ(r->label, "test:a spawning");
    EXPECT_EQ(r->chance, c.chance) << (c.setting ? c.setting : "none");
    EXPECT_FALSE(r->catch_up);
    EXPECT_EQ(r->interval, 30);
    if (c.line) {
      EXPECT_TRUE(ts.log.contains(c.line)) << c.setting;
    }
  }

  // A chance of exactly 0 turns the mob's spawning off and adds no rule, unlike 0.4, which is
  // raised to 1.
  ts.api().settings().set("test:b", "0,5");
  size_t before = ts.api().world().node_rules().periodic_count();
  mobs().spawn_specific("test:b", {"test:stone"}, {"air"}, 0, 15, 30, 5000, 1, -31000, 31000);
  EXPECT_EQ(ts.api().world().node_rules().periodic_count(), before);
  EXPECT_TRUE(ts.log.contains("[mobs] test:b has spawning disabled"));
}

TEST_F(SpawnTest, TheShortFormsFillInTheirDefaults) {
  register_mob("test:old");
  // This form takes neither neighbours nor an interval, so "air" and 30 are the defaults being
  // checked, while 800 is the chance passed in.
  mobs().register_spawn("test:old", {"test:stone"}, 14, 2, 800, 3, 50, true);
  const PeriodicRule* r = find_rule("test:old spawning");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->neighbors, std::vector<std::string>{"air"});
  EXPECT_EQ(r->interval, 30);
  EXPECT_EQ(r->chance, 800);

  register_mob("test:rec");
  // Only the name is given, so the nodes and the chance of 5000 come from the defaults of the
  // definition and of spawn.
  mobs().spawn(SpawnDefinition{.name = "test:rec"});
  r = find_rule("test:rec spawning");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nodenames, (std::vector<std::string>{"group:soil", "group:stone"}));
  EXPECT_EQ(r->chance, 5000);
  EXPECT_EQ(ts.cmd("rules")["ok"], true);
}

TEST_F(SpawnTest, AMobSpawnsAboveTheNodeAndItsHookRuns) {
  register_mob("test:cow");
  std::vector<Vec3d> hooked;
  rule("test:cow", 1, std::nullopt, [&](Mob& mob, const Vec3d& at) {
    EXPECT_EQ(mob.type.name, "test:cow");
    hooked.push_back(at);
  });
  // The rule is run on the node at height 0. The mob stands in the cell above it, at height 1, and
  // is placed half a node higher, hence 1.5.
  EXPECT_EQ(attempt("test:cow"), 1);
  EXPECT_TRUE(ts.log.contains("Mob spawned: test:cow at (0,1.5,0)"));
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0], (Vec3d{0, 1.5, 0}));
}

TEST_F(SpawnTest, AnAreaHoldingItsCountIsTooCrowded) {
  register_mob("test:cow");
  rule("test:cow", 2);
  // The two cows stand 30 and about 22 nodes away, and both still count toward the limit of 2.
  add("test:cow", {30, 1.5, 0});
  add("test:cow", {-20, 1.5, 10});
  ts.log.lines.clear();
  EXPECT_EQ(attempt("test:cow"), 2);
  // The crowding line names the node itself, (0,0,0). Refusals for height, light, players and room
  // name the cell above, (0,1,0).
  EXPECT_EQ(info_lines("Mob spawn of test:cow at (0,0,0) failed, too crowded!"), 1u);
  EXPECT_FALSE(ts.log.contains("Mob spawned"));
  // Other mobs count toward all mobs only.
  EXPECT_EQ(count_mobs(mobs(), {0, 0, 0}, "test:cow"), std::make_pair(2, 2));
  register_mob("test:pig");
  add("test:pig", {1, 1.5, 1});
  EXPECT_EQ(count_mobs(mobs(), {0, 0, 0}, "test:cow"), std::make_pair(2, 3));
  EXPECT_EQ(count_mobs(mobs(), {0, 0, 0}, "test:pig"), std::make_pair(1, 3));
}

class CrowdedBlockTest : public SpawnTest {
protected:
  CrowdedBlockTest() : SpawnTest(mob_options({{"max_objects_per_block", "2"}})) {}
};

TEST_F(CrowdedBlockTest, TheObjectsOfTheBlocksAroundCountTowardTheBlockLimit) {
  register_mob("test:cow");
  // A count of 5 is far from reached, so the refusal below has to come from the block limit of 2.
  rule("test:cow", 5);
  ts.cmd("additem 3,1,3 test:beef");
  EXPECT_EQ(attempt("test:cow"), 1);
  // The item, the cow and this second item make three objects across the two blocks, which is over
  // the limit.
  ts.cmd("additem 20,1,3 test:beef"); // the block beside
  ts.log.lines.clear();
  EXPECT_EQ(attempt("test:cow"), 1);
  EXPECT_TRUE(ts.log.contains("failed, too crowded!"));
}

TEST_F(SpawnTest, DayAndNightMobsWaitForTheirTime) {
  register_mob("test:owl");
  register_mob("test:lark");
  rule("test:owl", 1, false);
  rule("test:lark", 1, true);
  struct Case {
    double time; // 4500 and 19500 of 24000 are night
    bool day;
  };
  // Both ends of the night belong to it: 4500 and 19500 themselves are night, while 0.19 * 24000 =
  // 4560 is already day.
  for (Case c : {Case{0.5, true}, Case{4500.0 / 24000, false}, Case{19500.0 / 24000, false}, Case{0.19, true}}) {
    ts.api().clock().set_time_of_day(c.time);
    ts.log.lines.clear();
    attempt("test:owl");
    attempt("test:lark");
    EXPECT_EQ(ts.log.contains("test:owl at (0,0,0) failed, mob needs night!"), c.day) << c.time;
    EXPECT_EQ(ts.log.contains("test:lark at (0,0,0) failed, mob needs daylight!"), !c.day) << c.time;
    // Each rule allows one mob. A survivor would make the next attempt fail as too crowded, and
    // the expected line about the time would not appear.
    for (const ObjectPtr& o : ts.api().objects().table().all()) ts.api().objects().remove(o);
  }
}

TEST_F(SpawnTest, PlayersHeightAndLightRefuseAtTheCellAbove) {
  register_mob("test:cow");
  register_mob("test:bat");
  register_mob("test:elk");
  // The height limit is 0 and the check is made at the cell above the node, at height 1, so even
  // the ground level is too high.
  mobs().spawn_specific("test:cow", {"test:stone"}, {"air"}, 0, 15, 30, 1, 9, -31000, 0);
  mobs().spawn_specific("test:bat", {"test:stone"}, {"air"}, 0, 14, 30, 1, 9, -31000, 31000);
  rule("test:elk", 9);
  EXPECT_EQ(attempt("test:cow"), 0);
  EXPECT_TRUE(ts.log.contains("Mob spawn of test:cow at (0,1,0) failed, out of height limit!"));
  EXPECT_EQ(attempt("test:bat"), 0) << "open sky at noon reads 15";
  EXPECT_TRUE(ts.log.contains("Mob spawn of test:bat at (0,1,0) failed, bad light!"));
  ts.cmd("join ann");
  // From the cell at (0,1,0), (6,1,8) is exactly 10 away and still too close. At (6,1,9) the
  // distance is about 10.8 and the spawn goes ahead.
  ts.cmd("pos ann 6,1,8");
  EXPECT_EQ(attempt("test:elk"), 0);
  EXPECT_TRUE(ts.log.contains("Mob spawn of test:elk at (0,1,0) failed, player too close!"));
  ts.cmd("pos ann 6,1,9");
  EXPECT_EQ(attempt("test:elk"), 1);
}

TEST_F(SpawnTest, ProtectedGroundMattersOnlyWhenTheSettingSaysSo) {
  register_mob("test:cow");
  rule("test:cow", 9);
  ts.cmd("protect -2,-2,-2 2,2,2");
  EXPECT_EQ(attempt("test:cow"), 1);
}

// Here the setting is given as "false", and protected ground then refuses spawns; the test before
// shows that it does not do so when the setting is left alone.
class ProtectedSpawnTest : public SpawnTest {
protected:
  ProtectedSpawnTest() : SpawnTest(mob_options({{"mobs_spawn_protected", "false"}})) {}
};

TEST_F(ProtectedSpawnTest, ProtectedGroundRefuses) {
  register_mob("test:cow");
  rule("test:cow", 9);
  ts.cmd("protect -2,-2,-2 2,2,2");
  EXPECT_EQ(attempt("test:cow"), 0);
  EXPECT_TRUE(ts.log.contains("Mob spawn of test:cow at (0,1,0) failed, position is protected!"));
  // Lies outside the protected cube from -2 to 2, so the same rule succeeds there.
  EXPECT_EQ(attempt("test:cow", {5, 0, 5}), 1);
}

TEST_F(SpawnTest, TheRoomFollowsTheBoxAndAWideMobStandsBetweenCells) {
  register_mob("test:cow"); // 0.8 wide, 1.6 high: one column of two cells
  register_mob("test:ox", {{"collisionbox", {-0.9, -1, -0.9, 0.9, 0.8, 0.9}}}); // two by two, two high
  rule("test:cow", 9);
  rule("test:ox", 9);
  // The ox is 1.8 wide and needs two cells each way, so it stands on the line between them, 0.5
  // along x and z.
  EXPECT_EQ(attempt("test:ox"), 1);
  EXPECT_TRUE(ts.log.contains("Mob spawned: test:ox at (0.5,1.5,0.5)"));
  struct Case {
    Pos block;
    bool cow, ox;
  };
  // The ox needs x and z offsets 0 and 1, heights 0 and 1; the cow only the column itself.
  for (Case c : {Case{{0, 2, 0}, false, false}, Case{{1, 2, 1}, true, false}, Case{{-1, 1, 0}, true, true},
                 Case{{0, 3, 0}, true, true}, Case{{1, 1, -1}, true, true}}) {
    // The comparisons with 1 below hold only if no mob is left over from the case before.
    for (const ObjectPtr& o : ts.api().objects().table().all()) ts.api().objects().remove(o);
    fill(c.block, c.block, "test:stone");
    ts.log.lines.clear();
    EXPECT_EQ(attempt("test:cow") == 1, c.cow) << pos_to_string(c.block);
    // The cow from the line above may be standing in these cells. Mobs do not take up room in this
    // check; nodes do.
    EXPECT_EQ(attempt("test:ox") == 1, c.ox) << pos_to_string(c.block);
    EXPECT_EQ(ts.log.contains("test:ox at (0,1,0) failed, too little space!"), !c.ox);
    fill(c.block, c.block, "air");
  }
}

TEST_F(SpawnTest, SmallerAlternativesAreTriedOnceEach) {
  // The giant is 3.5 high and the ogre 2.5, so neither fits into two free cells. Each names the
  // other as its smaller alternative, so the search has to remember what it has tried or it would
  // never end.
  register_mob("test:giant", {{"collisionbox", {-0.4, -1, -0.4, 0.4, 2.5, 0.4}}, {"spawn_small_alternative", "test:ogre"}});
  register_mob("test:ogre", {{"collisionbox", {-0.4, -1, -0.4, 0.4, 1.5, 0.4}}, {"spawn_small_alternative", "test:giant"}});
  register_mob("test:imp", {{"collisionbox", {-0.2, -0.5, -0.2, 0.2, 0.4, 0.2}}});
  rule("test:giant", 9);
  fill({0, 3, 0}, {0, 3, 0}, "test:stone"); // two free cells above the ground
  EXPECT_EQ(attempt("test:giant"), 0);
  EXPECT_EQ(info_lines("Mob spawn of test:giant at (0,1,0) failed, too little space!"), 1u);
  EXPECT_EQ(info_lines("Trying to spawn smaller alternative mob: test:ogre"), 1u);
  EXPECT_EQ(info_lines("Mob spawn of test:ogre at (0,1,0) failed, too little space!"), 1u);
  EXPECT_EQ(info_lines("Trying to spawn smaller alternative mob: test:giant"), 0u);

  // Replaces the ogre's definition so that the chain now leads from the giant over the ogre to the
  // imp, which is 0.9 high and fits.
  register_mob("test:ogre", {{"collisionbox", {-0.4, -1, -0.4, 0.4, 1.5, 0.4}}, {"spawn_small_alternative", "test:imp"}});
  ts.log.lines.clear();
  // The answer counts giants, so it is ignored and the imps are counted separately. The imp has no
  // rule of its own and gets its place through the giant's.
  attempt("test:giant");
  EXPECT_EQ(count_of("test:imp"), 1) << "the imp fits in the giant's place";
  EXPECT_TRUE(ts.log.contains("Mob spawned: test:imp at (0,1.5,0)"));
}

TEST_F(SpawnTest, UnknownTypesWarnAndTheVetoIsReadAtEachAttempt) {
  // A rule may name a type that was never registered; this is noticed at the attempt, not when the
  // rule is made.
  rule("test:ghost");
  attempt("test:ghost");
  EXPECT_TRUE(ts.log.contains(
      "Mob spawn of test:ghost failed, unknown entity or mob is not registered for spawning!"));

  register_mob("test:cow");
  rule("test:cow", 9);
  std::vector<std::string> asked;
  // Set after the rule was made, so the attempt has to look the function up when it runs.
  // Returning true refuses the spawn.
  mobs().spawn_abm_check = [&](const Pos& p, const Node& node, const std::string& name) {
    asked.push_back(pos_to_string(p) + " " + node.name + " " + name);
    return true;
  };
  EXPECT_EQ(attempt("test:cow"), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"(0,0,0) test:stone test:cow"});
  EXPECT_TRUE(ts.log.contains("Mob spawn of test:cow at (0,0,0) failed, vetoed by spawn_abm_check!"));
}

TEST_F(SpawnTest, ThePeriodicRuleSpawnsWithoutCatchingUp) {
  register_mob("test:cow");
  mobs().spawn_specific("test:cow", {"test:stone"}, {"air"}, 0, 15, 30, 1, 3, -31000, 31000);
  ts.cmd("join ann");
  ts.cmd("pos ann 200,1,200"); // the ground is not active
  // One second more than the interval, so the rule is due, but the ground near the origin is not
  // active while ann is far away.
  ts.step(31);
  EXPECT_EQ(count_of("test:cow"), 0);
  // Near enough to make the ground active, yet far enough that the check for close players does
  // not refuse.
  ts.cmd("pos ann 0,30,0"); // more than 10 nodes above the ground
  ts.step(30);
  // With a chance of 1, many stone nodes are tried in one run. The count of 3 is what stops them,
  // so it has to be checked anew for each node.
  EXPECT_EQ(count_of("test:cow"), 3) << "up to the count within the counting radius";
}

// Starts from a plain test, because each case builds a server of its own with different settings.
class SpawnSettingsTest : public ::testing::Test {};

TEST_F(SpawnSettingsTest, TheGlobalChanceScalesAndSpawningOffRegistersNothing) {
  struct Case {
    const char* spawn;
    const char* chance;
    size_t rules;
    int rule_chance;
  };
  // The global factor multiplies the rule's chance: 5000 * 0.5 = 2500. A result below 1 is raised
  // to 1, as with 5000 * 0.0001 = 0.5, and a factor of 0 also gives 1 and does not turn spawning
  // off. Only mobs_spawn set to "false" leaves the list of rules unchanged.
  for (Case c : {Case{"true", "0.5", 1, 2500}, Case{"true", "0.0001", 1, 1}, Case{"true", "0", 1, 1},
                 Case{"false", "1", 0, 0}}) {
    TestServer ts(mob_options({{"mobs_spawn", c.spawn}, {"mobs_spawn_chance", c.chance}}));
    Mobs& mobs = *ts.api().modules().table<Mobs>("mobs");
    size_t before = ts.api().world().node_rules().periodic_count();
    mobs.spawn_specific("test:a", {"air"}, {}, 0, 15, 30, 5000, 1, -31000, 31000);
    ASSERT_EQ(ts.api().world().node_rules().periodic_count() - before, c.rules) << c.chance;
    // With spawning off nothing was added, so the last rule in the list would not be this one.
    if (c.rules) {
      EXPECT_EQ(ts.api().world().node_rules().periodic_rules().back()->chance, c.rule_chance) << c.chance;
    }
  }
}

} // namespace
} // namespace vk::test
