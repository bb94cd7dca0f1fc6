// Older worlds: their "_b_1"/"_b_2" door cells become current doors on the
// first load of their blocks, and never again.
#include "doors_fixture.h"

namespace vk::test {
namespace {

// Just enough of a definition for a server to accept the name as a node. It carries no door
// behaviour, so cells of this kind stay inert until a conversion replaces them.
ItemDef plain_node(const std::string& name) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  return d;
}

// The fields up to above describe what is written into the older world, and those from variant on
// what the next load must leave. Both facings are param2 values: facing belongs to the lower cell
// and must survive, segment_facing belongs to the cell above.
struct OlderCell {
  Pos pos;
  const char* name;
  const char* right;
  uint8_t facing;
  const char* above;
  const char* variant;
  int state;
  const char* above_after;
  int segment_facing;
};

// "_b_1" becomes variant a and "_b_2" variant b. With "right" at "1" the states are 3 and 2,
// otherwise 0 and 1, and the unreadable "x" counts like "0". The segment takes the door's facing
// for variant a and (facing + 3) % 4 for variant b, so facing 2 gives 1. Stone above a door is
// kept with its own param2.
const OlderCell kCells[] = {
    {{2, 0, 2}, "doors:door_wood_b_1", "0", 1, "doors:door_wood_t_1", "doors:door_wood_a", 0, "doors:hidden", 1},
    {{4, 0, 2}, "doors:door_wood_b_1", "1", 1, "air", "doors:door_wood_a", 3, "doors:hidden", 1},
    {{6, 0, 2}, "doors:door_wood_b_2", "0", 2, "doors:door_wood_t_2", "doors:door_wood_b", 1, "doors:hidden", 1},
    {{8, 0, 2}, "doors:door_steel_b_2", "1", 0, "default:stone", "doors:door_steel_b", 2, "default:stone", 0},
    {{10, 0, 2}, "doors:door_wood_b_2", "x", 3, "air", "doors:door_wood_b", 1, "doors:hidden", 2},
};

TEST(DoorConversion, OlderCellsBecomeDoorsOnTheFirstLoad) {
  TempDir dir;
  {
    // This server runs without the door modules, so the older cells are written and saved with no
    // door rule at work. Both servers share the world directory.
    TestServer old({.modules = std::vector<std::string>{"vkt_init"},
                    .settings = {{"mg_name", "singlenode"}},
                    .world_dir = dir.path()});
    // Names repeat in the table, and registering is skipped for those already known.
    for (const OlderCell& c : kCells)
      for (const char* n : {c.name, c.above})
        if (!old.api().items().registered(n) && std::string(n) != "air") old.api().items().register_node(plain_node(n));
    World& world = old.api().world();
    world.emerge_area({0, 0, 0}, {15, 15, 15});
    for (const OlderCell& c : kCells) {
      world.set_node(c.pos, Node{c.name, 0, c.facing});
      world.set_node(c.pos + Pos{0, 1, 0}, Node{c.above});
      NodeMeta& meta = *world.meta_for_write(c.pos);
      meta.set_string("right", c.right);
      meta.set_string("infotext", "Owned by ann");
      meta.set_string("doors_owner", "ann");
      // The note tells later whether the upper cell was replaced: it must vanish with an old door
      // top and stay with the stone.
      if (std::string(c.above) != "air") world.meta_for_write(c.pos + Pos{0, 1, 0})->set_string("note", "kept?");
    }
    old.step(5);
    // The first server is shut down before the second one opens the same directory.
    old.engine().shutdown();
  }
  TestServer now({.modules = kDoorModules, .settings = {{"mg_name", "singlenode"}}, .world_dir = dir.path()});
  World& world = now.api().world();
  // Loading the area is what triggers the conversion, so no door is touched by hand before the
  // checks.
  world.emerge_area({0, 0, 0}, {15, 15, 15});
  for (const OlderCell& c : kCells) {
    const Node lower = world.get_node(c.pos);
    EXPECT_EQ(lower.name, c.variant) << c.pos.x;
    EXPECT_EQ(lower.param2, c.facing) << c.pos.x;
    const NodeMeta& meta = *world.find_meta(c.pos);
    EXPECT_EQ(meta.get_string("state"), std::to_string(c.state)) << c.pos.x;
    EXPECT_EQ(meta.get_string("infotext"), "Owned by ann");
    EXPECT_EQ(meta.get_string("doors_owner"), "ann");
    const Pos above = c.pos + Pos{0, 1, 0};
    EXPECT_EQ(world.get_node(above).name, c.above_after) << c.pos.x;
    EXPECT_EQ(world.get_node(above).param2, c.segment_facing) << c.pos.x;
    const NodeMeta* above_meta = world.find_meta(above);
    // Only the stone keeps its metadata; a new segment has none, whether it replaced an old top or
    // air.
    EXPECT_EQ(above_meta != nullptr, std::string(c.above) == "default:stone") << c.pos.x;
  }
  EXPECT_TRUE(world.block_store().get_world_value("load_rule:doors:replace_doors_door_wood"));
  EXPECT_TRUE(world.block_store().get_world_value("load_rule:doors:replace_doors_door_steel"));
}

// Once a world has recorded the rule, older cells saved later stay as they are.
TEST(DoorConversion, RunsOnlyOnBlocksSavedBeforeTheWorldHadTheRule) {
  TempDir dir;
  const Pos p{3, 0, 3};
  // The first run writes the older cell in a world that already has the door modules, and the
  // second run loads it from the saved world. The same check after loading must hold in both.
  for (int run = 0; run < 2; ++run) {
    TestServer s({.modules = kDoorModules, .settings = {{"mg_name", "singlenode"}}, .world_dir = dir.path()});
    // Registrations belong to a server, not to the world, so each run needs its own.
    if (!s.api().items().registered("doors:door_wood_b_1")) s.api().items().register_node(plain_node("doors:door_wood_b_1"));
    World& world = s.api().world();
    world.emerge_area({0, 0, 0}, {15, 15, 15});
    if (run == 0) world.set_node(p, Node{"doors:door_wood_b_1"});
    EXPECT_EQ(world.get_node(p).name, "doors:door_wood_b_1") << run;
    s.step(5);
    s.engine().shutdown();
  }
}

} // namespace
} // namespace vk::test
