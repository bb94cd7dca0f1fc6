/*
 * Checks what the map does as time passes: node timers, periodic rules, load rules, saving and
 * unloading. Tests place nodes, mostly in the block at the origin, and move simulated time with
 * server.step; then they read what handlers recorded, the world itself or the block store.
 * away_for takes the map through saving, unloading and absence, while near_origin supplies the
 * position that makes blocks active. Handlers capture test locals by reference, so a test can
 * steer a handler between two steps.
 */
#include "map_fixture.h"

#include "engine/map/memory_block_store.h"
#include "engine/objects/object_manager.h"

using namespace vk;
using namespace vk::test;

namespace {

// Gives every test one emerged block at the origin and an unload timeout of 1000 s, longer than
// the simulated time of these tests. Blocks therefore stay loaded until a test calls away_for or
// lowers the timeout itself.
class TimedTest : public MapTest {
protected:
  TimedTest() {
    // The memory store counts its save rounds, which these tests read.
    world.set_block_store(std::make_unique<MemoryBlockStore>());
    // Runs after the store is replaced, so the new block is saved to the store that the tests
    // inspect.
    emerge({0, 0, 0}, {15, 15, 15});
    engine().settings.set("server_unload_unused_data_timeout", "1000");
  }
  Engine& engine() { return server.engine(); }
  // The cast is to a reference, so a store of another type throws std::bad_cast instead of giving
  // a null pointer.
  MemoryBlockStore& store() { return dynamic_cast<MemoryBlockStore&>(world.block_store()); }
  // Saves and drops every block, then lets `seconds` pass with the blocks away.
  void away_for(double seconds) {
    // Saving comes first so that the later load finds the current state. A test that has set
    // active positions must clear them before calling this, because blocks near an active position
    // stay loaded and the zero count below would fail. A failed ASSERT here leaves only this
    // helper; the calling test runs on.
    ASSERT_TRUE(world.save_changed_blocks());
    world.update_active_blocks();
    world.unload_unused_blocks(0);
    ASSERT_EQ(world.loaded_block_count(), 0u);
    server.step(seconds);
  }
  void near_origin() {
    world.set_active_positions_source([] { return std::vector<Vec3d>{{8, 8, 8}}; });
  }
};

} // namespace

// With a timeout of 2 s, a step of 4.05 s holds firings at 2 and 4 s. The spare 0.05 s keeps the
// second one from hanging on rounding. Returning true arms the timer again with its old timeout;
// returning false ends it.
TEST_F(TimedTest, TimersFireReArmAndKeepAStartMadeInsideTheHandler) {
  std::vector<double> fired;
  bool rearm = true;
  double restart = 0;
  ItemDef furnace = node_def("t:furnace");
  furnace.on_timer = [&](Pos p, double elapsed) {
    fired.push_back(elapsed);
    // Starts a timer while the old one is still being handled and then returns true, so two
    // outcomes compete for the same cell.
    if (restart > 0) world.start_timer(p, restart);
    return rearm;
  };
  reg(furnace);
  world.set_node({1, 1, 1}, Node{"t:furnace"});
  world.start_timer({1, 1, 1}, 2);
  server.step(4.05);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_NEAR(fired[0], 2.0, 1e-6);
  EXPECT_EQ(world.get_timer({1, 1, 1})->timeout, 2);
  restart = 10;
  server.step(2);
  EXPECT_EQ(world.get_timer({1, 1, 1})->timeout, 10); // the handler's start wins over the re-arm
  rearm = false;
  restart = 0;
  // The timer started inside the handler at 6 s is due at 16 s, and the clock goes from 6.05 to
  // 16.05 s. This firing returns false and starts nothing, so no timer is left.
  server.step(10);
  EXPECT_FALSE(world.get_timer({1, 1, 1}));
  // A timer on a node without a timer operation is dropped quietly.
  world.start_timer({2, 2, 2}, 0.5);
  server.step(1);
  EXPECT_FALSE(world.get_timer({2, 2, 2}));
}

// The timer runs 5 s loaded and 100 s unloaded. Loading the block adds the missed time but calls
// no handler; the next step does. The handler is called once with the whole 105.1 s, although that
// is more than three timeouts of 30 s.
TEST_F(TimedTest, TimersCatchUpOverUnloadedTime) {
  std::vector<double> fired;
  ItemDef sapling = node_def("t:sap");
  sapling.on_timer = [&](Pos, double elapsed) {
    fired.push_back(elapsed);
    return false;
  };
  reg(sapling);
  world.set_node({3, 3, 3}, Node{"t:sap"});
  world.start_timer({3, 3, 3}, 30);
  server.step(5);
  away_for(100);
  EXPECT_TRUE(fired.empty());
  ASSERT_TRUE(world.load_block({0, 0, 0}));
  EXPECT_NEAR(world.get_timer({3, 3, 3})->elapsed, 105, 1e-6);
  server.step(0.1);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 105.1, 1e-6);
}

// Compares the block as a whole, then a few values through the public calls, so that a loss in
// either the node arrays or the attached data shows up.
TEST_F(TimedTest, UnloadAndReloadKeepNodesMetadataTimersAndInventories) {
  world.set_node({4, 5, 6}, Node{"t:stone", 0, 9});
  NodeMeta* m = world.meta_for_write({4, 5, 6});
  m->set_string("owner", "sam");
  m->set_string("zero", "0");
  m->inventory().set_size("main", 3).set(1, ItemStack("t:dirt", 7));
  world.start_timer({4, 5, 6}, 50, 1.5);
  // A copy, because away_for drops the loaded block. The pointer m belongs to that block too and
  // must not be used after the call.
  MapBlock before = *world.loaded_block({0, 0, 0});
  // Zero seconds pass, so the timer's elapsed time must come back as exactly 1.5, with no missed
  // time added.
  away_for(0);
  const MapBlock* after = world.load_block({0, 0, 0});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->content, before.content);
  EXPECT_EQ(after->param1, before.param1);
  EXPECT_EQ(after->param2, before.param2);
  EXPECT_EQ(after->meta, before.meta);
  EXPECT_EQ(world.find_meta({4, 5, 6})->get_string("zero"), "0");
  EXPECT_EQ(world.find_meta({4, 5, 6})->inventory().list("main")->get(1).to_string(), "t:dirt 7");
  EXPECT_EQ(world.get_timer({4, 5, 6})->elapsed, 1.5);
}

// The save falls due somewhere after 5.0 s and no later than 5.5 s. The rounds are compared with a
// starting count, so earlier saves don't matter.
TEST_F(TimedTest, SaveRoundsAndUnloadingRunAsEnginePhases) {
  size_t rounds = store().save_rounds();
  world.set_node({1, 1, 1}, Node{"t:stone"});
  server.step(5.0);
  EXPECT_EQ(store().save_rounds(), rounds);
  server.step(0.5);
  EXPECT_EQ(store().save_rounds(), rounds + 1);
  // Nothing changed: no further round writes anything.
  server.step(6);
  EXPECT_EQ(store().save_rounds(), rounds + 1);
  // Blocks near a player stay; the others go once unused for the timeout.
  engine().settings.set("server_unload_unused_data_timeout", "3");
  // x 200 lies in block 12, since 200 / 16 is 12.5 rounded down. That is far from the active
  // position at (8,8,8), so the block goes unused.
  emerge({200, 0, 0}, {200, 0, 0});
  world.set_node({200, 1, 1}, Node{"t:dirt"});
  near_origin();
  server.step(5);
  EXPECT_TRUE(world.loaded_block({0, 0, 0}));
  EXPECT_FALSE(world.loaded_block({12, 0, 0}));
  // Reading the node doesn't bring the block back; it takes the explicit load below. The dirt
  // found after that load shows that the change was written before the block was dropped.
  EXPECT_EQ(name_at({200, 1, 1}), "ignore");
  ASSERT_TRUE(world.load_block({12, 0, 0}));
  EXPECT_EQ(name_at({200, 1, 1}), "t:dirt");
  // Shutdown writes what changed since the last round.
  world.set_node({2, 2, 2}, Node{"t:dirt"});
  engine().shutdown();
  // Reads the store directly, so a change that exists only in the loaded world can't satisfy the
  // check.
  EXPECT_EQ(store().load({0, 0, 0})->content[local_index({2, 2, 2})], engine().items.content_id("t:dirt"));
}

// Rules fire only for nodes in active blocks, yet their clocks also advance while nothing is
// active. From 3 to 8.05 s the one-second rule fires at 4, 5, 6, 7 and 8 s, which makes five hits
// per node.
TEST_F(TimedTest, PeriodicRulesHonourIntervalNeighboursAndActiveBlocks) {
  ItemDef wet = node_def("t:wet");
  wet.groups["wet"] = 1;
  reg(wet);
  fill({0, 0, 0}, {3, 0, 0}, "t:dirt");
  world.set_node({4, 1, 1}, Node{"t:wet"}); // diagonal neighbour of (3,0,0) only
  std::map<Pos, int> hits, wet_hits;
  // After the label come the node names, the required neighbours (an empty list asks for none),
  // the interval in seconds, the chance as 1 in n, whether missed time is caught up, and the
  // action.
  world.register_abm({"count", {"t:dirt"}, {}, 1.0, 1, true, [&](const Pos& p, const Node&) { ++hits[p]; }});
  world.register_abm({"wet", {"t:dirt"}, {"group:wet"}, 2.0, 1, true, [&](const Pos& p, const Node&) { ++wet_hits[p]; }});
  server.step(3);
  EXPECT_TRUE(hits.empty()); // no player: no active block
  near_origin();
  server.step(5.05);
  EXPECT_EQ(hits[Pos(0, 0, 0)], 5);
  EXPECT_EQ(hits[Pos(3, 0, 0)], 5);
  // The size is checked before the lookup below, because operator[] on a map inserts a missing
  // key.
  EXPECT_EQ(wet_hits.size(), 1u);
  EXPECT_EQ(wet_hits[Pos(3, 0, 0)], 3); // the rule clock runs on: it fired at 4, 6 and 8 s
}

// The first two objects stand in the origin block. x 17 and y -3 fall in adjacent blocks, and x 40
// is in block 2, outside the neighbourhood. That gives 2 in the block and 4 in the wider count.
// Two dirt nodes mean two calls in one firing, and the object added by the first call raises both
// numbers to 3 and 5 for the second.
TEST_F(TimedTest, CountedRulesSeeTheObjectsOfTheBlockAndItsNeighboursAsTheyStandAtEachCall) {
  EntityDef thing;
  thing.name = "t:thing";
  ObjectManager& objects = engine().entities;
  objects.register_entity(thing);
  for (Vec3d p : {Vec3d{1, 1, 1}, Vec3d{14, 3, 2}, Vec3d{17, 1, 1}, Vec3d{8, -3, 8}, Vec3d{40, 1, 1}})
    ASSERT_TRUE(objects.add_entity(p, "t:thing"));
  fill({0, 0, 0}, {1, 0, 0}, "t:dirt");
  std::vector<ActiveObjectCounts> seen;
  PeriodicRule rule{.label = "crowd", .nodenames = {"t:dirt"}, .interval = 1.0};
  rule.counted_action = [&](const Pos&, const Node&, const ActiveObjectCounts& c) {
    seen.push_back(c);
    objects.add_entity({2, 2, 2}, "t:thing"); // the next call counts it
  };
  world.register_abm(std::move(rule));
  near_origin();
  server.step(1.05);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].block, 2);
  EXPECT_EQ(seen[0].wider, 4) << "the block at x 40 is two blocks away";
  EXPECT_EQ(seen[1].block, 3);
  EXPECT_EQ(seen[1].wider, 5);
}

// The first rule turns dirt into stone. The second then no longer matches and is skipped, while
// the third, which accepts both names, gets stone. A list of matches made before the first action
// ran would still hand out dirt.
TEST_F(TimedTest, PeriodicRulesReadTheNodeAgainAndRunInRegistrationOrder) {
  world.set_node({1, 1, 1}, Node{"t:dirt"});
  std::vector<std::string> order;
  world.register_abm({"first", {"t:dirt"}, {}, 1.0, 1, true, [&](const Pos& p, const Node& n) {
                        order.push_back("first " + n.name);
                        world.set_node(p, Node{"t:stone"});
                      }});
  world.register_abm({"second", {"t:dirt"}, {}, 1.0, 1, true, [&](const Pos&, const Node& n) {
                        order.push_back("second " + n.name);
                      }});
  world.register_abm({"third", {"t:stone", "t:dirt"}, {}, 1.0, 1, true, [&](const Pos&, const Node& n) {
                        order.push_back("third " + n.name);
                      }});
  near_origin();
  server.step(1.0);
  EXPECT_EQ(order, (std::vector<std::string>{"first t:dirt", "third t:stone"}));
}

// The three nodes differ in name length and parameters, so a value carried over from the node
// before would show up. The middle entry is the node at x 2, and its param2 of 200 also needs the
// full unsigned byte range.
TEST_F(TimedTest, PeriodicRulesHandTheNodeAsReadWithItsParameters) {
  reg(node_def("t:a_node_with_a_rather_long_name"));
  world.set_node({1, 1, 1}, Node{"t:dirt", 0, 7});
  world.set_node({2, 1, 1}, Node{"t:a_node_with_a_rather_long_name", 3, 200});
  world.set_node({3, 1, 1}, Node{"t:dirt", 5, 1});
  std::vector<std::pair<Node, Node>> handed; // as handed, as read
  world.register_abm({"look", {"t:dirt", "t:a_node_with_a_rather_long_name"}, {}, 1.0, 1, true,
                      [&](const Pos& p, const Node& n) { handed.push_back({n, world.get_node(p)}); }});
  near_origin();
  server.step(1.0);
  ASSERT_EQ(handed.size(), 3u);
  for (const auto& [given, read] : handed) EXPECT_EQ(given, read) << read.name;
  EXPECT_EQ(handed[1].first.param2, 200);
}

// Two layers of 16 by 16 make 512 nodes, so a chance of 1 in 10 gives about 51 calls with a
// standard deviation near 7. The bounds of 20 and 100 lie more than four deviations away, which
// keeps the random result from failing the test.
TEST_F(TimedTest, PeriodicRuleChanceAndCatchUp) {
  fill({0, 0, 0}, {15, 0, 15}, "t:dirt");
  fill({0, 1, 0}, {15, 1, 15}, "t:dirt");
  int caught = 0, plain = 0;
  world.register_abm({"caught", {"t:dirt"}, {}, 1.0, 10, true, [&](const Pos&, const Node&) { ++caught; }});
  world.register_abm({"plain", {"t:dirt"}, {}, 1.0, 10, false, [&](const Pos&, const Node&) { ++plain; }});
  near_origin();
  server.step(1.0);
  // One firing with chance 1 in 10 over 512 nodes.
  EXPECT_GT(caught, 20);
  EXPECT_LT(caught, 100);
  EXPECT_GT(plain, 20);
  EXPECT_LT(plain, 100);
  // Without this the origin block would stay active, and away_for could not unload it.
  world.set_active_positions_source(nullptr);
  away_for(20);
  caught = plain = 0;
  near_origin();
  // No load_block call is needed: the step brings the block back because it lies near the active
  // position.
  server.step(1.0);
  EXPECT_EQ(caught, 512); // twenty missed intervals: the chance becomes 1 in 1
  EXPECT_LT(plain, 100);
}

// The block is saved before either rule is registered, which makes it older than both. The flag
// after the node names decides whether a rule runs at every load or once per older block.
TEST_F(TimedTest, LoadRulesRunOncePerOlderBlockOrAtEveryLoad) {
  world.set_node({1, 1, 1}, Node{"t:dirt"});
  server.step(1);
  away_for(1);
  int once = 0, every = 0;
  world.register_lbm({"t:upgrade", {"t:dirt"}, false, [&](const Pos&, const Node&) { ++once; }});
  world.register_lbm({"t:always", {"t:dirt"}, true, [&](const Pos&, const Node&) { ++every; }});
  server.step(1);
  ASSERT_TRUE(world.load_block({0, 0, 0}));
  // Checked with no step after load_block, so the rules must have run inside the load.
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 1);
  server.step(1);
  away_for(1);
  ASSERT_TRUE(world.load_block({0, 0, 0}));
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 2);
  // The rule leaves an entry in the store's world values, where it outlives the loaded blocks.
  EXPECT_TRUE(world.block_store().get_world_value("load_rule:t:upgrade"));
  // Blocks made after the rule existed never see it.
  emerge({100, 0, 0}, {100, 0, 0});
  world.set_node({100, 1, 1}, Node{"t:dirt"});
  server.step(1);
  away_for(1);
  ASSERT_TRUE(world.load_block(node_to_block({100, 1, 1})));
  EXPECT_EQ(once, 1);
}
