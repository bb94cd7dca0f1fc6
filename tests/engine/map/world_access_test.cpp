/*
 * Checks direct access to map cells: reading and writing nodes, the hooks that run on a change,
 * metadata, searches, protection and the console commands for the same operations. The tests first
 * emerge the area they need, since cells outside loaded blocks read as "ignore" and refuse writes.
 * The order of hook calls and of search results is part of what is checked, so it can't be changed
 * freely. The command test builds on its own earlier commands and must run in sequence.
 */
#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

TEST_F(MapTest, UnloadedCellsReadIgnoreAndNothing) {
  EXPECT_EQ(name_at({0, 0, 0}), "ignore");
  EXPECT_FALSE(world.get_node_or_nothing({0, 0, 0}));
  EXPECT_FALSE(world.set_node({0, 0, 0}, Node{"t:stone"})); // never generated: writes refused
  EXPECT_EQ(world.loaded_block_count(), 0u);                 // and reads loaded nothing
  emerge({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(name_at({0, 0, 0}), "air");
  // Emerging a single node brings in its whole 16-wide block, so (15,15,15) is readable while x 16
  // already belongs to the next block.
  EXPECT_TRUE(world.get_node_or_nothing({15, 15, 15}));
  EXPECT_FALSE(world.get_node_or_nothing({16, 0, 0}));
  EXPECT_TRUE(world.box_has_unloaded({0, 0, 0}, {16, 0, 0}));
  EXPECT_FALSE(world.box_has_unloaded({0, 0, 0}, {15, 15, 15}));
  EXPECT_EQ(name_at({0, 40000, 0}), "ignore");
  // The cell is loaded by now, so this refusal comes from the unregistered name alone.
  EXPECT_FALSE(world.set_node({0, 0, 0}, Node{"t:nothing"}));
}

// on_destruct still sees the old node in the cell. after_destruct sees the new one and gets the
// old node as an argument. on_construct runs last and may write to the map again.
TEST_F(MapTest, SetNodeRunsDestructAfterDestructThenConstructAndIsReentrant) {
  emerge({-16, 0, 0}, {31, 15, 15});
  std::vector<std::string> calls;
  ItemDef grass = node_def("t:grass");
  grass.on_destruct = [&](Pos p) { calls.push_back("destruct " + name_at(p)); };
  grass.after_destruct = [&](Pos p, const Node& old) { calls.push_back("after " + old.name + " now " + name_at(p)); };
  reg(grass);
  // A construct that replaces its own cell and changes a neighbour.
  ItemDef wet = node_def("t:wet");
  wet.on_construct = [&](Pos p) {
    calls.push_back("construct wet");
    // A nested set_node on the cell that the outer call is still working on. The outer call must
    // not write t:wet again afterwards, or the dirt expected below would be lost.
    world.set_node(p, Node{"t:dirt"});
    world.swap_node(p + Pos{1, 0, 0}, Node{"t:grass"});
  };
  reg(wet);
  ASSERT_TRUE(world.set_node({0, 0, 0}, Node{"t:grass"}));
  world.meta_for_write({0, 0, 0})->set_string("k", "v");
  world.start_timer({0, 0, 0}, 5);
  ASSERT_TRUE(world.set_node({0, 0, 0}, Node{"t:wet"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"destruct t:grass", "after t:grass now t:wet", "construct wet"}));
  EXPECT_EQ(name_at({0, 0, 0}), "t:dirt");
  EXPECT_EQ(name_at({1, 0, 0}), "t:grass"); // swapped: no construct ran
  // set_node drops the metadata and timer of the old node, in contrast to swap_node.
  EXPECT_EQ(world.find_meta({0, 0, 0}), nullptr);
  EXPECT_FALSE(world.get_timer({0, 0, 0}));
}

// Swaps a node with counting hooks in and then out again, so a construct call on the way in or a
// destruct call on the way out would raise the counter above 0.
TEST_F(MapTest, SwapKeepsMetadataAndTimerAndRunsNothing) {
  emerge({0, 0, 0}, {0, 0, 0});
  int ran = 0;
  ItemDef a = node_def("t:a");
  a.on_construct = a.on_destruct = [&](Pos) { ++ran; };
  reg(a);
  ASSERT_TRUE(world.swap_node({1, 1, 1}, Node{"t:a", 0, 3}));
  world.meta_for_write({1, 1, 1})->set_int("stage", 2);
  world.start_timer({1, 1, 1}, 7);
  ASSERT_TRUE(world.swap_node({1, 1, 1}, Node{"t:stone"}));
  EXPECT_EQ(ran, 0);
  ASSERT_NE(world.find_meta({1, 1, 1}), nullptr);
  EXPECT_EQ(world.find_meta({1, 1, 1})->get_int("stage"), 2);
  EXPECT_EQ(world.get_timer({1, 1, 1})->timeout, 7);
}

// get_int answers 0 for a missing field, so only contains can tell a stored "0" from no field at
// all.
TEST_F(MapTest, MetadataTellsAbsentFromZeroAndEmptyMetadataIsAbsent) {
  emerge({0, 0, 0}, {0, 0, 0});
  NodeMeta* m = world.meta_for_write({2, 2, 2});
  m->set_string("count", "0");
  EXPECT_TRUE(world.find_meta({2, 2, 2})->contains("count"));
  EXPECT_FALSE(world.find_meta({2, 2, 2})->contains("other"));
  EXPECT_EQ(world.find_meta({2, 2, 2})->get_int("other"), 0);
  // Storing an empty string removes the field. It was the only one, so the metadata as a whole now
  // counts as absent and find_meta gives null.
  m->set_string("count", "");
  EXPECT_EQ(world.find_meta({2, 2, 2}), nullptr);
  EXPECT_EQ(world.meta_for_write({100, 100, 100}), nullptr); // not loaded
}

// Both stones lie in shell 1 with z 0, so y decides: (1,-1,0) comes before (-1,1,0) although its x
// is larger. The leaves at distance 2 are found only when no nearer node matches, and not at all
// with radius 1.
TEST_F(MapTest, FindNodeNearSearchesShellsInFixedOrder) {
  emerge({-16, -16, -16}, {15, 15, 15});
  ItemDef leaves = node_def("t:leaves");
  leaves.groups["leafy"] = 1;
  reg(leaves);
  world.set_node({2, 0, 0}, Node{"t:leaves"});
  world.set_node({-1, 1, 0}, Node{"t:stone"});
  world.set_node({1, -1, 0}, Node{"t:stone"});
  // Nearest shell first; inside a shell z, then y, then x ascending.
  EXPECT_EQ(world.find_node_near({0, 0, 0}, 3, {"t:stone", "group:leafy"}), (Pos{1, -1, 0}));
  EXPECT_EQ(world.find_node_near({0, 0, 0}, 3, {"group:leafy"}), (Pos{2, 0, 0}));
  EXPECT_FALSE(world.find_node_near({0, 0, 0}, 1, {"group:leafy"}));
  world.set_node({0, 0, 0}, Node{"t:stone"});
  EXPECT_EQ(world.find_node_near({0, 0, 0}, 1, {"t:stone"}), (Pos{0, 0, 0}));
  // The last argument leaves out the centre, which is otherwise searched first as distance 0.
  EXPECT_EQ(world.find_node_near({0, 0, 0}, 1, {"t:stone"}, false), (Pos{1, -1, 0}));
  // Unloaded cells match "ignore".
  EXPECT_EQ(world.find_node_near({15, 0, 0}, 1, {"ignore"}), (Pos{16, -1, -1}));
  // An unregistered name matches nothing and isn't an error.
  EXPECT_FALSE(world.find_node_near({0, 0, 0}, 2, {"t:unregistered"}));
}

TEST_F(MapTest, FindNodesInAreaCountsAndAirAbove) {
  emerge({0, 0, 0}, {15, 15, 15});
  fill({0, 0, 0}, {2, 0, 0}, "t:dirt");
  world.set_node({1, 1, 0}, Node{"t:stone"});
  FoundNodes f = world.find_nodes_in_area({0, 0, 0}, {3, 3, 3}, {"t:dirt", "t:stone", "t:glass"});
  // Positions come in map order, y before x, and aren't grouped by name. The stone is last because
  // it lies one level higher.
  EXPECT_EQ(f.positions, (std::vector<Pos>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}));
  // Each requested name gets an entry, even with a count of 0.
  EXPECT_EQ(f.counts, (std::map<std::string, int>{{"t:dirt", 3}, {"t:stone", 1}, {"t:glass", 0}}));
  FoundNodes under = world.find_nodes_in_area_under_air({0, 0, 0}, {3, 3, 3}, {"t:dirt"});
  // The dirt at x 1 has stone above it and drops out.
  EXPECT_EQ(under.positions, (std::vector<Pos>{{0, 0, 0}, {2, 0, 0}}));
  // Too large a box finds nothing rather than stalling the server.
  EXPECT_TRUE(world.find_nodes_in_area({0, 0, 0}, {1000, 1000, 1000}, {"t:dirt"}).positions.empty());
}

// The handler returns true for a protected position. Here that covers x above 0 for everybody but
// "owner".
TEST_F(MapTest, ProtectionAnswersNoUntilAHandlerIsInstalled) {
  EXPECT_FALSE(world.is_protected({0, 0, 0}, "sam"));
  world.set_protection_handler([](const Pos& p, const std::string& who) { return p.x > 0 && who != "owner"; });
  EXPECT_TRUE(world.is_protected({1, 0, 0}, "sam"));
  EXPECT_FALSE(world.is_protected({1, 0, 0}, "owner"));
  world.record_protection_violation({1, 0, 0}, "sam");
  EXPECT_TRUE(server.log.contains("sam tried to change protected position (1,0,0)"));
}

TEST_F(MapTest, ConsoleCommands) {
  // x 0 to 20 touches two blocks, 0 to 15 and 16 to 31, while y and z stay within one.
  EXPECT_EQ(server.cmd("emerge 0,0,0 20,5,5")["blocks"], 2);
  EXPECT_EQ(server.cmd("node 0,0,0")["name"], "air");
  EXPECT_EQ(server.cmd("node 0,-100,0")["name"], "ignore");
  EXPECT_TRUE(server.cmd("setnode 1,2,3 t:stone 4")["ok"]);
  Json n = server.cmd("node 1,2,3");
  EXPECT_EQ(n["name"], "t:stone");
  EXPECT_EQ(n["param2"], 4);
  Json bad = server.cmd("setnode 1,2,3 t:missing");
  EXPECT_FALSE(bad["ok"]);
  EXPECT_NE(bad["error"].get<std::string>().find("unknown node"), std::string::npos);
  EXPECT_FALSE(server.cmd("setnode 1,40000,3 t:stone")["ok"]);
  EXPECT_FALSE(server.cmd("setnode 1,-100,3 t:stone")["ok"]); // not generated
  // The value runs to the end of the line, spaces included.
  EXPECT_TRUE(server.cmd("setmeta 1,2,3 infotext Hello world")["ok"]);
  world.meta_for_write({1, 2, 3})->inventory().set_size("main", 2).set(0, ItemStack("t:dirt", 3));
  Json m = server.cmd("meta 1,2,3");
  EXPECT_EQ(m["fields"]["infotext"], "Hello world");
  // Empty slots are listed as empty strings, so the position in the array is the slot number.
  EXPECT_EQ(m["inventory"]["main"], Json::array({"t:dirt 3", ""}));
  EXPECT_TRUE(server.cmd("swapnode 1,2,3 t:dirt")["ok"]);
  EXPECT_EQ(server.cmd("meta 1,2,3")["fields"]["infotext"], "Hello world");
  // With only a position the command reports the timer; a further number starts it.
  EXPECT_EQ(server.cmd("timer 1,2,3")["running"], false);
  Json t = server.cmd("timer 1,2,3 2.5");
  EXPECT_EQ(t["running"], true);
  EXPECT_EQ(t["timeout"], 2.5);
  EXPECT_EQ(server.cmd("light 1,5,3 0.5")["light"], 15);
  EXPECT_TRUE(server.cmd("light 1,-100,3")["light"].is_null());
  Json f = server.cmd("find 0,0,0 5,5,5 t:dirt t:stone");
  // The stone at (1,2,3) became dirt in the swap above, so it is the only match in the box.
  EXPECT_EQ(f["positions"], Json::array({Json::array({1, 2, 3})}));
  EXPECT_FALSE(server.cmd("find 0,0,0 5,5,5")["ok"]);
  // The box spans 626 by 626 blocks, almost 400,000, and is refused instead of being generated.
  EXPECT_FALSE(server.cmd("emerge 0,0,0 10000,10000,0")["ok"]);
}
