// Walls: the connected post, its groups and recipe, and the moss rule of the
// base family turning cobble walls beside water mossy.
#include <gtest/gtest.h>

#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/node_query.h"
#include "engine/server/engine.h"
#include "mods/walls/walls.h"
#include "support/test_server.h"

namespace vk::test {
namespace {

TEST(Walls, ConnectedPostsGroupsAndRecipes) {
  TestServer s({.modules = std::vector<std::string>{"vkt_init", "default", "walls"},
                .settings = {{"mg_name", "singlenode"}}});
  // Each tuple holds the node name, the description and the one tile texture, so the three walls
  // may differ in these alone and share every check below.
  for (auto [name, description, texture] :
       {std::tuple{"walls:cobble", "Cobblestone Wall", "default_cobble.png"},
        {"walls:mossycobble", "Mossy Cobblestone Wall", "default_mossycobble.png"},
        {"walls:desertcobble", "Desert Cobblestone Wall", "default_desert_cobble.png"}}) {
    const ItemDef& d = s.def(name);
    EXPECT_EQ(d.description, description);
    EXPECT_EQ(d.tiles, std::vector<std::string>{texture});
    EXPECT_EQ(d.groups, (Groups{{"cracky", 3}, {"wall", 1}, {"stone", 2}}));
    EXPECT_EQ(d.connects_to, (std::vector<std::string>{"group:wall", "group:stone", "group:fence"}));
    EXPECT_EQ(d.node_box.type, "connected");
    EXPECT_EQ(d.node_box.fixed.at(0), (Box{-0.25, -0.5, -0.25, 0.25, 0.5, 0.25}));
    // An arm starts at the post's face, 0.25 from the centre, and ends at the cell border at 0.5.
    // Its top at 3/8 is an eighth of a node below the top of the post.
    EXPECT_EQ(d.node_box.connected.at("connect_front").at(0), (Box{-3.0 / 16, -0.5, -0.5, 3.0 / 16, 3.0 / 8, -0.25}));
    EXPECT_EQ(d.node_box.connected.at("connect_right").at(0), (Box{0.25, -0.5, -3.0 / 16, 0.5, 3.0 / 8, 3.0 / 16}));
    // Walls join sideways only. count is used because at() would throw on the missing key.
    EXPECT_EQ(d.node_box.connected.count("connect_top"), 0u);
    EXPECT_FALSE(d.is_ground_content);
    EXPECT_EQ(d.sound.footstep.name, "default_hard_footstep");
  }
  // The three dashes leave the top row empty and the cobble fills the two rows below: six cobble
  // give six walls.
  EXPECT_EQ(s.cmd("craftresult - - - default:cobble default:cobble default:cobble default:cobble default:cobble"
                  " default:cobble")["output"],
            "walls:cobble 6");

  WallsTable& walls = *s.api().modules().table<WallsTable>("walls");
  // The call names no wall group, yet the node must end up in it: the walls above list group:wall
  // in connects_to and would not join it otherwise.
  walls.register_("mymod:wall", "My Wall", {"a.png"}, "default:dirt", {});
  EXPECT_EQ(s.def("mymod:wall").group("wall"), 1);
}

TEST(Walls, CobbleWallsBesideWaterGrowMoss) {
  TestServer s({.modules = std::vector<std::string>{"vkt_init", "default", "walls"},
                .settings = {{"mg_name", "singlenode"}}});
  World& world = s.api().world();
  world.emerge_area({-16, -16, -16}, {15, 15, 15});
  ASSERT_EQ(s.cmd("join ann")["ok"], true);
  s.cmd("pos ann 0,0,0");
  world.set_node({2, 0, 2}, Node{"walls:cobble", 0, 0});
  world.set_node({2, 0, 3}, Node{"default:water_source"});
  world.set_node({-6, 0, -6}, Node{"walls:cobble"}); // no water near
  // Each pass simulates 16 s in four steps of 4 s. The loop stops at the first change and gives up
  // after 1200 passes, 19200 s of game time.
  for (int i = 0; i < 1200 && world.get_node({2, 0, 2}).name == "walls:cobble"; ++i) s.step(16, 4.0);
  EXPECT_EQ(world.get_node({2, 0, 2}).name, "walls:mossycobble");
  // The dry wall stood through the same simulated time, so water and not age makes the difference.
  EXPECT_EQ(world.get_node({-6, 0, -6}).name, "walls:cobble");
}

// The map reads a cell's neighbours in its own block at once and the others
// one by one: at a block corner a wall joins walls in three blocks.
TEST(Walls, WallsJoinAcrossMapBlockBorders) {
  TestServer s({.modules = std::vector<std::string>{"vkt_init", "default", "walls"},
                .settings = {{"mg_name", "singlenode"}}});
  World& world = s.api().world();
  world.emerge_area({0, 0, 0}, {31, 15, 31});
  // Cell 15 is the last of a 16-node block in both x and z, so the +x and +z sides lie in two
  // other blocks.
  const Pos corner{15, 0, 15};
  world.set_node(corner, Node{"walls:cobble"});
  // The sides carry param2 3, so the param2 comparison below also meets a value other than zero.
  for (const Pos& side : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}})
    world.set_node(corner + side, Node{"walls:cobble", 0, 3});
  const NodeQuery& nodes = s.engine().entities.nodes();
  std::vector<WorldBox> boxes;
  collision_boxes(nodes, corner, boxes);
  EXPECT_EQ(boxes.size(), 5u); // the post and four joins
  // Loaded and unloaded neighbours, inside the cell's block and beyond it.
  for (const Pos& p : {corner, Pos{16, 0, 16}, Pos{31, 15, 31}, Pos{0, 0, 0}, Pos{-40, -40, -40}}) {
    PlacedNode together[6];
    // The six low bits of the mask ask for all six sides, and slot i of the result must match
    // kCellSides[i].
    nodes.neighbours_of(p, 0x3F, together);
    for (int i = 0; i < 6; ++i) {
      const PlacedNode alone = nodes.node_at(p + kCellSides[i]);
      EXPECT_EQ(together[i].def, alone.def) << "side " << i;
      EXPECT_EQ(together[i].param2, alone.param2) << "side " << i;
    }
  }
}

} // namespace
} // namespace vk::test
