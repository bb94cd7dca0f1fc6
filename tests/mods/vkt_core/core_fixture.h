/*
 * Starts a test server with a chosen list of modules and lets tests place nodes at known
 * positions. The constructor registers the extra nodes as one more module, starts the engine, then
 * fetches the core table and loads the area around the origin. That order matters: the table is
 * looked up only after the modules have been started, and the helpers work on the world this
 * leaves ready.
 */
#pragma once
// A server with the extended family loaded over an empty world, plus a few
// stand-in nodes (a trunk, leaves, a chest, a lamp) that other modules of the
// game provide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "support/test_server.h"

namespace vk::test {

inline void register_stand_ins(Api& api) {
  ItemRegistry& items = api.items();
  ItemDef tree;
  tree.type = ItemType::node;
  tree.name = "stand_in:tree";
  tree.groups = {{"tree", 1}};
  items.register_node(tree);

  ItemDef leaves;
  leaves.type = ItemType::node;
  leaves.name = "stand_in:leaves";
  leaves.drawtype = DrawType::allfaces_optional;
  leaves.paramtype = ParamType::light;
  leaves.groups = {{"leafdecay", 4}, {"leaves", 1}};
  leaves.drop = DropSpec::of("stand_in:sapling");
  items.register_node(leaves);

  // Copied once leaves is filled in, so it shares the sapling drop and the looks; only the name
  // and the leafdecay rating differ, 3 instead of 4.
  ItemDef short_leaves = leaves;
  short_leaves.name = "stand_in:short_leaves";
  short_leaves.groups = {{"leafdecay", 3}, {"leaves", 1}};
  items.register_node(short_leaves);

  ItemDef fire;
  fire.type = ItemType::node;
  fire.name = "vkt_fire:eternal_fire";
  fire.walkable = false;
  fire.buildable_to = true;
  items.register_node(fire);

  // A container that answers a right-click by handing back one item less.
  ItemDef chest;
  chest.type = ItemType::node;
  chest.name = "stand_in:chest";
  // The stack arrives by value, so taking one changes just this copy; a hand of 5 gets 4 back.
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    stack.take(1);
    return stack;
  };
  items.register_node(chest);

  ItemDef lamp;
  lamp.type = ItemType::node;
  lamp.name = "stand_in:lamp";
  lamp.paramtype = ParamType::light;
  lamp.sunlight_propagates = true;
  lamp.light_source = 14;
  items.register_node(lamp);
}

class CoreTest : public ::testing::Test {
protected:
  CoreTest() {
    std::vector<ModuleDef> list = select_modules(
        {"vkt_init", "vkt_worlds", "vkt_sounds", "doc", "doc_items", "vkt_util", "vkt_core", "vkt_autogroup"});
    // Goes in before the last entry, so that these nodes are registered when the final module
    // runs.
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_stand_ins});
    ts.engine().start(list);
    core = ts.api().modules().table<VktCore>("vkt_core");
    world().emerge_area({-32, -32, -32}, {31, 31, 31});
  }
  World& world() { return ts.api().world(); }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  std::string name_at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  // Both corners are included, and a must not exceed b on any axis, or the loops set nothing.
  void fill(const Pos& a, const Pos& b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) set({x, y, z}, name);
  }
  Player& join(const std::string& name = "sam") {
    auto p = ts.api().players().join(name);
    EXPECT_NE(p, nullptr);
    p->set_pos({0, 1, 0});
    return *p;
  }

  // Created unstarted so that the constructor can settle the module list first.
  TestServer ts{{.settings = {{"mg_name", "singlenode"}}, .start = false}};
  VktCore* core = nullptr;
};

} // namespace vk::test
