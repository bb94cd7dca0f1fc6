// Panes: their two nodes and aliases, the reshape by neighbours, and the
// place, dig and load triggers.
#include <gtest/gtest.h>

#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "mods/xpanes/xpanes.h"
#include "support/test_server.h"

namespace vk::test {
namespace {

const std::vector<std::string> kModules = {"vkt_init", "default", "walls", "xpanes"};

// The server is declared first because members are built in order of declaration, and both
// references below are taken from it. Each test gets a fresh server and world.
struct PaneWorld : ::testing::Test {
  TestServer s{{.modules = kModules, .settings = {{"mg_name", "singlenode"}}}};
  World& world = s.api().world();
  XpanesTable& panes = *s.api().modules().table<XpanesTable>("xpanes");
  PaneWorld() {
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    // A stone floor of 17 by 17 nodes with its top at y = -0.5. Players place against it and
    // dropped items land on it.
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 8; ++z) world.set_node({x, -1, z}, Node{"default:stone"});
  }
  std::string name(Pos p) { return world.get_node(p).name; }
  // The node without its light.
  Node shape(Pos p) {
    // Light depends on the surroundings, so it is cleared to let the tests compare whole nodes by
    // name and param2.
    Node n = world.get_node(p);
    n.param1 = 0;
    return n;
  }
};

TEST_F(PaneWorld, FlatAndConnectedNodesAndAliases) {
  const ItemDef& flat = s.def("xpanes:pane_flat");
  const ItemDef& connected = s.def("xpanes:pane");
  EXPECT_EQ(flat.description, "Glass Pane");
  EXPECT_EQ(flat.inventory_image, "default_glass.png");
  EXPECT_EQ(flat.paramtype2, ParamType2::facedir);
  // At facing 0 the flat pane runs along x and is a sixteenth of a node thick in z.
  EXPECT_EQ(flat.node_box.fixed.at(0), (Box{-0.5, -0.5, -1.0 / 32, 0.5, 0.5, 1.0 / 32}));
  EXPECT_EQ(connected.paramtype2, ParamType2::none);
  EXPECT_EQ(connected.group("not_in_creative_inventory"), 1);
  // The arm begins at the post's face, 1/32 from the centre, and reaches the cell border.
  EXPECT_EQ(connected.node_box.connected.at("connect_right").at(0), (Box{1.0 / 32, -0.5, -1.0 / 32, 0.5, 0.5, 1.0 / 32}));
  EXPECT_EQ(connected.connects_to,
            (std::vector<std::string>{"group:pane", "group:stone", "group:glass", "group:wood", "group:tree"}));
  for (const ItemDef* d : {&flat, &connected}) {
    EXPECT_EQ(d->group("pane"), 1);
    EXPECT_EQ(d->group("snappy"), 2);
    // Both shapes drop the flat one, as the connected shape is made by neighbours and kept out of
    // the creative inventory.
    EXPECT_EQ(d->drop.item, "xpanes:pane_flat");
    EXPECT_EQ(d->tiles.at(0), "xpanes_edge.png");
    EXPECT_EQ(d->tiles.at(2), "default_glass.png");
  }
  EXPECT_EQ(s.def("xpanes:bar_flat").sound.place.name, "default_place_node_metal");
  // The fifteen numbered names are aliases: looking one up must answer with the flat pane's
  // definition.
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(s.cmd("itemdef xpanes:pane_" + std::to_string(i))["name"], "xpanes:pane_flat");
  EXPECT_EQ(s.cmd("craftresult default:glass default:glass default:glass default:glass default:glass default:glass"
                  " - - -")["output"],
            "xpanes:pane_flat 16");
}

TEST_F(PaneWorld, ReshapeByNeighbours) {
  // One case: the nodes put around the pane, then the name and param2 it must have after
  // update_pane.
  struct Row {
    const char* what;
    std::vector<std::pair<Pos, const char*>> around;
    const char* becomes;
    int facing;
  };
  const Pos p{0, 0, 0};
  const Pos pz{0, 0, 1}, px{1, 0, 0}, mz{0, 0, -1}, mx{-1, 0, 0};
  const Row rows[] = {
      {"none", {}, "xpanes:pane_flat", 1},
      {"+z", {{pz, "xpanes:pane_flat"}}, "xpanes:pane_flat", 1},
      {"+x", {{px, "xpanes:bar"}}, "xpanes:pane_flat", 2},
      {"-z", {{mz, "walls:cobble"}}, "xpanes:pane_flat", 3},
      {"-x", {{mx, "default:wood"}}, "xpanes:pane_flat", 0},
      {"z line", {{pz, "default:tree"}, {mz, "default:wood"}}, "xpanes:pane_flat", 3},
      {"x line", {{px, "default:stone"}, {mx, "xpanes:pane_flat"}}, "xpanes:pane_flat", 0},
      {"corner", {{pz, "xpanes:pane_flat"}, {px, "xpanes:pane_flat"}}, "xpanes:pane", 0},
      {"three", {{pz, "default:stone"}, {px, "default:tree"}, {mx, "xpanes:pane"}}, "xpanes:pane", 0},
      {"four", {{pz, "default:wood"}, {px, "default:wood"}, {mz, "walls:cobble"}, {mx, "default:wood"}},
       "xpanes:pane", 0},
      {"dirt", {{pz, "default:dirt"}, {px, "default:dirt"}}, "xpanes:pane_flat", 1},
      // Base glass is in no group a pane joins.
      {"glass", {{pz, "default:glass"}, {px, "default:glass"}}, "xpanes:pane_flat", 1},
  };
  for (const Row& r : rows) {
    // The rows share one spot, so the four sides are cleared before each row sets its own.
    for (const Pos& q : {pz, px, mz, mx}) world.set_node(q, Node{"air"});
    for (const auto& [q, n] : r.around) world.set_node(q, Node{n});
    world.set_node(p, Node{"xpanes:pane_flat", 0, 1});
    // The mark detects writes: replacing the node drops its metadata, so the mark survives only if
    // update_pane left the node untouched. It has to be set after the set_node above for the same
    // reason.
    world.meta_for_write(p)->set_string("mark", "1");
    panes.update_pane(p);
    EXPECT_EQ(name(p), r.becomes) << r.what;
    EXPECT_EQ(world.get_node(p).param2, r.facing) << r.what;
    // The pane starts flat with facing 1, so only rows that expect just that may leave it
    // unwritten. The std::string makes == compare the text and not two pointers.
    const bool unchanged = std::string(r.becomes) == "xpanes:pane_flat" && r.facing == 1;
    EXPECT_EQ(world.find_meta(p) != nullptr, unchanged) << r.what << ": written only on a change";
  }
  // A connected pane left alone turns flat with facing 0.
  for (const Pos& q : {pz, px, mz, mx}) world.set_node(q, Node{"air"});
  world.set_node(p, Node{"xpanes:pane"});
  panes.update_pane(p);
  EXPECT_EQ(shape(p), (Node{"xpanes:pane_flat", 0, 0}));
  // Nodes other than panes are left alone.
  world.set_node(p, Node{"default:dirt", 0, 3});
  // A facing of 3 would show up if the dirt were rewritten or turned.
  panes.update_pane(p);
  EXPECT_EQ(shape(p), (Node{"default:dirt", 0, 3}));
}

TEST_F(PaneWorld, AnUnloadedNeighbourNeverConnectsAndLoadsNothing) {
  // Cell 15 is the last one of the loaded area, so its +x neighbour at 16 lies in a block that is
  // not loaded.
  const Pos edge{15, 0, 0};
  world.set_node(edge, Node{"xpanes:pane_flat", 0, 1});
  world.set_node({14, 0, 0}, Node{"default:wood"});
  // Taken before the update, so that merely looking at the +x side is caught if it loads a block.
  const size_t loaded = world.loaded_block_count();
  panes.update_pane(edge);
  EXPECT_EQ(shape(edge), (Node{"xpanes:pane_flat", 0, 0})); // one connection, toward -x
  EXPECT_EQ(world.loaded_block_count(), loaded);
}

TEST_F(PaneWorld, PlacingAndDiggingBesideAPaneReshapesIt) {
  ASSERT_EQ(s.cmd("join ann")["ok"], true);
  s.cmd("pos ann 0,0,-2");
  s.cmd("setstack ann main 1 default:wood 9");
  s.cmd("wield ann 1");
  const Pos p{0, 0, 0};
  world.set_node(p, Node{"xpanes:pane_flat", 0, 0});
  // Each call clicks the top face of a floor node, so the wood lands one higher, at +x, -x and +z
  // of the pane.
  for (const char* at : {"1,-1,0", "-1,-1,0", "0,-1,1"}) s.cmd(std::string("place ann ") + at + " +y");
  EXPECT_EQ(shape(p), (Node{"xpanes:pane", 0, 0})); // three neighbours
  ASSERT_EQ(s.cmd("dig ann 1,0,0")["dug"], true);
  EXPECT_EQ(name(p), "xpanes:pane"); // a corner still
  ASSERT_EQ(s.cmd("dig ann 0,0,1")["dug"], true);
  EXPECT_EQ(shape(p), (Node{"xpanes:pane_flat", 0, 0})); // one left, toward -x

  // A pane placed by the player faces away from them and joins its neighbour.
  s.cmd("setstack ann main 1 xpanes:pane_flat");
  // Clicking the floor at z = -1 puts the new pane at 0,0,-1, between the player and the first
  // pane.
  s.cmd("place ann 0,-1,-1 +y");
  EXPECT_EQ(name({0, 0, -1}), "xpanes:pane_flat");
  EXPECT_EQ(shape(p), (Node{"xpanes:pane", 0, 0})); // -x and -z: a corner
  EXPECT_EQ(shape({0, 0, -1}).param2, 1);            // one neighbour at +z
}

// Panes of an older world are reshaped once, when their block first loads.
TEST(PaneLoadRule, OlderPanesAreReshapedOnTheirFirstLoad) {
  // Declared outside the inner block, so the world folder outlives the first server and is still
  // there for the second.
  TempDir dir;
  {
    // This server runs without the xpanes module. The panes are registered as bare nodes below, so
    // nothing reshapes them while the old world is made.
    TestServer old({.modules = std::vector<std::string>{"vkt_init"},
                    .settings = {{"mg_name", "singlenode"}},
                    .world_dir = dir.path()});
    for (const char* n : {"xpanes:pane_flat", "xpanes:pane"}) {
      ItemDef d;
      d.name = n;
      d.type = ItemType::node;
      old.api().items().register_node(d);
    }
    World& world = old.api().world();
    world.emerge_area({0, 0, 0}, {15, 15, 15});
    for (int x = 2; x <= 4; ++x) world.set_node({x, 0, 2}, Node{"xpanes:pane"});
    old.step(5);
    // The first server is shut down and destroyed before the second one opens the same folder.
    old.engine().shutdown();
  }
  TestServer now({.modules = kModules, .settings = {{"mg_name", "singlenode"}}, .world_dir = dir.path()});
  World& world = now.api().world();
  // Loading the saved block is the only trigger here; no pane is placed, dug or updated by hand.
  world.emerge_area({0, 0, 0}, {15, 15, 15});
  auto shape = [&world](Pos p) {
    Node n = world.get_node(p);
    n.param1 = 0;
    return n;
  };
  // The row runs from x = 2 to 4. The first pane has a neighbour at +x only, which gives facing 2;
  // the middle one is in an x line and the last has only -x, which both give 0.
  EXPECT_EQ(shape({2, 0, 2}), (Node{"xpanes:pane_flat", 0, 2}));
  EXPECT_EQ(shape({3, 0, 2}), (Node{"xpanes:pane_flat", 0, 0}));
  EXPECT_EQ(shape({4, 0, 2}), (Node{"xpanes:pane_flat", 0, 0}));
  // The rule leaves its mark in the world's own store, under a key of its own.
  EXPECT_TRUE(world.block_store().get_world_value("load_rule:xpanes:gen2"));
}

TEST_F(PaneWorld, DroppedItemsRestOnTurnedAndConnectedPanes) {
  // Drops one item, lets it fall for 3 s and returns where it came to rest. The velocity is
  // cleared so that it falls straight down, and the item is removed so that the next drop meets
  // only the panes. ASSERT cannot be used in a lambda that returns a value, hence the EXPECT and
  // the early return.
  auto rest_of_item_dropped_at = [&](Vec3d from) {
    ObjectPtr item = add_item(s.api().objects(), from, ItemStack("default:glass"));
    EXPECT_TRUE(item);
    if (!item) return Vec3d{};
    item->set_velocity({});
    s.step(3.0);
    const Vec3d at = item->pos();
    s.api().objects().remove(item);
    return at;
  };
  // Facing 1 turns the flat pane to run along z.
  world.set_node({0, 0, 0}, Node{"xpanes:pane_flat", 0, 1});
  // An item's position rests 0.3 above what carries it: the pane's top at 0.5 gives 0.8, and the
  // floor's top at -0.5 gives -0.2.
  EXPECT_NEAR(rest_of_item_dropped_at({0, 3, 0.4}).y, 0.8, 1e-9) << "on the turned pane";
  EXPECT_NEAR(rest_of_item_dropped_at({0.4, 3, 0}).y, -0.2, 1e-9) << "beside it, on the floor";

  // A corner pane joined to flat panes at +x and +z that run towards it: an
  // item over where a -z arm would be falls past.
  world.set_node({0, 0, 0}, Node{"xpanes:pane"});
  world.set_node({1, 0, 0}, Node{"xpanes:pane_flat", 0, 0});
  world.set_node({0, 0, 1}, Node{"xpanes:pane_flat", 0, 1});
  // The connected box has arms only toward +x and +z here, so at z = -0.45 nothing stops the item
  // above the floor.
  EXPECT_NEAR(rest_of_item_dropped_at({0, 3, -0.45}).y, -0.2, 1e-9) << "no arm to -z";
  EXPECT_NEAR(rest_of_item_dropped_at({0, 3, 0}).y, 0.8, 1e-9) << "on the post";
}

} // namespace
} // namespace vk::test
