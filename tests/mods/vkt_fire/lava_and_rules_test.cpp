/*
 * Covers the fires lava lights above itself and the rules that put fire out or burn flammable
 * nodes. Lava gets its timer when it is placed through set_node, not when an area is written in
 * bulk. Most rule checks run an action at one position by command, which leaves out interval and
 * chance; stepping the server then shows the effects that need time.
 */
#include "vkt_fire_fixture.h"

#include "engine/map/voxel_buffer.h"

using namespace vk;
using namespace vk::test;

TEST_F(VktFireTest, LavaSetThroughSetNodeLightsTheLayerAboveThenTheWiderOne) {
  set({0, 5, 0}, kLavaSource);
  auto t = world().get_timer({0, 5, 0});
  ASSERT_TRUE(t.has_value());
  EXPECT_GE(t->timeout, 5);
  EXPECT_LE(t->timeout, 10);
  // Fuel next to the 3 x 3 layer: the fire goes there.
  set({2, 6, 0}, "vkt_core:wood");
  // The wood at (2,6,0) lies just outside the layer, whose x runs from -1 to 1, so the fire must
  // land at x 1. Its z may vary, hence the search box.
  EXPECT_TRUE(fire().light_above_lava({0, 5, 0}));
  EXPECT_EQ(world().find_nodes_in_area({1, 5, -1}, {1, 7, 1}, {kFire}).positions.size(), 1u);
  // Clears the first fire so that the second count starts from none.
  for (const auto& p : world().find_nodes_in_area({-3, 5, -3}, {3, 8, 3}, {kFire}).positions) world().swap_node(p, {"air"});
  // Fuel only near the 5 x 5 layer two above (group flammable_lava counts too).
  ItemDef grass;
  grass.name = ":test:dry_grass";
  grass.groups = {{"flammable_lava", 1}};
  ts.api().items().register_node(grass);
  world().swap_node({2, 6, 0}, {"air"});
  set({3, 8, 3}, "test:dry_grass");
  EXPECT_TRUE(fire().light_above_lava({0, 5, 0}));
  auto lit = world().find_nodes_in_area({-3, 5, -3}, {3, 8, 3}, {kFire}).positions;
  ASSERT_EQ(lit.size(), 1u);
  // With lava at y 5 the wider layer is at y 7, x and z from -2 to 2. The grass at (3,8,3) touches
  // just its corner, diagonally, so the result is certain.
  EXPECT_EQ(lit[0], (Pos{2, 7, 2}));
  // The timer runs again every 5 to 10 s.
  ts.step(11);
  // 11 s is past the longest delay of 10 s, so this is a restarted timer.
  EXPECT_TRUE(world().get_timer({0, 5, 0}).has_value());
}

TEST_F(VktFireTest, LavaWrittenAsTheMapGeneratorWritesItGetsNoTimer) {
  VoxelBuffer buf = world().read_area({0, 5, 0}, {0, 5, 0});
  // The buffer spans a single cell, so index 0 is that cell.
  buf.content[0] = ts.api().items().content_id(kLavaSource);
  world().write_area(buf);
  EXPECT_EQ(at({0, 5, 0}), kLavaSource);
  EXPECT_FALSE(world().get_timer({0, 5, 0}).has_value());
}

TEST_F(VktFireTest, ExtinguishFlameRemovesEitherFireWithAHiss) {
  ItemDef snow;
  snow.name = ":test:snow";
  snow.groups = {{"puts_out_fire", 1}};
  ts.api().items().register_node(snow);
  for (const char* name : {kFire, kEternalFire}) {
    world().swap_node({0, 5, 0}, Node{name});
    ts.events.clear();
    // No quenching node is nearby yet: the command runs the action without testing neighbours.
    ASSERT_TRUE(ts.cmd(rule("Extinguish flame", {0, 5, 0}))["ok"].get<bool>());
    EXPECT_EQ(at({0, 5, 0}), "air");
    auto s = sounds("fire_extinguish_flame");
    ASSERT_EQ(s.size(), 1u) << name;
    EXPECT_EQ(s[0]["gain"], 0.15);
    EXPECT_EQ(s[0]["max_hear_distance"], 16);
  }
  // Stepped, the rule needs the quenching neighbour.
  set({0, 5, 0}, kFire);
  set({5, 5, 5}, kFire);
  set({1, 5, 0}, "test:snow");
  ts.step(3.5);
  EXPECT_EQ(at({0, 5, 0}), "air");
}

TEST_F(VktFireTest, RemoveFlammableNodesTurnsThemIntoFireOrCallsTheBaseBurnAwayHook) {
  std::vector<Pos> burned;
  ItemDef tnt;
  tnt.name = ":test:tnt";
  tnt.groups = {{"flammable", 5}};
  tnt.custom_ops[kBurnAwayOp] = BurnAwayFn([&burned](Pos p) { burned.push_back(p); });
  ts.api().items().register_node(tnt);
  world().swap_node({0, 5, 0}, Node{kFire});
  set({1, 5, 0}, "test:tnt");
  ASSERT_TRUE(ts.cmd(rule("Remove flammable nodes", {0, 5, 0}))["ok"].get<bool>());
  // Exactly one call, with the position of the burning node rather than the fire's.
  EXPECT_EQ(burned, (std::vector<Pos>{{1, 5, 0}}));
  EXPECT_EQ(at({1, 5, 0}), "test:tnt") << "the hook is called, the node not turned into fire";

  // A plain flammable node becomes fire (its construct runs), and the sand on it falls.
  set({1, 5, 0}, "vkt_core:stone");
  set({0, 5, 0}, "air");
  // The wood is this fire's one flammable neighbour, now that stone has replaced the tnt, so the
  // rule has no choice to make.
  world().swap_node({-1, 5, 0}, Node{kFire});
  set({0, 4, 0}, "vkt_core:stone");
  set({0, 5, 0}, "vkt_core:wood");
  set({0, 6, 0}, "vkt_core:sand");
  ASSERT_TRUE(ts.cmd(rule("Remove flammable nodes", {-1, 5, 0}))["ok"].get<bool>());
  EXPECT_EQ(at({0, 5, 0}), kFire);
  EXPECT_TRUE(world().get_timer({0, 5, 0}).has_value());
  ts.step(2);
  EXPECT_EQ(at({0, 6, 0}), "air") << "the sand fell";
}
